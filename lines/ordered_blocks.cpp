// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/ordered_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace kedrow {
namespace {

// A block's conversion needs a few kilobytes of stack. The C library's default (the stack
// limit, 8 MB) would take address space that the blocks' data lacks under a limit (ulimit -v),
// and it keeps the stacks of ended threads for new ones; a stack mapped here goes back to the
// system when its thread ends.
constexpr std::size_t kStackSize = std::size_t{1} << 20;

}  // namespace

TOrderedBlocks::TOrderedBlocks(int threads) {
  try {
    threads_.reserve(static_cast<std::size_t>(threads > 0 ? threads : 0));
  } catch (const std::bad_alloc&) {
    return;  // no memory for the list: no threads, the calling thread does the work
  }
  // The threads that cannot be had (EAGAIN, no memory for a stack) leave the work to the others.
  for (int i = 0; i < threads && StartThread(); ++i) {
  }
}

TOrderedBlocks::~TOrderedBlocks() {
  {
    std::lock_guard lock(mutex_);
    todo_.clear();  // a caller that leaves early wants no more blocks converted
  }
  StopThreads();
}

bool TOrderedBlocks::StartThread() {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t size = page + kStackSize;
  void* stack =
      mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return false;
  pthread_attr_t attr;
  bool started = mprotect(stack, page, PROT_NONE) == 0 && pthread_attr_init(&attr) == 0;
  if (started) {
    pthread_t id;
    started = pthread_attr_setstack(&attr, static_cast<char*>(stack) + page, kStackSize) == 0 &&
              pthread_create(&id, &attr, &TOrderedBlocks::Start, this) == 0;
    pthread_attr_destroy(&attr);
    if (started) threads_.push_back({id, stack, size});  // reserved: does not throw
  }
  if (!started) munmap(stack, size);
  return started;
}

void* TOrderedBlocks::Start(void* runner) {
  static_cast<TOrderedBlocks*>(runner)->Work();
  return nullptr;
}

void TOrderedBlocks::StopThreads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (const TThread& t : threads_) {
    pthread_join(t.id, nullptr);
    munmap(t.stack, t.size);
  }
  threads_.clear();
}

void TOrderedBlocks::Run(TBlock& block) {
  try {
    block.work();
  } catch (...) {
    block.failure = std::current_exception();
  }
  block.work = nullptr;  // what it holds goes now, not when the block is taken
}

void TOrderedBlocks::Give(TWork work) {
  auto block = std::make_shared<TBlock>();
  block->work = std::move(work);
  if (threads_.empty()) {
    Run(*block);
    block->done = true;
    order_.push_back(std::move(block));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    todo_.push_back(block);
  }
  order_.push_back(std::move(block));
  work_.notify_one();
}

bool TOrderedBlocks::TakeOldest(bool wait) {
  if (order_.empty()) return false;
  std::shared_ptr<TBlock> block = order_.front();
  bool here = false;  // not started: converted on this thread
  {
    std::unique_lock lock(mutex_);
    if (!block->done && (wait || threads_.empty()) && !todo_.empty() && todo_.front() == block) {
      todo_.pop_front();
      here = true;
    } else if (wait) {
      done_.wait(lock, [&] { return block->done; });
    } else if (!block->done) {
      return false;
    }
  }
  if (here) {
    Run(*block);
    block->done = true;  // no thread knows the block any more
  }
  order_.pop_front();
  if (block->failure) std::rethrow_exception(block->failure);
  return true;
}

void TOrderedBlocks::Work() {
  for (;;) {
    std::shared_ptr<TBlock> block;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return stopping_ || !todo_.empty(); });
      if (stopping_) return;  // the blocks not started are the caller's
      block = std::move(todo_.front());
      todo_.pop_front();
    }
    Run(*block);
    {
      std::lock_guard lock(mutex_);
      block->done = true;
    }
    done_.notify_all();
  }
}

}  // namespace kedrow
