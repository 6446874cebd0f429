// SPDX-License-Identifier: GPL-3.0-or-later
// CP932 to UTF-8 and back without losing a byte, over the table of text/cp932_table.h.
//
// Bytes that have no character of their own decode to private-use characters of plane 15 and
// encode back to the very same bytes. CP932 itself can hold no character of plane 15 (its own
// user-defined area F040-F9FC is U+E000-U+E757), so a plane 15 character in a decoded text
// always stands for bytes:
//   - a pair of a lead byte (81-9F, E0-FC) and a trail byte (40-7E, 80-FC) that CP932 does not
//     map, or maps to a character that encodes to another pair (the 398 duplicates: NEC row 13,
//     the NEC-selected IBM rows ED/EE, IBM duplicates): U+F0000 + (lead << 8 | trail);
//   - any other byte with no character (a lead byte without its trail, 80, A0, FD-FF):
//     U+F0000 + byte.
// Every other byte or pair decodes to its character. Hence, for any bytes b,
// Utf8ToCp932Exact(Cp932ToUtf8Exact(b)) == b.
//   Cp932ToUtf8Exact("\x82\xA0")  -> "あ"          Cp932ToUtf8Exact("\x87\x90") -> U+F8790
//   Cp932ToUtf8Exact("A\x81")     -> "A" U+F0081   Cp932ToUtf8Exact("\xED\x40") -> U+FED40
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kedrow {

// Decodes CP932 bytes to UTF-8; `escaped`, when given, receives the number of private-use
// characters that stand for bytes.
std::string Cp932ToUtf8Exact(std::string_view cp932, std::size_t* escaped = nullptr);

// A character decoded from one of the 398 duplicate pairs, which encodes to another pair: where
// its first byte is in the UTF-8 text, and the pair it was read from.
struct TKeptCode {
  std::size_t offset;
  std::uint16_t code;
  bool operator==(const TKeptCode&) const = default;
};

// As Cp932ToUtf8Exact, except that a duplicate pair decodes to the character it shows (FA 58 to
// ㈱, not U+FFA58), and `kept` receives each such character in the order of the text, so that
// Utf8ToCp932Exact given them writes the very same pairs back. An editor shows these texts.
//   Cp932ToUtf8Kept("a\xFA\x58", kept) -> "a㈱", kept {{1, 0xFA58}}
std::string Cp932ToUtf8Kept(std::string_view cp932, std::vector<TKeptCode>& kept,
                            std::size_t* escaped = nullptr);

// Where an encoding stopped: the first character the target cannot hold.
struct TUnencodable {
  char32_t character = 0;  // U+FFFD for bytes that are not UTF-8
  std::size_t offset = 0;  // its first byte in the UTF-8 text
  std::size_t count = 0;   // how many characters of the text cannot be held
};

// Encodes UTF-8 to CP932: the characters CP932 maps, the one-way mappings of its table
// (U+2212 -> 81 7C, U+301C -> 81 60, U+00A5 -> 5C, U+2016 -> 81 61, ...) and the plane 15
// characters that Cp932ToUtf8Exact makes for bytes. Returns false, with `fault` filled and
// `cp932` incomplete, when the text holds anything else (another character, or bytes that are
// not UTF-8); nothing is ever replaced.
//
// A character at the offset of one of `kept` (in ascending offsets) is written as that pair
// when the pair decodes to it; any other character takes its usual encoding, so a kept code
// that no longer fits the text (edited since) is ignored, never written over another character.
bool Utf8ToCp932Exact(std::string_view utf8, std::string& cp932, TUnencodable* fault = nullptr,
                      std::span<const TKeptCode> kept = {});

}  // namespace kedrow
