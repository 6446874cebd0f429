// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow-cli's line filter on several threads.
#pragma once

#include "cli/command_line.h"
#include "cli/output.h"

namespace kedrow::cli {

// As FilterLines, with `jobs` threads converting: the input is cut into blocks at
// line breaks, the blocks are converted side by side and written in input order with
// their messages, numbered as one thread numbers them. At most a few blocks per
// thread are held at any time, whatever the size of the input. `failed` is set when
// a line failed to convert. Returns false when reading fails, with errno set.
bool FilterLinesInParallel(int in_fd, const TCliOptions& options, int jobs, int diagnostics_fd,
                           TOutput& out, bool& failed);

}  // namespace kedrow::cli
