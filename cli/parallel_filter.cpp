// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/parallel_filter.h"

#include <malloc.h>
#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/line_converter.h"
#include "cli/line_filter.h"
#include "cli/read_buffer.h"
#include "files/retry_interrupted.h"
#include "lines/line_breaks.h"
#include "lines/ordered_blocks.h"

namespace kedrow::cli {
namespace {

struct TBlock {
  // Throws std::bad_alloc when the system has no memory for the buffer.
  explicit TBlock(std::size_t capacity) : input(capacity) {}

  TReadBuffer input;     // the bytes read, in place: the same buffer as FilterLines's
  std::size_t size = 0;  // bytes read into `input`
  std::size_t cut = 0;   // [0, cut) are whole lines (EndOfWholeLines), or the rest of the input
  bool first = false;    // begins with the input's first line
  std::string output;
  std::vector<TLineMessage> messages;
  long long lines = 0;
  bool failed = false;  // a line failed to convert
  // The converter of the block's lines and how far it went: `output` and `messages` hold what
  // it gave before `progress.next`. Short of memory, it stops there (`interrupted`), and the
  // reading thread converts the rest when it writes the block.
  std::optional<TLineConverter> converter;
  TBlockProgress progress;
  bool interrupted = false;
};

// What the threads and the reading thread share about memory.
struct TMemoryState {
  // A conversion ran out of memory, or the reading thread did: the threads start no more.
  std::atomic<bool> low = false;
  // The threads inside a block's conversion, the only place they take memory.
  std::atomic<int> converting = 0;
};

// The thread that reads, and writes what the others converted; and a thread inside a block's
// conversion, as the reading thread is too when no other can take the block.
thread_local bool reading_thread = false;
thread_local bool converting_block = false;

// Converts the block's lines over its own bytes, with messages kept to be written in place.
// Stops where memory runs out, setting `memory.low`, or once it is set: the reading thread
// converts the rest, in the memory -j 1 needs, and the threads take no more.
void Convert(TBlock& block, const TCliOptions& options, TMemoryState& memory) {
  block.output.clear();
  block.messages.clear();
  block.progress = {};
  block.interrupted = true;
  block.converter.reset();
  memory.converting.fetch_add(1);
  converting_block = true;
  // Ordered after the count: the reading thread that sets `low` and then finds no thread
  // converting knows that none will take memory.
  if (memory.low.load()) {
    converting_block = false;
    memory.converting.fetch_sub(1);
    return;
  }
  try {
    TLineConverter& converter = block.converter.emplace(options, -1);
    converter.RestartNumbering(block.first);
    converter.CollectMessages(&block.messages);
    block.interrupted = !ConvertBlock(std::span<char>(block.input.data(), block.cut), converter,
                                      block.output, block.progress, memory.low);
    block.lines = converter.lines();
    block.failed = converter.failed();
  } catch (const std::bad_alloc&) {
    memory.low.store(true);
    if (block.converter) {
      // The line it stopped in is converted again, messages and all.
      while (!block.messages.empty() && block.messages.back().line == block.converter->lines()) {
        block.messages.pop_back();
      }
    }
  }
  converting_block = false;
  memory.converting.fetch_sub(1);
}

// Memory kept for the reading thread: when the system refuses it memory, operator new calls
// ReleaseReserve, which stops the threads' conversions and then gives this back, so that the
// reading thread can write what they converted and convert the rest as -j 1 would. Only one
// filter runs at a time, and only its reading thread may take the reserve.
constexpr std::size_t kReserveSize = std::size_t{1} << 20;
std::atomic<void*> reserve{nullptr};
TMemoryState* reserve_state = nullptr;

void ReleaseReserve() {
  // A block's conversion stops where memory runs out, on any thread.
  void* memory = reading_thread && !converting_block ? reserve.exchange(nullptr) : nullptr;
  if (memory == nullptr) throw std::bad_alloc();
  // No lock: the reading thread may hold the runner's. A converting thread stops after its
  // line, or at its next allocation, which fails.
  reserve_state->low.store(true);
  while (reserve_state->converting.load() > 0) sched_yield();
  std::free(memory);
}

// The reserve and the new handler that releases it, for the life of one filter.
class TMemoryReserve {
 public:
  explicit TMemoryReserve(TMemoryState& state) {
    reserve_state = &state;
    reading_thread = true;
    // Address space only: its pages are not touched. Less where the limit is near.
    for (std::size_t size = kReserveSize; size >= kReserveSize / 16 && !reserve; size /= 2) {
      reserve.store(std::malloc(size));
    }
    previous_ = std::set_new_handler(&ReleaseReserve);
  }
  ~TMemoryReserve() {
    std::set_new_handler(previous_);
    Release();
    reading_thread = false;
    reserve_state = nullptr;
  }
  // Once the threads are gone, the reading thread needs no more than -j 1 does.
  static void Release() { std::free(reserve.exchange(nullptr)); }
  TMemoryReserve(const TMemoryReserve&) = delete;
  TMemoryReserve& operator=(const TMemoryReserve&) = delete;

