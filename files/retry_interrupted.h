// SPDX-License-Identifier: GPL-3.0-or-later
// The one retry of a system call that a signal interrupted before it did anything (EINTR):
// every read and write loop of files/ and cli/ calls through it.
#pragma once

#include <cerrno>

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

}  // namespace kedrow
