// SPDX-License-Identifier: GPL-3.0-or-later
// Where the lines of a stream end: LF, CR LF or a lone CR, mixed as they come.
#pragma once

#include <cstddef>
#include <string_view>

namespace kedrow::cli {

struct TLineBreak {
  std::size_t at = 0;    // where the line's text ends: the offset of its break
  std::size_t size = 0;  // 1 for LF or a lone CR, 2 for CR LF; 0 for no break known yet
};

// The first line break of `bytes`. A CR that is the last byte is a lone CR only when no more
// bytes follow (`at_end`); otherwise it is not known yet whether an LF comes with the next
// read, and the answer is {CR's offset, 0}, as for a text without a break ({size of bytes, 0}).
//   FindLineBreak("12\r\n3", false) -> {2, 2};   FindLineBreak("12\r3", false) -> {2, 1};
//   FindLineBreak("12\r", false) -> {2, 0};      FindLineBreak("12\r", true) -> {2, 1};
//   FindLineBreak("12", true) -> {2, 0}.
TLineBreak FindLineBreak(std::string_view bytes, bool at_end);

}  // namespace kedrow::cli
