// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/line_filter.h"

#include <new>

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

namespace {

// ConvertNextLine over `next` and `line` held where the caller likes: in registers for a block's
// loop, which a call per line and stores into the progress cost a few per cent of -j's time.
[[gnu::always_inline]] inline void ConvertLineAt(std::span<char> block, TLineConverter& converter,
                                                 std::string& out, std::size_t& next,
                                                 TLineProgress& line) {
  // The block never ends between a CR and its LF, so its end is the end of the input for
  // FindLineBreak. A line is converted over its own bytes, which its break follows; crossed
  // into CP932 it is no longer, and holds no CR or LF.
  const std::string_view bytes(block.data() + next, block.size() - next);
  const TFoundBreak found = FindLineBreak(bytes, true);
  const std::size_t size = out.size();
  try {
    converter.ConvertLine(block.subspan(next, found.at), out, line);
    out += bytes.substr(found.at, found.size);
  } catch (const std::bad_alloc&) {
    out.resize(size);
    throw;
  }
  next += found.at + found.size;
  line = {};
}

}  // namespace

bool ConvertNextLine(std::span<char> block, TLineConverter& converter, std::string& out,
                     TBlockProgress& progress) {
  if (progress.next >= block.size()) return false;
  ConvertLineAt(block, converter, out, progress.next, progress.line);
  return true;
}

bool ConvertBlock(std::span<char> block, TLineConverter& converter, std::string& out,
                  TBlockProgress& progress, const std::atomic<bool>& stop) {
  std::size_t next = progress.next;
  TLineProgress line = progress.line;
  try {
    while (next < block.size()) {
      if (stop.load(std::memory_order_relaxed)) break;
      ConvertLineAt(block, converter, out, next, line);
    }
  } catch (const std::bad_alloc&) {
    progress = {next, line};
    throw;
  }
  progress = {next, line};
  return next >= block.size();
}

}  // namespace kedrow::cli
