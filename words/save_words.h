// SPDX-License-Identifier: GPL-3.0-or-later
// What the window and the page say when a document cannot be saved in its encoding.
#pragma once

#include <cstddef>
#include <string>

namespace kedrow {

// The name of a document's encoding as both show it.
inline constexpr const char kUtf8Name[] = "UTF-8";
inline constexpr const char kCp932Name[] = "Shift_JIS (CP932)";

// A character in such a message: 「c」(U+XXXX), or its code alone for one that shows nothing
// (a control character) or looks like a fault (U+FFFD), and half of a surrogate pair by name.
//   CharacterText(U'ä') -> ‹「ä」(U+00E4)›;  CharacterText(U'\t') -> ‹U+0009›;
//   CharacterText(0xD800) -> ‹対になっていないサロゲート (U+D800)›.
std::string CharacterText(char32_t c);

// The sentences for `count` characters that `utf8` (else CP932) cannot hold, the first of them
// `first` on line `line`:
//   ‹Shift_JIS (CP932) で保存できない文字が 2 文字あります。\n最初は 3 行目の 「ä」(U+00E4) です。›
std::string UnencodableText(bool utf8, std::size_t count, std::size_t line, char32_t first);

}  // namespace kedrow
