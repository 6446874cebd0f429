// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow-cli's line filter on several threads.
#pragma once

#include <cstddef>

#include "cli/command_line.h"
#include "cli/output.h"

namespace kedrow::cli {

// How FilterLinesInParallel cuts its input: blocks of at least `block` bytes (more when a line
// is longer), read at most `read` bytes at a time. Tests and the fuzzer make them small.
struct TBlockSizes {
  std::size_t block = std::size_t{1} << 20;
  std::size_t read = std::size_t{1} << 20;
};

// As FilterLines, with `jobs` threads converting (TOrderedBlocks; those that cannot start
// leave their blocks to the others, or to this thread): the input is read in place, as
// FilterLines reads it, into blocks cut after whole lines; the blocks are converted side by
// side and written in input order with their messages, numbered as one thread numbers them.
// At most a few blocks per thread are held at any time, and a few blocks' bytes unless one
// line is longer, so memory holds the longest line and a constant, not the input. When the
// system has no memory for more, the blocks pending are written first and only then does the
// reading fail, as in FilterLines: what came before is written. `failed` is set when a line
// failed to convert. Returns false when reading fails, with errno set (ENOMEM when a line
// outgrows the memory).
bool FilterLinesInParallel(int in_fd, const TCliOptions& options, int jobs, int diagnostics_fd,
                           TOutput& out, bool& failed, TBlockSizes sizes = {});

}  // namespace kedrow::cli
