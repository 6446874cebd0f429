// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline for timing kedrow-cli: the same line filter, with the same block
// reads and writes, that converts each line with std::from_chars, one multiply and
// std::to_chars in place of the conversion core.
//
//   kedrow_baseline_filter FACTOR DIGITS SUFFIX < millimetres > results
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Input collects in one buffer, where `begin` to `end` marks the bytes not yet converted. Each
// round converts the complete lines there into `out`, moves the unfinished rest to the front,
// writes `out` and only then reads more. So no converted line is still waiting when the input
// ends. The exit status is 2 for a wrong argument count and 1 for a failed read or write.
bool WriteAll(const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = write(STDOUT_FILENO, s.data() + done, s.size() - done);
    if (n < 0) return false;
    // write may take only part of the bytes, so the next call continues after those taken.
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    const std::string_view usage = "usage: kedrow_baseline_filter FACTOR DIGITS SUFFIX\n";
    (void)!write(STDERR_FILENO, usage.data(), usage.size());
    return 2;
  }
  const double factor = std::strtod(argv[1], nullptr);
  const int digits = std::atoi(argv[2]);
  const std::string_view suffix = argv[3];

  std::vector<char> buffer(1 << 16);
  std::size_t begin = 0, end = 0;
  std::string out;
  out.reserve(1 << 17);
  char number[400];
  for (;;) {
    while (const void* lf = std::memchr(buffer.data() + begin, '\n', end - begin)) {
      const auto stop = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer.data());
      // Without `stop > begin`, an empty line at the buffer's start would look at the byte before
      // it.
      const bool crlf = stop > begin && buffer[stop - 1] == '\r';
      double mm = 0;
      // Parsing stops at the first character that is not part of the number, a CR included; a line
      // without a number leaves `mm` at 0.
      std::from_chars(buffer.data() + begin, buffer.data() + stop, mm);
      const char* n_end = std::to_chars(number, number + sizeof number, mm * factor,
                                        std::chars_format::fixed, digits)
                              .ptr;
      out.append(number, static_cast<std::size_t>(n_end - number));
      out.append(suffix);
      out.append(crlf ? "\r\n" : "\n");
      begin = stop + 1;
    }
    if (begin > 0) {
      std::memmove(buffer.data(), buffer.data() + begin, end - begin);
      end -= begin;
      begin = 0;
    }
    // Full here means one line fills the whole buffer. Without growth, read would be asked for 0
    // bytes, and its 0 would pass for the end of input.
    if (end == buffer.size()) buffer.resize(buffer.size() * 2);
    if (!WriteAll(out)) return 1;
    out.clear();
    const ssize_t n = read(STDIN_FILENO, buffer.data() + end, buffer.size() - end);
    if (n < 0) return 1;
    if (n == 0) break;
    end += static_cast<std::size_t>(n);
  }
  return 0;
}
