// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cp932_table.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "text/cp932_bytes.h"

namespace kedrow {
namespace {

struct TCp932OneWay {
  char16_t character;
  std::uint16_t bytes;
};

// kCp932SingleChars, kCp932PairChars, kCp932DuplicatePairs, kCp932OneWays.
#include "text/cp932_table_data.inc"

// The UTF-8 form of a BMP character that is no surrogate, packed as TCp932Table keeps it.
constexpr std::uint32_t PackedUtf8(char32_t c) {
  if (c < 0x80) return 1u << 24 | c;
  if (c < 0x800) return 2u << 24 | (0x80 | (c & 0x3F)) << 8 | (0xC0 | c >> 6);
  return 3u << 24 | (0x80 | (c & 0x3F)) << 16 | (0x80 | (c >> 6 & 0x3F)) << 8 | (0xE0 | c >> 12);
}

// Evaluated by the compiler. A `throw` reached here is no constant expression, so data that
// contradicts itself stops the build rather than giving a table.
constexpr TCp932Table MakeTable() {
  TCp932Table t{};
  t.pair.fill(0xFFFF);
  t.encode.fill(kNoBytes);
  std::size_t duplicate = 0;  // the next of kCp932DuplicatePairs, which go up like the codes
  // Each character encodes back to the bytes it comes from, unless those are a duplicate.
  const auto decodes = [&](std::uint16_t code, char16_t c) {
    if (c == 0xFFFF) return;
    if (c >= 0xD800 && c <= 0xDFFF) throw "a surrogate in the table";
    if (duplicate < std::size(kCp932DuplicatePairs) && kCp932DuplicatePairs[duplicate] == code) {
      ++duplicate;
      return;
    }
    if (t.encode[c] != kNoBytes) throw "two round trips for one character";
    t.encode[c] = code;
  };

  // Step 1: the bytes on their own.
  for (unsigned b = 0; b < 256; ++b) {
    const char16_t c = kCp932SingleChars[b];
    t.single[b] = c;
    t.single_utf8[b] = c == 0xFFFF ? 0 : PackedUtf8(c);
    decodes(static_cast<std::uint16_t>(b), c);
  }

  // Step 2: the pairs, each lead byte's row spread over all 256 trail bytes.
  std::size_t row = 0;
  for (unsigned lead = 0; lead < 256; ++lead) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
    t.row[lead] = static_cast<std::uint8_t>(row);
    std::size_t column = 0;
    for (unsigned trail = 0; trail < 256; ++trail) {
      if (!IsCp932TrailByte(static_cast<unsigned char>(trail))) continue;
      const char16_t c = kCp932PairChars[row][column++];
      t.pair[row << 8 | trail] = c;
      t.pair_utf8[row << 8 | trail] = c == 0xFFFF ? 0 : PackedUtf8(c);
      decodes(static_cast<std::uint16_t>(lead << 8 | trail), c);
    }
    if (column != std::size(kCp932PairChars[row])) throw "a row of the wrong length";
    ++row;
  }
  if (row != kCp932LeadCount) throw "the wrong number of lead bytes";
  if (duplicate != std::size(kCp932DuplicatePairs)) throw "a duplicate that is no pair";

  // Step 3: the characters that encode without being decoded from anything.
  for (const TCp932OneWay& m : kCp932OneWays) {
    if (t.encode[m.character] != kNoBytes) throw "a one-way mapping of a round trip";
    t.encode[m.character] = m.bytes;
  }
  return t;
}

}  // namespace

constexpr TCp932Table kCp932Table = MakeTable();

}  // namespace kedrow
