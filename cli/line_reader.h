// SPDX-License-Identifier: GPL-3.0-or-later
// Lines of a file descriptor, one after another, each with its own line break.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "cli/read_buffer.h"

namespace kedrow::cli {

class TLineReader {
 public:
  // `capacity`: the buffer's first size, doubled for a longer line (small in the fuzzer).
  explicit TLineReader(int fd, std::size_t capacity = std::size_t{1} << 16)
      : fd_(fd), buffer_(capacity) {}

  // The next line and its break (FindLineBreak: LF, CR LF or a lone CR; empty for a last line
  // without one). Both hold until the next call; the line's bytes are the caller's to
  // overwrite in place until then (a conversion that never grows needs no copy of a long
  // line). Before each read that may wait for input, calls `before_read`, which may stop the
  // reading by returning false (so a filter lets its results out while the input pauses, and
  // stops once it cannot write). False at the end of the input, when stopped, or when reading
  // fails (failed(), errno set; ENOMEM when a line outgrows the memory). Memory holds the
  // longest line, not the input, and each byte is looked at once.
  bool Next(std::span<char>& line, std::string_view& line_break,
            const std::function<bool()>& before_read);

  bool failed() const { return failed_; }

 private:
  int fd_;
  TReadBuffer buffer_;
  std::size_t begin_ = 0;    // first byte of the line not yet handed out
  std::size_t scanned_ = 0;  // bytes from begin_ known to hold no line break
  std::size_t end_ = 0;      // end of the bytes read
  bool at_end_ = false;
  bool failed_ = false;
};

}  // namespace kedrow::cli
