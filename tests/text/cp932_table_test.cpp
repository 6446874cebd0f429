// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cp932_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kedrow {
namespace {

std::string Bytes(std::uint16_t code) {
  std::string s;
  AppendCp932(s, code);
  return s;
}

// The Windows table, as the program's labels and readers depend on it; these hold with no
// iconv at all (cross builds, the browser).
TEST(Cp932Table, DecodesAndEncodesTheWindowsCharacters) {
  struct TRow {
    std::uint16_t code;
    char32_t character;
  } const rows[] = {
      {0x817C, 0xFF0D},                    // full-width hyphen-minus, not U+2212
      {0x8160, 0xFF5E},                    // full-width tilde, not the wave dash U+301C
      {0x83CA, 0x03BC},                    // the μ of μm
      {0x81F0, 0x212B},                    // Å
      {0x818C, 0x2032}, {0x818D, 0x2033},  // prime and double prime of 5′-3″
      {0x876F, 0x339C}, {0x8771, 0x339E},  // ㎜ and ㎞ in NEC row 13
      {0x8EDA, 0x5C3A},                    // 尺
      {0xF040, 0xE000}, {0xF9FC, 0xE757},  // the user-defined area
      {0x00B1, 0xFF71},                    // half-width katakana
      {0x005C, 0x005C}, {0x007E, 0x007E},  // backslash and tilde stay ASCII
  };
  for (const TRow& r : rows) {
    const TCp932Char c = ReadCp932Char(Bytes(r.code), 0);
    EXPECT_EQ(c.character, r.character) << std::hex << r.code;
    EXPECT_TRUE(c.round_trips) << std::hex << r.code;
    EXPECT_EQ(Cp932Encode(r.character), r.code) << std::hex << r.code;
  }
}

TEST(Cp932Table, EncodesTheOneWayMappingsOnly) {
  EXPECT_EQ(Cp932Encode(0x2212), 0x817C);    // minus sign
  EXPECT_EQ(Cp932Encode(0x301C), 0x8160);    // wave dash
  EXPECT_EQ(Cp932Encode(0x00A5), 0x005C);    // yen sign
  EXPECT_EQ(Cp932Encode(0x203E), 0x007E);    // overline
  EXPECT_EQ(Cp932Encode(0x00B5), kNoBytes);  // micro sign: the best-fit codec maps it first
  EXPECT_EQ(Cp932Encode(0x00C5), kNoBytes);  // Latin Å: likewise
  EXPECT_EQ(Cp932Encode(0x1F600), kNoBytes);
  EXPECT_EQ(Cp932Encode(0xFFFF), kNoBytes);
}

// NEC row 13, the NEC-selected IBM rows ED/EE and the IBM duplicates decode to a character
// that encodes to another pair, which itself round-trips.
TEST(Cp932Table, Exactly398PairsEncodeToAnotherPair) {
  int duplicates = 0;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsCp932TrailByte(static_cast<unsigned char>(trail))) continue;
      const TCp932Char c = ReadCp932Char(Bytes(static_cast<std::uint16_t>(lead << 8 | trail)), 0);
      ASSERT_EQ(c.length, 2u);
      if (c.character == kNoChar || c.round_trips) continue;
      ++duplicates;
      const std::uint16_t other = Cp932Encode(c.character);
      ASSERT_NE(other, kNoBytes) << std::hex << c.code;
      const TCp932Char back = ReadCp932Char(Bytes(other), 0);
      EXPECT_EQ(back.character, c.character) << std::hex << c.code;
      EXPECT_TRUE(back.round_trips) << std::hex << c.code;
    }
  }
  EXPECT_EQ(duplicates, 398);
  EXPECT_EQ(Cp932Encode(ReadCp932Char("\xED\x40", 0).character), 0xFA5C);  // 纊
  EXPECT_EQ(Cp932Encode(ReadCp932Char("\x87\x90", 0).character), 0x81E0);  // ≒
}

TEST(Cp932Table, CutsBytesIntoCharacters) {
  struct TCase {
    const char* why;
    std::string bytes;
    std::uint32_t code;
    std::size_t length;
    char32_t character;
  } const cases[] = {
      {"lead byte at the end", "\x81", 0x81, 1, kNoChar},
      {"lead byte before a byte that cannot trail", "\x81\x7F", 0x81, 1, kNoChar},
      {"unassigned pair", "\x85\x40", 0x8540, 2, kNoChar},
      {"byte with no character", "\xA0", 0xA0, 1, kNoChar},
      {"trail byte on its own", "\x40\x81", 0x40, 1, 0x40},
  };
  for (const TCase& c : cases) {
    const TCp932Char got = ReadCp932Char(c.bytes, 0);
    EXPECT_EQ(got.code, c.code) << c.why;
    EXPECT_EQ(got.length, c.length) << c.why;
    EXPECT_EQ(got.character, c.character) << c.why;
    EXPECT_EQ(got.round_trips, c.character != kNoChar) << c.why;
  }
}

}  // namespace
}  // namespace kedrow
