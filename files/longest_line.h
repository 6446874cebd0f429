// SPDX-License-Identifier: GPL-3.0-or-later
// The length of a text's longest line: the editor lays out a line whole before it can show any
// part of it, so one line of megabytes makes its page slow to appear and to edit.
#pragma once

#include <cstddef>
#include <string_view>

namespace kedrow {

// From this many bytes a line takes the editor seconds to lay out.
inline constexpr std::size_t kSlowLineBytes = 1000000;

// The bytes of the longest line, its line break not counted; CR LF, LF and a lone CR each end a
// line.
//   LongestLineBytes("ab\r\nc")  -> 2
//   LongestLineBytes("a\rbcd\n") -> 3
std::size_t LongestLineBytes(std::string_view text);

}  // namespace kedrow
