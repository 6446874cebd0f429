#include "cli/line_filter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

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
    while (const void* lf = std::memchr(buffer.data() + begin, '\n', end - begin)) {
      const std::size_t stop =
          static_cast<std::size_t>(static_cast<const char*>(lf) - buffer.data());
      const bool crlf = stop > begin && buffer[stop - 1] == '\r';
      emit(std::string_view(buffer.data() + begin, stop - begin - (crlf ? 1 : 0)),
           crlf ? "\r\n" : "\n");
      begin = stop + 1;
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

  // A last line without a line break keeps none.
  if (end > begin) emit(std::string_view(buffer.data() + begin, end - begin), "");
  return true;
}

}  // namespace kedrow::cli
