// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output.h"

#include <unistd.h>

#include <cerrno>

#include "files/retry_interrupted.h"

namespace kedrow::cli {

bool TOutput::Flush() {
  if (!failed_ && !buffer_.empty()) {
    if (const int error = WriteEveryByte(fd_, buffer_)) {
      failed_ = true;
      error_ = error;
    }
  }
  buffer_.clear();
  return !failed_;
}

void WriteMessage(int fd, std::string_view s) {
  WriteEveryByte(fd, s);
}

}  // namespace kedrow::cli
