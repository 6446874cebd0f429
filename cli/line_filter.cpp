// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/line_filter.h"

#include "cli/line_reader.h"
#include "lines/line_breaks.h"

namespace kedrow::cli {

bool FilterLines(int in_fd, TLineConverter& converter, TOutput& out) {
  TLineReader reader(in_fd);
  std::span<char> line;
  std::string_view line_break;
  // Nothing more to convert until the next read, so the results go out before it. Made once:
  // a std::function built for every line costs more than the line's reading.
  const std::function<bool()> flush = [&out] { return out.Flush(); };
  while (reader.Next(line, line_break, flush)) {
    converter.ConvertLine(line, out.pending());
    // A break of one byte, most are, as one byte: not a copy through the library's append.
    if (line_break.size() == 1) {
      out.pending().push_back(line_break[0]);
    } else {
      out.pending() += line_break;
    }
    out.FlushIfFull();
  }
  return !reader.failed();  // a write error is the caller's to report
}

void ConvertBlock(std::span<char> block, TLineConverter& converter, std::string& out) {
  while (!block.empty()) {
    // The block never ends between a CR and its LF, so its end is the end of the input for
    // FindLineBreak. A line is converted over its own bytes, which its break follows.
    const std::string_view bytes(block.data(), block.size());
    const TFoundBreak found = FindLineBreak(bytes, true);
    converter.ConvertLine(block.first(found.at), out);
    out += bytes.substr(found.at, found.size);
    block = block.subspan(found.at + found.size);
  }
}

}  // namespace kedrow::cli
