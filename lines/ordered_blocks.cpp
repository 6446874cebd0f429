// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/ordered_blocks.h"

#include <new>
#include <system_error>

namespace kedrow {

TOrderedBlocks::TOrderedBlocks(int threads) {
  try {
    threads_.reserve(static_cast<std::size_t>(threads > 0 ? threads : 0));
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // No more threads to be had (EAGAIN): the ones started do the work.
  } catch (const std::bad_alloc&) {
  }
}

TOrderedBlocks::~TOrderedBlocks() {
  {
    std::lock_guard lock(mutex_);
    todo_.clear();  // a caller that leaves early wants no more blocks converted
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& t : threads_) t.join();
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
  {
    std::unique_lock lock(mutex_);
    if (wait) {
      done_.wait(lock, [&] { return block->done; });
    } else if (!block->done) {
      return false;
    }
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
      if (todo_.empty()) return;  // stopping, and every block given has run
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
