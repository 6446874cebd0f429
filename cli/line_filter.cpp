#include "cli/line_filter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "cli/line_breaks.h"

namespace kedrow::cli {

bool FilterLines(int in_fd, TLineConverter& converter, TOutput& out) {
  std::vector<char> buffer(1 << 16);
  std::size_t begin = 0;  // first byte of the line not yet converted
  std::size_t end = 0;    // end of the bytes read

  auto emit = [&](std::string_view line, std::string_view line_break) {
    converter.ConvertLine(line, out.pending());
    out.pending() += line_break;
    out.FlushIfFull();
  };

  for (;;) {
    // Step 1: convert every complete line in the buffer.
    for (;;) {
      const std::string_view rest(buffer.data() + begin, end - begin);
      const TLineBreak line_break = FindLineBreak(rest, /*at_end=*/false);
      if (line_break.size == 0) break;
      emit(rest.substr(0, line_break.at), rest.substr(line_break.at, line_break.size));
      begin += line_break.at + line_break.size;
    }

    // Step 2: keep the unfinished line at the front; grow only for a line longer
    // than the buffer.
    if (begin > 0) {
      std::memmove(buffer.data(), buffer.data() + begin, end - begin);
      end -= begin;
      begin = 0;
    }
    if (end == buffer.size()) buffer.resize(buffer.size() * 2);

    // Step 3: nothing more to convert until the next read, so let the results out
    // before waiting for it.
    if (!out.Flush()) return true;  // the caller reports the write error

    ssize_t n;
    do {
      n = read(in_fd, buffer.data() + end, buffer.size() - end);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    if (n == 0) break;
    end += static_cast<std::size_t>(n);
  }

  // The last line: a CR at the very end is its break; a line without a break keeps none.
  while (end > begin) {
    const std::string_view rest(buffer.data() + begin, end - begin);
    const TLineBreak line_break = FindLineBreak(rest, /*at_end=*/true);
    emit(rest.substr(0, line_break.at), rest.substr(line_break.at, line_break.size));
    begin += line_break.at + line_break.size;
  }
  return true;
}

}  // namespace kedrow::cli
