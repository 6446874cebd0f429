// SPDX-License-Identifier: GPL-3.0-or-later
// The CP932 table both codecs read: glibc iconv's "CP932" table, taken once and kept in the tree
// as data (text/cp932_table_data.inc, written by text/make_cp932_table.cpp), with the lookups
// below computed from it by the compiler. All of it is read-only data of the program: nothing is
// built at run time, no process pays for a table it does not read, and no iconv is needed.
//
// Both codecs look characters up here; they differ only in what they do where the table has none
// (cp932_best_fit.h replaces, cp932_exact.h escapes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/cp932_bytes.h"

namespace kedrow {

inline constexpr char32_t kNoChar = 0xFFFFFFFF;
inline constexpr std::uint16_t kNoBytes = 0xFFFF;  // never a CP932 pair: FF is no trail byte

// The lead bytes 81-9F and E0-FC, each with a row of 256 trail bytes in the pair lookups.
inline constexpr std::size_t kCp932LeadCount = 60;

struct TCp932Table {
  // Byte -> the character it decodes to on its own; 0xFFFF for none (every lead byte).
  std::array<char16_t, 256> single;
  // Lead byte -> its row in `pair` and `pair_utf8` (0 for other bytes).
  std::array<std::uint8_t, 256> row;
  // row << 8 | trail -> the character the pair decodes to; 0xFFFF for none.
  std::array<char16_t, kCp932LeadCount * 256> pair;
  // The same characters in UTF-8, packed in a word: the bytes from the lowest, the length in the
  // top byte; 0 for none. Decoding a character is then a load and a store.
  std::array<std::uint32_t, 256> single_utf8;
  std::array<std::uint32_t, kCp932LeadCount * 256> pair_utf8;
  // BMP character -> the byte (< 0x100) or pair it encodes to, the one-way mappings of the table
  // included (U+2212 -> 81 7C, U+301C -> 81 60, U+00A5 -> 5C, ...); kNoBytes for none.
  std::array<std::uint16_t, 0x10000> encode;
};

extern const TCp932Table kCp932Table;

// What the byte `b`, or the pair `lead`, `trail`, decodes to; kNoChar for none.
inline char32_t Cp932SingleChar(unsigned char b) {
  const char16_t c = kCp932Table.single[b];
  return c == 0xFFFF ? kNoChar : c;
}
inline char32_t Cp932PairChar(unsigned char lead, unsigned char trail) {
  const char16_t c = kCp932Table.pair[static_cast<std::size_t>(kCp932Table.row[lead]) << 8 | trail];
  return c == 0xFFFF ? kNoChar : c;
}

// The byte (< 0x100) or pair that `character` encodes to, or kNoBytes.
inline std::uint16_t Cp932Encode(char32_t character) {
  return character < 0x10000 ? kCp932Table.encode[character] : kNoBytes;
}

// One character of CP932 bytes as the table cuts them: a lead byte with a trail byte after it
// is a pair; any other byte stands alone.
struct TCp932Char {
  std::uint32_t code;  // the byte, or lead << 8 | trail
  std::size_t length;  // 1 or 2
  char32_t character;  // what the table decodes it to; kNoChar for none
  bool round_trips;    // the character encodes back to these very bytes (not one of the 398
                       // duplicates, which encode to another pair)
};

// The character at cp932[at] (at < cp932.size()).
inline TCp932Char ReadCp932Char(std::string_view cp932, std::size_t at) {
  const auto b = static_cast<unsigned char>(cp932[at]);
  if (b < 0x80) return {b, 1, b, true};  // the table maps ASCII to itself
  TCp932Char c{b, 1, Cp932SingleChar(b), false};
  if (IsCp932LeadByte(b) && at + 1 < cp932.size()) {
    const auto trail = static_cast<unsigned char>(cp932[at + 1]);
    if (IsCp932TrailByte(trail))
      c = {static_cast<std::uint32_t>(b) << 8 | trail, 2, Cp932PairChar(b, trail), false};
  }
  c.round_trips = c.character != kNoChar && Cp932Encode(c.character) == c.code;
  return c;
}

// Appends an encoding other than kNoBytes: a byte or a pair.
inline void AppendCp932(std::string& out, std::uint16_t bytes) {
  if (bytes < 0x100) {
    out += static_cast<char>(bytes);
  } else {
    out += static_cast<char>(bytes >> 8);
    out += static_cast<char>(bytes & 0xFF);
  }
}

}  // namespace kedrow
