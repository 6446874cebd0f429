// SPDX-License-Identifier: GPL-3.0-or-later
// The one retry of a system call that a signal interrupted before it did anything (EINTR):
// every read and write loop of files/ and cli/ calls through it; and the one loop that writes
// every byte.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

namespace kedrow {

// Calls `call` (a read, write, pread or pwrite) again while it fails with EINTR, and returns
// what it returned at last: a count, or -1 with errno set.
//   const ssize_t n = RetryInterrupted([&] { return ::read(fd, buffer, size); });
template <typename TCall>
auto RetryInterrupted(TCall call) -> decltype(call()) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// Writes every byte of `bytes` to `fd`, as many writes as it takes: the one such loop of files/
// and cli/. Returns 0, or the errno of the write that failed (what was written before stays).
inline int WriteEveryByte(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = RetryInterrupted([&] {
      return ::write(fd, bytes.data(), bytes.size() < SSIZE_MAX ? bytes.size() : SSIZE_MAX);
    });
    if (n < 0) return errno;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace kedrow
