// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output.h"

#include <unistd.h>

#include <cerrno>

#include "files/retry_interrupted.h"
#include "messages/terminal_codeset.h"

namespace kedrow::cli {
namespace {

// False with errno set when the descriptor refuses the bytes.
bool WriteBytes(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = RetryInterrupted([&] { return write(fd, p, n); });
    if (w < 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

bool TOutput::Flush() {
  if (!failed_ && !buffer_.empty() && !WriteBytes(fd_, buffer_.data(), buffer_.size())) {
    failed_ = true;
    error_ = errno;
  }
  buffer_.clear();
  return !failed_;
}

void TOutput::Write(std::string_view s) {
  if (Flush() && !WriteBytes(fd_, s.data(), s.size())) {
    failed_ = true;
    error_ = errno;
  }
}

void WriteAll(int fd, std::string_view s) {
  if (messages::TerminalCodeset() == messages::TTerminalCodeset::kUtf8) {
    WriteBytes(fd, s.data(), s.size());
    return;
  }
  const std::string shown = messages::ForTerminal(s);
  WriteBytes(fd, shown.data(), shown.size());
}

}  // namespace kedrow::cli
