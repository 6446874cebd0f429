// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/parallel_filter.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "cli/line_converter.h"
#include "cli/line_filter.h"
#include "files/retry_interrupted.h"
#include "lines/line_breaks.h"
#include "lines/ordered_blocks.h"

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
  bool failed = false;  // a line failed to convert
};

// Converts the block's lines over its own bytes, with messages kept to be written in place.
void Convert(TBlock& block, const TCliOptions& options) {
  TLineConverter converter(options, -1);
  converter.RestartNumbering(block.first);
  converter.CollectMessages(&block.messages);
  block.output.clear();
  ConvertBlock(block.input, converter, block.output);
  block.lines = converter.lines();
  block.failed = converter.failed();
}

// True when a read would wait: the input has paused.
bool InputPaused(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 0;
}

}  // namespace

bool FilterLinesInParallel(int in_fd, const TCliOptions& options, int jobs, int diagnostics_fd,
                           TOutput& out, bool& failed) {
  std::deque<std::unique_ptr<TBlock>> pending;  // given to the runner, in input order
  std::vector<std::unique_ptr<TBlock>> spare;   // written blocks, their memory kept
  TOrderedBlocks runner(jobs);                  // after the blocks: it is gone before them
  const std::size_t max_pending = 2 * static_cast<std::size_t>(jobs) + 1;
  long long lines_written = 0;
  std::string carry;  // the unfinished line at the end of the last block read
  bool eof = false;
  bool first = true;

  // Writes the first pending block once it is converted; false when none was ready.
  auto write_front = [&](bool wait) {
    if (!runner.TakeOldest(wait)) return false;
    TBlock& b = *pending.front();
    out.Append(b.output);
    for (const TLineMessage& m : b.messages) {
      WriteAll(diagnostics_fd, FormatLineMessage(lines_written + m.line, m.what));
    }
    lines_written += b.lines;
    failed = failed || b.failed;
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

    std::unique_ptr<TBlock> block;
    if (spare.empty()) {
      block = std::make_unique<TBlock>();
    } else {
      block = std::move(spare.back());
      spare.pop_back();
    }
    block->input.swap(carry);
    carry.clear();
    block->messages.clear();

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
      const ssize_t n =
          RetryInterrupted([&] { return read(in_fd, block->input.data() + have, room); });
      if (n < 0) {
        const int error = errno;
        while (write_front(true)) {
        }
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
    runner.Give([&block = *block, &options] { Convert(block, options); });
    pending.push_back(std::move(block));
  }

  while (write_front(true)) {
  }
  return true;
}

}  // namespace kedrow::cli
