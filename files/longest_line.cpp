// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/longest_line.h"

#include <algorithm>

namespace kedrow {

std::size_t LongestLineBytes(std::string_view text) {
  std::size_t longest = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    // The LF of a CR LF pair closes an empty run of 0 bytes, so pairs need no special case.
    longest = std::max(longest, i - start);
    start = i + 1;
  }
  // Counts an unterminated last line; `start` never exceeds the size, so nothing wraps.
  return std::max(longest, text.size() - start);
}

}  // namespace kedrow
