// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/ordered_blocks.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kedrow {
namespace {

// Blocks that take longer the earlier they come are still taken in the order given.
TEST(TOrderedBlocks, TakesBlocksInTheOrderGiven) {
  for (const int threads : {0, 1, 3, 8}) {
    TOrderedBlocks runner(threads);
    std::vector<int> results(20, -1);
    for (int k = 0; k < 20; ++k) {
      runner.Give([&results, k] {
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (20 - k)));
        results[static_cast<std::size_t>(k)] = k * k;
      });
    }
    EXPECT_EQ(runner.pending(), 20u);
    for (int k = 0; k < 20; ++k) {
      ASSERT_TRUE(runner.TakeOldest(true));
      EXPECT_EQ(results[static_cast<std::size_t>(k)], k * k) << threads;
    }
    EXPECT_FALSE(runner.TakeOldest(true));
    EXPECT_EQ(runner.pending(), 0u);
  }
}

// With no thread, a block is converted as it is given.
TEST(TOrderedBlocks, NoThreadConvertsOnTheCallingThread) {
  TOrderedBlocks runner(0);
  EXPECT_EQ(runner.threads(), 0);
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id ran;
  runner.Give([&] { ran = std::this_thread::get_id(); });
  EXPECT_EQ(ran, caller);
  EXPECT_TRUE(runner.TakeOldest(false));
}

// What a block throws leaves where it is taken, in order; the blocks before it are taken.
TEST(TOrderedBlocks, ThrowsWhereTheBlockIsTaken) {
  for (const int threads : {0, 2}) {
    TOrderedBlocks runner(threads);
    runner.Give([] {});
    runner.Give([] { throw std::runtime_error("second"); });
    runner.Give([] { throw std::runtime_error("third"); });
    EXPECT_TRUE(runner.TakeOldest(true));
    try {
      runner.TakeOldest(true);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "second");
    }
    EXPECT_EQ(runner.pending(), 1u);
  }
}

// A block no thread has started is converted by the one who waits for it, and once the threads
// are stopped every block is: the blocks given before still come out in order, none lost.
TEST(TOrderedBlocks, StoppedThreadsLeaveTheRestToTheCaller) {
  TOrderedBlocks runner(3);
  ASSERT_EQ(runner.threads(), 3);
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::thread::id> ran(12);
  for (int k = 0; k < 8; ++k) {
    runner.Give([&ran, k] {
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      ran[static_cast<std::size_t>(k)] = std::this_thread::get_id();
    });
  }
  runner.StopThreads();
  EXPECT_EQ(runner.threads(), 0);
  for (int k = 8; k < 12; ++k) {
    runner.Give([&ran, k] { ran[static_cast<std::size_t>(k)] = std::this_thread::get_id(); });
    EXPECT_EQ(ran[static_cast<std::size_t>(k)], caller);  // at once, as with no thread
  }
  for (int k = 0; runner.TakeOldest(false); ++k) {
    EXPECT_NE(ran[static_cast<std::size_t>(k)], std::thread::id()) << k;
  }
  EXPECT_EQ(runner.pending(), 0u);
  EXPECT_EQ(ran[11], caller);
}

// Where no thread can start (a user at the limit of its processes), the runner starts none
// and still converts every block, on the calling thread. In a child process: root, who is
// held to no such limit, becomes nobody there first.
TEST(TOrderedBlocks, ThreadsThatCannotStartLeaveTheWorkToTheCaller) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(2);
    }
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(3);
    int done = 0;
    TOrderedBlocks runner(4);
    for (int k = 0; k < 5; ++k) runner.Give([&done] { ++done; });
    while (runner.TakeOldest(true)) {
    }
    _exit(runner.threads() == 0 && done == 5 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace kedrow
