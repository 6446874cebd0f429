// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/parallel_filter.h"

#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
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
};

// Converts the block's lines over its own bytes, with messages kept to be written in place.
void Convert(TBlock& block, const TCliOptions& options) {
  TLineConverter converter(options, -1);
  converter.RestartNumbering(block.first);
  converter.CollectMessages(&block.messages);
  block.output.clear();
  ConvertBlock(std::span<char>(block.input.data(), block.cut), converter, block.output);
  block.lines = converter.lines();
  block.failed = converter.failed();
}

// True when a read would wait: the input has paused.
bool InputPaused(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 0;
}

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
  // Gives the block's whole lines (all its bytes at the end of the input) to the runner; the
  // unfinished line after them is kept for the next block when `carry`.
  void Give(std::unique_ptr<TBlock> block, bool carry);

  int in_fd_;
  const TCliOptions& options_;
  int diagnostics_fd_;
  TOutput& out_;
  const TBlockSizes sizes_;
  const std::size_t kept_capacity_;
  std::deque<std::unique_ptr<TBlock>> pending_;  // given to the runner, in input order
  std::vector<std::unique_ptr<TBlock>> spare_;   // written blocks, their memory kept
  TOrderedBlocks runner_;                        // after the blocks, so it is gone before them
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
  if (!runner_.TakeOldest(wait)) return false;
  std::unique_ptr<TBlock> block = std::move(pending_.front());
  pending_.pop_front();
  pending_bytes_ -= block->cut;
  out_.Append(block->output);
  for (const TLineMessage& m : block->messages) {
    WriteMessage(diagnostics_fd_, FormatLineMessage(lines_written_ + m.line, m.what));
  }
  lines_written_ += block->lines;
  failed_ = failed_ || block->failed;
  // A buffer grown for a long line goes back to the system, not into the spares.
  if (block->input.capacity() <= kept_capacity_) spare_.push_back(std::move(block));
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
      if (!WriteOldest(true)) {  // its buffer becomes a spare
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
  while (!block.input.Grow()) {
    if (errno != ENOMEM || (pending_.empty() && spare_.empty())) return false;
    // As -j 1 would: the other blocks written, all memory on this one.
    WriteEveryBlock();
    spare_.clear();
  }
  return true;
}

bool TParallelFilter::Fill(TBlock& block) {
  bool has_break = block.cut > 0;
  for (;;) {
    if (has_break && block.size >= sizes_.block) return true;
    if (InputPaused(in_fd_)) {
      if (has_break) return true;
      // Before a read that would wait, every answer so far goes out.
      WriteEveryBlock();
      if (!out_.Flush()) {
        stop_ = true;  // the caller reports the write error
        return true;
      }
    }
    if (block.size == block.input.capacity() && !Grow(block)) return false;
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

void TParallelFilter::Give(std::unique_ptr<TBlock> block, bool carry) {
  if (carry) carry_.assign(block->input.data() + block->cut, block->size - block->cut);
  block->first = first_;
  first_ = false;
  pending_bytes_ += block->cut;
  TBlock& b = *block;
  pending_.push_back(std::move(block));
  runner_.Give([&b, this] { Convert(b, options_); });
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

    read = Fill(*block);
    // After a read error, the whole lines before it are converted too.
    if (!stop_) Give(std::move(block), read);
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
  TParallelFilter filter(in_fd, options, jobs, diagnostics_fd, out, sizes);
  return filter.Run(failed);
}

}  // namespace kedrow::cli
