// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/line_filter.h"

#include <string_view>

#include "cli/line_reader.h"

namespace kedrow::cli {

bool FilterLines(int in_fd, TLineConverter& converter, TOutput& out) {
  TLineReader reader(in_fd);
  std::string_view line, line_break;
  // Nothing more to convert until the next read, so the results go out before it.
  while (reader.Next(line, line_break, [&out] { return out.Flush(); })) {
    converter.ConvertLine(line, out.pending());
    out.pending() += line_break;
    out.FlushIfFull();
  }
  return !reader.failed();  // a write error is the caller's to report
}

}  // namespace kedrow::cli
