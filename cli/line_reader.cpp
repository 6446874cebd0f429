// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/retry_interrupted.h"
#include "lines/line_breaks.h"

namespace kedrow::cli {

bool TLineReader::Next(std::span<char>& line, std::string_view& line_break,
                       const std::function<bool()>& before_read) {
  for (;;) {
    // Step 1: a line in the buffer, searched from where the last search stopped.
    const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
    if (!rest.empty()) {
      const TFoundBreak found = FindLineBreak(rest.substr(scanned_), at_end_);
      if (found.size > 0 || at_end_) {
        const std::size_t at = scanned_ + found.at;
        line = std::span<char>(buffer_.data() + begin_, at);
        line_break = rest.substr(at, found.size);
        begin_ += at + found.size;
        scanned_ = 0;
        return true;
      }
      scanned_ += found.at;  // a CR at the end is looked at again with the next byte
    }
    if (at_end_ || failed_) return false;

    // Step 2: keep the unfinished line at the front; grow only for a line longer than the
    // buffer.
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    if (end_ == buffer_.capacity() && !buffer_.Grow()) {
      failed_ = true;
      return false;
    }

    // Step 3: read more.
    if (!before_read()) return false;
    const ssize_t n = RetryInterrupted(
        [&] { return read(fd_, buffer_.data() + end_, buffer_.capacity() - end_); });
    if (n < 0) {
      failed_ = true;
      return false;
    }
    if (n == 0) at_end_ = true;
    end_ += static_cast<std::size_t>(n);
  }
}

}  // namespace kedrow::cli
