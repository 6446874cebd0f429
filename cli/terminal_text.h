// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from the outside, shown in a message on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kedrow::cli {

// `text` between single quotes, with every byte a terminal would act on shown as \xHH: the C0
// controls and DEL, the C1 controls (U+0080-U+009F, whose UTF-8 bytes some terminals obey) and
// bytes that are not UTF-8 (0x9B alone is the 8-bit CSI). Past `max_chars` characters the
// text is cut and "..." follows the closing quote.
//   QuotedForTerminal("c\x1B[2J") -> ‹'c\x1B[2J'›;  QuotedForTerminal("\xC2\x9B") -> ‹'\xC2\x9B'›;
//   QuotedForTerminal("尺") -> ‹'尺'›;  QuotedForTerminal("abcdef", 3) -> ‹'abc'...›.
std::string QuotedForTerminal(std::string_view text, std::size_t max_chars = 1000);

// QuotedForTerminal's escapes without its quotes or its cut, for a message that quotes a piece in
// the words of the user's language.  EscapedForTerminal("c\x1B") -> ‹c\x1B›.
std::string EscapedForTerminal(std::string_view text);

}  // namespace kedrow::cli
