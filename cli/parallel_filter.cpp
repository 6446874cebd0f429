// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/parallel_filter.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/line_converter.h"
#include "cli/line_filter.h"

namespace kedrow::cli {
namespace {

// Input cut into blocks of about this size: large enough that handing one over costs
// nothing next to converting it, small enough that a few per thread stay cheap.
constexpr std::size_t kBlockSize = 1 << 20;

struct TBlock {
  std::string input;   // whole lines (EndOfWholeLines), or the rest of the input
  bool first = false;  // begins with the input's first line
  std::string output;
  std::vector<TLineMessage> messages;
  long long lines = 0;
  bool done = false;
};

class TWorkers {
 public:
  TWorkers(const TCliOptions& options, int jobs) {
    for (int i = 0; i < jobs; ++i) threads_.emplace_back([this, options] { Work(options); });
  }
  ~TWorkers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  TWorkers(const TWorkers&) = delete;
  TWorkers& operator=(const TWorkers&) = delete;

  void Submit(std::shared_ptr<TBlock> block) {
    {
      std::lock_guard lock(mutex_);
      todo_.push_back(std::move(block));
    }
    work_.notify_one();
  }

  void WaitUntilDone(const TBlock& block) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return block.done; });
  }

  bool IsDone(const TBlock& block) {
    std::lock_guard lock(mutex_);
    return block.done;
  }

  bool failed() {
    std::lock_guard lock(mutex_);
    return failed_;
  }

 private:
  void Work(const TCliOptions& options) {
    TLineConverter converter(options, -1);
    for (;;) {
      std::shared_ptr<TBlock> block;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [&] { return stopping_ || !todo_.empty(); });
        if (todo_.empty()) return;
        block = std::move(todo_.front());
        todo_.pop_front();
      }
      converter.RestartNumbering(block->first);
      converter.CollectMessages(&block->messages);
      block->output.clear();
      ConvertBlock(block->input, converter, block->output);  // over the input's own bytes
      block->lines = converter.lines();
      {
        std::lock_guard lock(mutex_);
        block->done = true;
        failed_ = failed_ || converter.failed();
      }
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<TBlock>> todo_;
  bool stopping_ = false;
  bool failed_ = false;
  std::vector<std::thread> threads_;
};

// True when a read would wait: the input has paused.
bool InputPaused(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 0;
}

}  // namespace

bool FilterLinesInParallel(int in_fd, const TCliOptions& options, int jobs, int diagnostics_fd,
                           TOutput& out, bool& failed) {
  TWorkers workers(options, jobs);
  std::deque<std::shared_ptr<TBlock>> pending;  // in input order
  std::vector<std::shared_ptr<TBlock>> spare;   // written blocks, their memory kept
  const std::size_t max_pending = 2 * static_cast<std::size_t>(jobs) + 1;
  long long lines_written = 0;
  std::string carry;  // the unfinished line at the end of the last block read
  bool eof = false;
  bool first = true;

  // Writes the first pending block once it is converted; false when none was ready.
  auto write_front = [&](bool wait) {
    if (pending.empty()) return false;
    TBlock& b = *pending.front();
    if (wait) {
      workers.WaitUntilDone(b);
    } else if (!workers.IsDone(b)) {
      return false;
    }
    out.Append(b.output);
    for (const TLineMessage& m : b.messages) {
      WriteAll(diagnostics_fd, FormatLineMessage(lines_written + m.line, m.what));
    }
    lines_written += b.lines;
    spare.push_back(std::move(pending.front()));
    pending.pop_front();
    return true;
  };

  while (!eof) {
    while (write_front(false)) {
    }
    if (pending.size() >= max_pending) {
      write_front(true);
      continue;
    }

    std::shared_ptr<TBlock> block;
    if (spare.empty()) {
      block = std::make_shared<TBlock>();
    } else {
      block = std::move(spare.back());
      spare.pop_back();
    }
    block->input.swap(carry);
    carry.clear();
    block->messages.clear();
    block->done = false;

    // Read until the block is full and holds a line break, or the input ends. Before
    // a read that would wait, every answer so far goes out.
    std::size_t have = block->input.size();
    bool has_break = false;  // the carried line holds none
    for (;;) {
      if (has_break && have >= kBlockSize) break;
      if (InputPaused(in_fd)) {
        if (has_break) break;
        while (write_front(true)) {
        }
        if (!out.Flush()) return true;  // the caller reports the write error
      }
      const std::size_t room = std::max(kBlockSize, have / 2);
      block->input.resize(have + room);
      ssize_t n;
      do {
        n = read(in_fd, block->input.data() + have, room);
      } while (n < 0 && errno == EINTR);
      if (n < 0) {
        const int error = errno;
        while (write_front(true)) {
        }
        failed = workers.failed();
        errno = error;
        return false;
      }
      if (n == 0) {
        eof = true;
        break;
      }
      // A CR that ended the last read may be a lone CR now, so it is looked at again.
      const std::size_t from = have > 0 ? have - 1 : 0;
      have += static_cast<std::size_t>(n);
      has_break = has_break ||
                  EndOfWholeLines(std::string_view(block->input).substr(from, have - from)) > 0;
    }
    block->input.resize(have);

    // The block ends after its last whole line; the rest opens the next block.
    if (!eof) {
      const std::size_t cut = EndOfWholeLines(std::string_view(block->input).substr(0, have));
      carry.assign(block->input, cut);
      block->input.resize(cut);
    }
    block->first = first;
    first = false;
    pending.push_back(block);
    workers.Submit(std::move(block));
  }

  while (write_front(true)) {
  }
  failed = workers.failed();
  return true;
}

}  // namespace kedrow::cli
