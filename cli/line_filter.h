// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow-cli as a line filter: standard input to standard output, line by line.
#pragma once

#include <atomic>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "cli/line_converter.h"
#include "cli/output.h"

namespace kedrow::cli {

// Reads `in_fd` to its end and writes one output line per input line: a line ends
// at LF, CR LF or a lone CR (FindLineBreak) and its output ends the same way; a last
// line without a break gets none. Memory holds the longest line, not the input. Output is written
// in large blocks, and before each read of the input (so an interactive user sees each answer
// while the input pauses). Returns false when reading fails, with errno set.
bool FilterLines(int in_fd, TLineConverter& converter, TOutput& out);

// How far a block's conversion went: the lines of block[0, next) are converted, and the line at
// `next` as far as `line` says.
struct TBlockProgress {
  std::size_t next = 0;
  TLineProgress line;
};

// Converts the line of `block` at `progress.next` as FilterLines does, appends its result to
// `out` and moves `progress` past it; false when the block holds no more. The block ends where
// EndOfWholeLines cuts, or at the end of the input (a last line without a break keeps none, a
// CR at the end is a lone CR). Its lines' bytes are overwritten. When it throws
// (std::bad_alloc), `out` is as it was, and a call with the same `progress` converts the line
// again with the same result (after the caller drops the messages collected about it, numbered
// converter.lines()).
bool ConvertNextLine(std::span<char> block, TLineConverter& converter, std::string& out,
                     TBlockProgress& progress);
// ConvertNextLine of every line left, up to the end of the block or until `stop` is set (looked
// at before each line); false when it stopped before the end.
bool ConvertBlock(std::span<char> block, TLineConverter& converter, std::string& out,
                  TBlockProgress& progress, const std::atomic<bool>& stop);

}  // namespace kedrow::cli
