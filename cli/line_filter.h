// kedrow-cli as a line filter: standard input to standard output, line by line.
#pragma once

#include <string>
#include <string_view>

#include "cli/line_converter.h"
#include "cli/output.h"

namespace kedrow::cli {

// Converts every line of `block` and appends the results to `out`: a line ends at LF
// or CR LF and its output ends the same way. When `last` the block may end in a line
// without a break, whose output gets none; otherwise the block ends at a line break.
void ConvertBlock(std::string_view block, bool last, TLineConverter& converter, std::string& out);

// Reads `in_fd` to its end and writes one output line per input line, as ConvertBlock
// does. Each byte is looked at once, however long its line; memory holds the longest
// line and little more, not the input. Output is written in large blocks, and
// whenever the input pauses (so an interactive user sees each answer).
// Returns false when reading fails, with errno set.
bool FilterLines(int in_fd, TLineConverter& converter, TOutput& out);

}  // namespace kedrow::cli
