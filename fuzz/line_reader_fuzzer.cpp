// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow-cli's line reader and the line-break rule of lines/line_breaks.h on fuzzed bytes.
//
// Input: byte 0 sets the reader's first buffer size (so that lines outgrow it) and byte 1
// the sizes of the pieces the bytes arrive in through a pipe, one piece before each read (a
// CR at the end of a piece, its LF in the next); the rest is the stream. The lines and breaks
// the reader hands out, its bytes overwritten as the reader allows, must be the stream cut by
// a byte-by-byte scan of our own. The line-break functions are checked against the same scan.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/line_reader.h"
#include "fuzz/fuzz_check.h"
#include "lines/line_breaks.h"

namespace {

using kedrow::fuzz::Check;

struct TLine {
  std::string_view text;
  std::string_view line_break;
};

// The stream cut at LF, CR LF and a lone CR, one byte at a time; a last line without a break
// only when bytes follow the last break.
std::vector<TLine> Lines(std::string_view s) {
  std::vector<TLine> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::size_t n = 0;
    if (s[i] == '\n') n = 1;
    if (s[i] == '\r') n = i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
    if (n == 0) continue;
    lines.push_back({s.substr(start, i - start), s.substr(i, n)});
    i += n - 1;
    start = i + 1;
  }
  if (start < s.size()) lines.push_back({s.substr(start), {}});
  return lines;
}

void CheckLineBreakRule(std::string_view s, const std::vector<TLine>& lines, unsigned pick) {
  // FindLineBreak, at the end of the input and not.
  const kedrow::TFoundBreak found = kedrow::FindLineBreak(s, true);
  if (lines.empty() || lines.front().line_break.empty()) {
    Check(found.at == s.size() && found.size == 0, "FindLineBreak: no break, the whole text");
  } else {
    Check(found.at == lines.front().text.size() && found.size == lines.front().line_break.size(),
          "FindLineBreak: the first break");
  }
  const kedrow::TFoundBreak partial = kedrow::FindLineBreak(s, false);
  const bool cr_at_end = found.size == 1 && found.at + 1 == s.size() && s.back() == '\r';
  Check(partial.at == found.at && partial.size == (cr_at_end ? 0 : found.size),
        "FindLineBreak: a CR at the end of a read waits for the next byte");
  Check(kedrow::FirstLineBreak(s) == s.substr(found.at, found.size),
        "FirstLineBreak: the bytes of the first break");

  // EndOfWholeLines: after the last break that no later byte can change.
  std::size_t end = 0, at = 0;
  for (const TLine& line : lines) {
    at += line.text.size() + line.line_break.size();
    if (!line.line_break.empty() && !(line.line_break == "\r" && at == s.size())) end = at;
  }
  Check(kedrow::EndOfWholeLines(s) == end, "EndOfWholeLines: after the last whole line");

  // LongestLineBytes and LineOfOffset.
  std::size_t longest = 0;
  for (const TLine& line : lines) longest = std::max(longest, line.text.size());
  Check(kedrow::LongestLineBytes(s) == longest, "LongestLineBytes: the longest line");
  const std::size_t offset = s.empty() ? 0 : pick % (s.size() + 2);
  std::size_t line_of = 1;
  at = 0;
  for (const TLine& line : lines) {
    at += line.text.size() + line.line_break.size();
    if (line.line_break.empty() || at > offset) break;
    ++line_of;
  }
  Check(kedrow::LineOfOffset(s, offset) == line_of, "LineOfOffset: the breaks before it, plus 1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 60000) return 0;  // the pipe holds it whole
  const std::size_t capacity = 1 + data[0] % 64;
  unsigned pieces = data[1];
  const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::vector<TLine> expected = Lines(stream);
  CheckLineBreakRule(stream, expected, pieces);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return 0;
  std::size_t sent = 0;
  const auto send_piece = [&] {
    if (sent < stream.size()) {
      const std::size_t n = std::min<std::size_t>(stream.size() - sent, 1 + pieces % 9);
      Check(write(fds[1], stream.data() + sent, n) == static_cast<ssize_t>(n), "pipe write");
      sent += n;
      pieces = pieces * 1103515245u + 12345u;
    }
    if (sent == stream.size() && fds[1] >= 0) {
      close(fds[1]);
      fds[1] = -1;
    }
    return true;
  };

  {
    kedrow::cli::TLineReader reader(fds[0], capacity);
    std::span<char> line;
    std::string_view line_break;
    std::size_t k = 0;
    while (reader.Next(line, line_break, send_piece)) {
      Check(k < expected.size(), "TLineReader: no more lines than the stream holds");
      Check(std::string_view(line.data(), line.size()) == expected[k].text &&
                line_break == expected[k].line_break,
            "TLineReader: each line and its break as the stream holds them");
      std::memset(line.data(), '\n', line.size());  // the caller's to overwrite
      ++k;
    }
    Check(!reader.failed(), "TLineReader: a pipe that ends is no failure");
    Check(k == expected.size(), "TLineReader: every line of the stream");
  }
  close(fds[0]);
  if (fds[1] >= 0) close(fds[1]);
  return 0;
}
