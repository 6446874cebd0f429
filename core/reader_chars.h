// SPDX-License-Identifier: GPL-3.0-or-later
// Characters of a CP932 text as the readers cut them, and DeleteSpaces.
//
// The readers' rule is wider than CP932's own lead bytes (0x81-0x9F, 0xE0-0xFC; see
// text/cp932_bytes.h): a byte 0x80-0x9F or 0xE0-0xFD leads a two-byte character whatever byte
// follows it, and a lead byte at the very end is a character by itself. Every other byte is a
// character of its own. The number and quantity readers, the settings file and the error report
// all walk by this rule, so that a trail byte that looks like ASCII is never read as ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kedrow {

// True for the bytes the readers take as the first of two.
constexpr bool IsReaderLeadByte(unsigned char b) {
  return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD);
}

// The length of the character at text[at] (at < text.size()): 2 for a reader lead byte with a
// byte after it, else 1.  ReaderCharLength("\x82\xA0", 0) -> 2;  ReaderCharLength("a\x82", 1) -> 1.
constexpr std::size_t ReaderCharLength(std::string_view text, std::size_t at) {
  return IsReaderLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// The full-width space, U+3000 in CP932: a blank wherever the readers skip blanks.
inline constexpr std::string_view kFullWidthSpace = "\x81\x40";

// One of the one-byte digits 0 to 9.
constexpr bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of a full-width digit ０ to ９ (0x82 0x4F to 0x58), -1 for any other pair. The
// quantity reader reads them as digits; the millimetre reader does not, and its note says so.
constexpr int FullWidthDigit(unsigned char lead, unsigned char trail) {
  return lead == 0x82 && trail >= 0x4F && trail <= 0x58 ? trail - 0x4F : -1;
}

// Drops blanks, control bytes and full-width spaces (0x81 0x40) everywhere.
// ‹　mm› -> ‹mm›, ‹a b　c› -> ‹abc›.
std::string DeleteSpaces(std::string_view text);

}  // namespace kedrow
