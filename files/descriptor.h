// SPDX-License-Identifier: GPL-3.0-or-later
// A file descriptor that is closed on every way out, and the system's last error as an error code:
// the two pieces every system call of files/ goes through.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace kedrow {

// Closes a descriptor on every way out; fsync and close errors of the happy path are checked
// by the caller before it lets go.
class TFd {
 public:
  explicit TFd(int fd = -1) : fd_(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// errno as an error code of the generic category.
inline std::error_code Errno() {
  return {errno, std::generic_category()};
}

}  // namespace kedrow
