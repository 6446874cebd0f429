// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output.h"

#include <unistd.h>

#include <cerrno>

#include "files/retry_interrupted.h"
#include "messages/terminal_codeset.h"

namespace kedrow::cli {

bool TOutput::Flush() {
  if (!failed_ && !buffer_.empty()) {
    if (const int error = WriteEveryByte(fd_, buffer_)) {
      failed_ = true;
      error_ = error;
    }
  }
  // Cleared after a failed write too, so pending bytes cannot pile up; failed_ stays set, and
  // later flushes only discard.
  buffer_.clear();
  return !failed_;
}

void TOutput::Write(std::string_view s) {
  // Flushing first keeps the output in order, and its false result skips s once an earlier write
  // has failed.
  if (Flush()) {
    if (const int error = WriteEveryByte(fd_, s)) {
      failed_ = true;
      error_ = error;
    }
  }
}

void WriteMessage(int fd, std::string_view s) {
  if (messages::TerminalCodeset() == messages::TTerminalCodeset::kUtf8) {
    WriteEveryByte(fd, s);
    return;
  }
  WriteEveryByte(fd, messages::ForTerminal(s));
}

}  // namespace kedrow::cli
