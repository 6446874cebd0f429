// SPDX-License-Identifier: GPL-3.0-or-later
// Walking UTF-8 text character by character, strictly: what is not UTF-8 is said so, never
// guessed at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kedrow {

// Decodes the character that starts at `at` and returns its length in bytes, or 0 for bytes
// that are not UTF-8 there (a stray continuation byte, an overlong form, a surrogate, beyond
// U+10FFFF, a sequence cut short).
//   DecodeUtf8Char("aあ", 1, c) -> 3, c == U+3042;   DecodeUtf8Char("\xC0\x80", 0, c) -> 0
std::size_t DecodeUtf8Char(std::string_view utf8, std::size_t at, char32_t& character);

// Where DecodeUtf8Char finds no character: the bytes one replacement stands for, the maximal
// subpart of a character gone wrong (Unicode's practice), 1 to 3; 0 where there is a character.
//   InvalidUtf8Length("\xE3\x81a", 0) -> 2;   InvalidUtf8Length("\xC0\x80", 0) -> 1
std::size_t InvalidUtf8Length(std::string_view utf8, std::size_t at);

// The length of a well-formed character from its first byte.
std::size_t Utf8CharLength(unsigned char lead);

// Appends the UTF-8 form of a character (not a surrogate, at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t character);

// True when every byte is below 0x80: the same text in UTF-8, CP932 and ASCII. Eight bytes at
// a time, since every line of kedrow-cli is asked this twice; a text of 8 bytes or more ends
// with its last eight, which may overlap the words before, and a shorter one is read in two
// words of four that may overlap: a line of digits takes two loads and no byte loop.
inline bool IsAscii(std::string_view bytes) {
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  if (n >= 8) {
    std::uint64_t high = 0;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      high |= word;
    }
    std::uint64_t last;
    std::memcpy(&last, p + n - 8, sizeof last);
    return ((high | last) & 0x8080808080808080u) == 0;
  }
  if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&last, p + n - 4, sizeof last);
    return ((first | last) & 0x80808080u) == 0;
  }
  unsigned high = 0;
  for (std::size_t i = 0; i < n; ++i) high |= static_cast<unsigned char>(p[i]);
  return (high & 0x80u) == 0;
}

// True when `bytes` are UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

// The length of valid UTF-8 text in UTF-16 code units: a character beyond U+FFFF counts two.
//   Utf16Length("aあ😀") -> 4
std::size_t Utf16Length(std::string_view utf8);

// The bytes of the longest run of whole characters at the start of valid UTF-8 text that takes
// at most `units` UTF-16 code units.
//   Utf8PrefixWithinUnits("aあ😀", 3) -> 4 ("aあ": the emoji would need two more)
std::size_t Utf8PrefixWithinUnits(std::string_view utf8, std::size_t units);

}  // namespace kedrow
