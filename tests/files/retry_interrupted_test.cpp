// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/retry_interrupted.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace kedrow {
namespace {

void Ignore(int) {}

// A read that a signal interrupts while it waits is made again, and returns the bytes that
// come after the signal.
TEST(RetryInterrupted, ReadsAgainAfterASignal) {
  struct sigaction action {};
  action.sa_handler = Ignore;  // no SA_RESTART: the kernel hands EINTR back to the caller
  struct sigaction old {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &old), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);

  std::atomic<int> calls = 0;
  const pthread_t reader = ::pthread_self();
  std::thread interrupter([&] {
    // Signals until the read has been made again, then the byte it waits for.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (calls < 2 && std::chrono::steady_clock::now() < give_up) {
      ::pthread_kill(reader, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    (void)!::write(fds[1], "x", 1);
  });
  char byte = 0;
  const ssize_t n = RetryInterrupted([&] {
    ++calls;
    return ::read(fds[0], &byte, 1);
  });
  interrupter.join();
  ::sigaction(SIGUSR1, &old, nullptr);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(byte, 'x');
  EXPECT_GE(calls, 2);
}

// Any other failure is returned at once, errno as the call left it.
TEST(RetryInterrupted, ReturnsOtherFailuresAtOnce) {
  int calls = 0;
  char byte;
  EXPECT_EQ(RetryInterrupted([&] {
              ++calls;
              return ::read(-1, &byte, 1);
            }),
            -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace kedrow
