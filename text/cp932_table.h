// SPDX-License-Identifier: GPL-3.0-or-later
// The glibc iconv "CP932" table, asked once per byte, pair and BMP character (about 90,000
// small conversions, a few milliseconds at the first use) and kept for the process. Both
// codecs look characters up here; they differ only in what they do where the table has none
// (cp932_best_fit.h replaces, cp932_exact.h escapes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kedrow {

inline constexpr char32_t kNoChar = 0xFFFFFFFF;
inline constexpr std::uint16_t kNoBytes = 0xFFFF;  // never a CP932 pair: FF is no trail byte

struct TCp932Table {
  // A byte that is not a lead byte -> the character it decodes to; else kNoChar.
  std::array<char32_t, 256> single;
  // lead << 8 | trail -> the character the pair decodes to; else kNoChar.
  std::vector<char32_t> pair;
  // The bytes or pair decode to a character that encodes back to the very same bytes (not one
  // of the duplicates, which encode to another pair).
  std::array<bool, 256> single_round_trips;
  std::vector<bool> pair_round_trips;
  // BMP character -> the byte (< 0x100) or pair it decodes from and encodes back to; else
  // kNoBytes. Cp932Encoding() adds the one-way mappings.
  std::vector<std::uint16_t> encode;
};

const TCp932Table& Cp932Table();

// TCp932Table::encode with the one-way mappings of the table added (U+2212 -> 81 7C,
// U+301C -> 81 60, U+00A5 -> 5C, ...): every BMP character the table can encode.
const std::vector<std::uint16_t>& Cp932Encoding();

// One character of CP932 bytes as the table cuts them: a lead byte with a trail byte after it
// is a pair; any other byte stands alone.
struct TCp932Char {
  std::uint32_t code;  // the byte, or lead << 8 | trail
  std::size_t length;  // 1 or 2
  char32_t character;  // what the table decodes it to; kNoChar for none
  bool round_trips;    // the character encodes back to these very bytes
};

// The character at cp932[at] (at < cp932.size()).
TCp932Char ReadCp932Char(const TCp932Table& table, std::string_view cp932, std::size_t at);

// Appends an entry of TCp932Table::encode other than kNoBytes: a byte or a pair.
void AppendCp932(std::string& out, std::uint16_t bytes);

}  // namespace kedrow