 private:
  std::new_handler previous_;
};

// True when a read would wait: the input has paused.
bool InputPaused(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 0;
}

// The copy of an unfinished line keeps its memory up to this from block to block.
constexpr std::size_t kCarryKept = std::size_t{1} << 16;

class TParallelFilter {
 public:
  TParallelFilter(int in_fd, const TCliOptions& options, int jobs, int diagnostics_fd, TOutput& out,
                  TBlockSizes sizes)
      : in_fd_(in_fd),
        options_(options),
        diagnostics_fd_(diagnostics_fd),
        out_(out),
        sizes_(sizes),
        // A block's buffer grows to a block and a read, and is kept from block to block;
        // beyond that only for a long line, and then it goes back to the system once written.
        kept_capacity_(sizes.block + sizes.read),
        runner_(jobs),
        max_pending_(2 * static_cast<std::size_t>(std::max(runner_.threads(), 1)) + 1) {}

  // FilterLinesInParallel.
  bool Run(bool& failed);

 private:
  // Writes the oldest block once it is converted (waiting for it when `wait`); false when
  // none was ready.
  bool WriteOldest(bool wait);
  // The rest of a block its thread had no memory for, converted here into the output as
  // FilterLines converts, in the memory -j 1 needs.
  void ConvertRest(TBlock& block);
  // Short of memory: from now on every block is converted on this thread as it is written,
  // and the threads end, their stacks given back. False when that was done already.
  bool GoSequential();
  void WriteEveryBlock() {
    while (WriteOldest(true)) {
    }
  }
  // A block to read into, with room for the unfinished line carried over and more; its
  // memory kept from a block written before where there is one. Null, errno ENOMEM, when the
  // system has no memory for one even with every pending block written.
  std::unique_ptr<TBlock> TakeBlock();
  // Reads into `block` until it is full and holds a whole line, or the input pauses after a
  // whole line, or the input ends (`eof_`). False when reading fails (errno set; ENOMEM when a
  // line outgrows the memory), or when the output failed while the input paused (stop_).
  bool Fill(TBlock& block);
  // Makes room for more bytes in a full block; with every other block written and their
  // memory given back when the system refuses at first.
  bool Grow(TBlock& block);
  // Keeps the unfinished line after the block's whole lines for the next block; with every
  // other block written and the threads ended when the system refuses at first. False, errno
  // ENOMEM, when it still refuses.
  bool KeepUnfinishedLine(const TBlock& block);
  // Gives the block's whole lines (all its bytes at the end of the input) to the runner.
  void Give(std::unique_ptr<TBlock> block);

