// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks of whole lines converted on several threads and taken back in the order they were
// given: the one runner of kedrow-cli's -j and the window's large selections.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kedrow {

class TOrderedBlocks {
 public:
  // A block's conversion: it works on the block's own data, which the caller keeps until the
  // block is taken. Whatever it throws is thrown again where the block is taken.
  using TWork = std::function<void()>;

  // Starts up to `threads` threads, fewer when the system refuses more (a process limit, no
  // memory for a stack): the blocks are converted the same on those it could start, and with
  // none each block is converted on the calling thread as it is given. Each thread has a stack
  // of its own of 1 MB, given back to the system when the thread ends.
  explicit TOrderedBlocks(int threads);
  // Drops the blocks not started yet, waits for the ones being converted and joins the
  // threads. The data of every block given must outlive the runner, or be taken first.
  ~TOrderedBlocks();
  TOrderedBlocks(const TOrderedBlocks&) = delete;
  TOrderedBlocks& operator=(const TOrderedBlocks&) = delete;

  // The threads started.
  int threads() const { return static_cast<int>(threads_.size()); }

  // Gives the next block. With no thread, converts it before returning.
  void Give(TWork work);

  // Blocks given and not yet taken.
  std::size_t pending() const { return order_.size(); }

  // Takes the oldest block given once it is converted, waiting for it when `wait`; with `wait`
  // or no thread, a block no thread has started yet is converted on the calling thread. False when
  // no block is pending, or when it is not converted yet and `wait` is false. Throws again what the
  // block's work threw (the block is taken all the same).
  bool TakeOldest(bool wait);

  // Waits for the blocks being converted and ends every thread, their stacks given back to the
  // system: for a caller short of memory. The blocks not started yet stay pending, converted
  // on the calling thread as they are taken, and so is every block given from then on.
  void StopThreads();

 private:
  struct TBlock {
    TWork work;
    bool done = false;
    std::exception_ptr failure;
  };

  struct TThread {
    pthread_t id;
    void* stack;  // the guard page and the stack, mapped here
    std::size_t size;
  };

  // False when the system refuses the thread or its stack.
  bool StartThread();
  static void* Start(void* runner);
  void Work();
  static void Run(TBlock& block);

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<TBlock>> todo_;   // given, not yet started
  std::deque<std::shared_ptr<TBlock>> order_;  // given, not yet taken, oldest first
  bool stopping_ = false;
  std::vector<TThread> threads_;
};

}  // namespace kedrow