  int in_fd_;
  const TCliOptions& options_;
  int diagnostics_fd_;
  TOutput& out_;
  const TBlockSizes sizes_;
  const std::size_t kept_capacity_;
  std::deque<std::unique_ptr<TBlock>> pending_;  // given to the runner, in input order
  std::vector<std::unique_ptr<TBlock>> spare_;   // written blocks, their memory kept
  TMemoryState memory_;
  TMemoryReserve reserve_{memory_};
  TOrderedBlocks runner_;  // after the blocks, so it is gone before them
  const std::size_t max_pending_;
  std::size_t pending_bytes_ = 0;
  std::string carry_;  // the unfinished line after the last block's whole lines
  long long lines_written_ = 0;
  bool failed_ = false;
  bool first_ = true;
  bool eof_ = false;
  bool stop_ = false;
};

bool TParallelFilter::WriteOldest(bool wait) {
  if (memory_.low && runner_.threads() > 0) GoSequential();
  if (!runner_.TakeOldest(wait)) return false;
  std::unique_ptr<TBlock> block = std::move(pending_.front());
  pending_.pop_front();
  pending_bytes_ -= block->cut;
  out_.Append(block->output);
  for (const TLineMessage& m : block->messages) {
    WriteMessage(diagnostics_fd_, FormatLineMessage(lines_written_ + m.line, m.what));
  }
  if (block->interrupted) ConvertRest(*block);
  lines_written_ += block->lines;
  failed_ = failed_ || block->failed;
  // A buffer grown for a long line goes back to the system, not into the spares.
  if (block->input.capacity() <= kept_capacity_) spare_.push_back(std::move(block));
  return true;
}

void TParallelFilter::ConvertRest(TBlock& block) {
  GoSequential();
  block.output = std::string();  // written: its memory back first
  block.messages.clear();
  if (!block.converter) {
    block.converter.emplace(options_, -1);
    block.converter->RestartNumbering(block.first);
  }
  TLineConverter& converter = *block.converter;
  converter.CollectMessages(&block.messages);
  const std::span<char> lines(block.input.data(), block.cut);
  while (ConvertNextLine(lines, converter, out_.pending(), block.progress)) {
    for (const TLineMessage& m : block.messages) {
      WriteMessage(diagnostics_fd_, FormatLineMessage(lines_written_ + m.line, m.what));
    }
    block.messages.clear();
    out_.FlushIfFull();
  }
  block.lines = converter.lines();
  block.failed = converter.failed();
  block.interrupted = false;
}

bool TParallelFilter::GoSequential() {
  if (runner_.threads() == 0 && memory_.low) return false;
  memory_.low = true;
  runner_.StopThreads();
  spare_.clear();
  TMemoryReserve::Release();
  malloc_trim(0);  // the heap's free top too
  return true;
}

std::unique_ptr<TBlock> TParallelFilter::TakeBlock() {
  std::unique_ptr<TBlock> block;
  while (block == nullptr) {
    if (!spare_.empty()) {
      block = std::move(spare_.back());
      spare_.pop_back();
      break;
    }
    try {
      // As small as FilterLines's buffer at first, so that -j runs where -j 1 runs.
      block = std::make_unique<TBlock>(std::min<std::size_t>(kept_capacity_, 1 << 16));
    } catch (const std::bad_alloc&) {
      // A written block's buffer becomes a spare; else the threads' stacks go.
      if (!WriteOldest(true) && !GoSequential()) {
        errno = ENOMEM;
        return nullptr;
      }
    }
  }
  while (block->input.capacity() <= carry_.size()) {
    if (!Grow(*block)) return nullptr;
  }
  return block;
}

bool TParallelFilter::Grow(TBlock& block) {
  // Twice the size while memory can be freed, so that the buffer grows as -j 1's does.
  while (!block.input.Grow(/*only_twice=*/true)) {
    if (errno != ENOMEM) return false;
    if (pending_.empty() && spare_.empty()) {
      if (!GoSequential()) return block.input.Grow();
      continue;
    }
    // As -j 1 would: the other blocks written, all memory on this one.
    WriteEveryBlock();
    spare_.clear();
  }
  return true;
}

bool TParallelFilter::Fill(TBlock& block) {
  bool has_break = block.cut > 0;
  for (;;) {
    // Short of memory, a block is what one read gives, as FilterLines reads.
    if (has_break && (block.size >= sizes_.block || memory_.low)) return true;
    if (InputPaused(in_fd_)) {
      if (has_break) return true;
      // Before a read that would wait, every answer so far goes out.
      WriteEveryBlock();
      if (!out_.Flush()) {
        stop_ = true;  // the caller reports the write error
        return true;
      }
    }
    if (block.size == block.input.capacity() && !Grow(block)) {
      // A block of whole lines can go as it is; only a line that outgrows the memory fails.
      if (has_break && errno == ENOMEM) return true;
      return false;
    }
    const std::size_t room = std::min(sizes_.read, block.input.capacity() - block.size);
    const ssize_t n =
        RetryInterrupted([&] { return read(in_fd_, block.input.data() + block.size, room); });
    if (n < 0) return false;
    if (n == 0) {
      eof_ = true;
      block.cut = block.size;
      return true;
    }
    // A CR that ended the last read may be a lone CR now, so it is looked at again.
    const std::size_t from = block.size > 0 ? block.size - 1 : 0;
    block.size += static_cast<std::size_t>(n);
    const std::size_t end =
        EndOfWholeLines(std::string_view(block.input.data() + from, block.size - from));
    if (end > 0) {
      block.cut = from + end;
      has_break = true;
    }
  }
}

bool TParallelFilter::KeepUnfinishedLine(const TBlock& block) {
  const std::string_view rest(block.input.data() + block.cut, block.size - block.cut);
  for (;;) {
    try {
      carry_.assign(rest);
      return true;
    } catch (const std::bad_alloc&) {
      const bool freed = !pending_.empty() || !spare_.empty();
      WriteEveryBlock();
      spare_.clear();
      if (!GoSequential() && !freed) {
        errno = ENOMEM;  // as FilterLines fails on a line that outgrows the memory
        return false;
      }
    }
  }
}

void TParallelFilter::Give(std::unique_ptr<TBlock> block) {
  block->first = first_;
  first_ = false;
  pending_bytes_ += block->cut;
  TBlock& b = *block;
  pending_.push_back(std::move(block));
  runner_.Give([&b, this] { Convert(b, options_, memory_); });
}

bool TParallelFilter::Run(bool& failed) {
  bool read = true;
  while (read && !eof_ && !stop_) {
    while (WriteOldest(false)) {
    }
    // A few blocks per thread, and their bytes a few blocks' worth unless one line is longer.
    while (pending_.size() >= max_pending_ ||
           (!pending_.empty() && pending_bytes_ >= max_pending_ * sizes_.block)) {
      WriteOldest(true);
    }

    std::unique_ptr<TBlock> block = TakeBlock();
    if (block == nullptr) {
      read = false;
      break;
    }
    block->size = carry_.size();
    block->cut = 0;
    block->messages.clear();
    std::memcpy(block->input.data(), carry_.data(), carry_.size());
    // The start of a long line is in the block now: its copy's memory goes back.
    if (carry_.capacity() > kCarryKept) std::string().swap(carry_);

    read = Fill(*block) && KeepUnfinishedLine(*block);
    // After a read error, the whole lines before it are converted too.
    if (!stop_) Give(std::move(block));
  }
  const int error = errno;
  if (!stop_) WriteEveryBlock();
  failed = failed_;
  errno = error;
  return read;
}

}  // namespace

bool FilterLinesInParallel(int in_fd, const TCliOptions& options, int jobs, int diagnostics_fd,
                           TOutput& out, bool& failed, TBlockSizes sizes) {
  // The threads allocate a little per block: one malloc arena serves them all, where glibc
  // would reserve 64 MB of address space for each, memory that a long line then lacks
  // under a limit (ulimit -v) that -j 1 runs in. malloc's settings are the process's: only
  // kedrow-cli's -j calls this, in kedrow-cli's own process, and it suits all of that process.
  mallopt(M_ARENA_MAX, 1);
  // Large buffers (the blocks' output) mapped on their own, so that the address space they
  // held goes back to the system when they are freed, as it must when memory runs short; glibc
  // would otherwise raise the threshold after the first free and keep them in its heap.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  TParallelFilter filter(in_fd, options, jobs, diagnostics_fd, out, sizes);
  return filter.Run(failed);
}

}  // namespace kedrow::cli
