// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cp932_exact.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "text/cp932_table.h"
#include "text/utf8_text.h"

namespace kedrow {
namespace {

using namespace std::string_literals;

// Spells one code point in UTF-8, so the tables below can name plane 15 escapes by number, such as
// Utf8(0xF8540) for the bytes 85 40.
std::string Utf8(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  return s;
}

// Decodes without a list of kept pairs, so a duplicate pair can come back only through its plane
// 15 escape. A refusal is reported here with the character that caused it, and the caller's
// comparison then names the bytes.
std::string RoundTrip(std::string_view bytes) {
  std::string back;
  TUnencodable fault;
  EXPECT_TRUE(Utf8ToCp932Exact(Cp932ToUtf8Exact(bytes), back, &fault))
      << "U+" << std::hex << static_cast<unsigned>(fault.character);
  return back;
}

TEST(Cp932Exact, EveryByteAndEveryTwoBytesComeBack) {
  // Lone lead bytes are among these 256: 0x81 with nothing after it has to survive as U+F0081.
  for (unsigned b = 0; b < 0x100; ++b) {
    const std::string one(1, static_cast<char>(b));
    ASSERT_EQ(RoundTrip(one), one) << std::hex << b;
  }
  // Covers every pair, every lead byte before a byte that cannot trail it, and both orders of
  // single bytes.
  for (unsigned code = 0; code < 0x10000; ++code) {
    const std::string two{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    ASSERT_EQ(RoundTrip(two), two) << std::hex << code;
  }
}

// glibc's own table is the oracle for which pairs are characters, where it has one.
TEST(Cp932Exact, ExactlyThe398DuplicatePairsBecomeEscapes) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  // The skip also leaves the test, so the invalid descriptor never reaches iconv or iconv_close.
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP932 here";
  int duplicates = 0;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    // The ranges take in leads that are characters by themselves: B1 40 is half-width katakana and
    // then '@' to both decoders, which compare equal and count as no duplicate.
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      // Two half-width katakana are the longest such result checked here by example: B1 B1 gives 3
      // + 3 = 6 bytes of UTF-8.
      char out[8];
      char* ip = in;
      char* op = out;
      std::size_t il = 2, ol = sizeof out;
      // Puts the descriptor back in its initial state, so that a pair refused in one round cannot
      // affect the next.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // Pairs that glibc refuses or reads only in part have no answer to compare with and are
      // passed over.
      if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) continue;
      const std::string decoded = Cp932ToUtf8Exact(std::string_view(in, 2));
      // glibc has a character for this pair, so an escape here means the decoder set the pair
      // aside as a duplicate: 87 90 becomes F0000 + 8790 = U+F8790, not U+2252.
      if (decoded == Utf8(0xF0000 + (lead << 8 | trail))) {
        ++duplicates;
      } else {
        ASSERT_EQ(decoded, std::string(out, op)) << std::hex << lead << " " << trail;
      }
    }
  }
  iconv_close(cd);
  EXPECT_EQ(duplicates, 398);
}

// A pair is escaped as F0000 plus its two bytes, a single byte as F0000 plus that byte. A lead
// byte that cannot join the next one is escaped alone, so in 9F 0D 0A the line break stays
// readable.
TEST(Cp932Exact, DecodesToCharactersOrToPlane15) {
  struct TCase {
    const char* why;
    std::string bytes;
    std::string utf8;
    std::size_t escaped;
  } const cases[] = {
      {"hiragana", "\x82\xA0", "あ", 0},
      {"half-width katakana", "\xB1", "ｱ", 0},
      {"backslash and tilde stay ASCII", "\\~", "\\~", 0},
      {"user-defined area is real private use", "\xF0\x40\xF9\xFC", "\uE000\uE757", 0},
      {"IBM extension kanji", "\xFA\x5C", "纊", 0},
      {"NEC row 13 duplicate of U+2252", "\x87\x90", Utf8(0xF8790), 1},
      {"NEC-selected IBM duplicate of 纊", "\xED\x40", Utf8(0xFED40), 1},
      {"unassigned pair", "\x85\x40", Utf8(0xF8540), 1},
      {"lead byte at the end", "A\x81", "A" + Utf8(0xF0081), 1},
      {"lead byte before a line break", "\x9F\r\n", Utf8(0xF009F) + "\r\n", 1},
      {"bytes with no character", "\x80\xA0\xFD\xFE\xFF",
       Utf8(0xF0080) + Utf8(0xF00A0) + Utf8(0xF00FD) + Utf8(0xF00FE) + Utf8(0xF00FF), 5},
      {"NUL and control bytes", "\0\x1A\x1C\x7F"s, "\0\x1A\x1C\x7F"s, 0},
  };
  for (const TCase& c : cases) {
    // Starts at a count no row expects, so the rows with 0 also prove that the call writes it.
    std::size_t escaped = 99;
    EXPECT_EQ(Cp932ToUtf8Exact(c.bytes, &escaped), c.utf8) << c.why;
    EXPECT_EQ(escaped, c.escaped) << c.why;
  }
}

TEST(Cp932Exact, EncodesOneWayMappingsAndReportsTheRest) {
  std::string out;
  // None of these four comes back as itself: the yen sign becomes 5C, for instance, which decodes
  // to a backslash. The exact encoder accepts them all the same.
  EXPECT_TRUE(Utf8ToCp932Exact("\u2212\u301C\u00A5\u2016", out));
  EXPECT_EQ(out, "\x81\x7C\x81\x60\x5C\x81\x61");

  // The fault describes the first character refused, while the count goes on to the end: in the
  // first row the emoji at offset 2 is reported and the one after 'c' makes the count 2. An escape
  // is accepted only for bytes that have no character of their own or are duplicates, so U+F0041
  // is refused because 41 is simply 'A'.
  struct TCase {
    const char* why;
    std::string utf8;
    char32_t character;
    std::size_t offset;
    std::size_t count;
  } const cases[] = {
      {"emoji", "ab\U0001F600c\U0001F600", 0x1F600, 2, 2},
      {"micro sign has no CP932 form of its own", "\u00B5", 0xB5, 0, 1},
      {"not UTF-8", "a\xFF", 0xFFFD, 1, 1},
      {"plane 15 that stands for no bytes", Utf8(0xF0041), 0xF0041, 0, 1},
      {"plane 15 for a pair that is a character", Utf8(0xF82A0), 0xF82A0, 0, 1},
      {"plane 15 for a byte that is a character", Utf8(0xF00B1), 0xF00B1, 0, 1},
  };
  for (const TCase& c : cases) {
    TUnencodable fault;
    EXPECT_FALSE(Utf8ToCp932Exact(c.utf8, out, &fault)) << c.why;
    EXPECT_EQ(fault.character, c.character) << c.why;
    EXPECT_EQ(fault.offset, c.offset) << c.why;
    EXPECT_EQ(fault.count, c.count) << c.why;
  }
}

// The pairs whose character encodes to another pair, from the table.
std::vector<std::uint16_t> DuplicatePairs() {
  std::vector<std::uint16_t> pairs;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const TCp932Char c = ReadCp932Char(std::string_view(two, 2), 0);
      // ED 40 qualifies: it reads as 纊, which encodes to FA 5C. Unassigned pairs drop out by
      // kNoChar, and leads that stand alone by their length.
      if (c.length == 2 && c.character != kNoChar && !c.round_trips)
        pairs.push_back(static_cast<std::uint16_t>(c.code));
    }
  }
  return pairs;
}

TEST(Cp932Kept, EachDuplicatePairShowsItsCharacterAndComesBackOnlyWhenKept) {
  const std::vector<std::uint16_t> pairs = DuplicatePairs();
  // The table must give the same number as the comparison with iconv, and an empty list would let
  // the loop below pass without checking anything.
  ASSERT_EQ(pairs.size(), 398u);
  std::string all;
  for (const std::uint16_t code : pairs) {
    const std::string bytes{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    const char32_t character = Cp932PairChar(bytes[0], bytes[1]);
    std::vector<TKeptCode> kept;
    std::size_t escaped = 99;
    // The 'a' in front moves the character to offset 1, so a kept offset that was always 0 would
    // be caught.
    const std::string text = Cp932ToUtf8Kept("a" + bytes, kept, &escaped);
    ASSERT_EQ(text, "a" + Utf8(character)) << std::hex << code;
    ASSERT_EQ(kept, (std::vector<TKeptCode>{{1, code}})) << std::hex << code;
    EXPECT_EQ(escaped, 0u);
    std::string back;
    ASSERT_TRUE(Utf8ToCp932Exact(text, back, nullptr, kept));
    EXPECT_EQ(back, "a" + bytes) << std::hex << code;
    // Without its pair the character takes the one it encodes to.
    ASSERT_TRUE(Utf8ToCp932Exact(text, back));
    std::string preferred = "a";
    AppendCp932(preferred, Cp932Encode(character));
    // `back` still held the bytes of the call before, so this also shows that the encoder replaces
    // its output and does not append to it.
    EXPECT_EQ(back, preferred) << std::hex << code;
    EXPECT_NE(back, "a" + bytes);
    all += bytes + "\r\n";
  }
  // Every pair and byte at once, the duplicates among the rest: the same bytes back.
  for (unsigned code = 0; code < 0x10000; ++code)
    all += {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  std::vector<TKeptCode> kept;
  const std::string text = Cp932ToUtf8Kept(all, kept);
  std::string back;
  ASSERT_TRUE(Utf8ToCp932Exact(text, back, nullptr, kept));
  EXPECT_EQ(back, all);
  // Bytes without a character are still escaped, and counted.
  std::size_t escaped = 0;
  // `kept` still holds the pairs of the long text. The single entry expected below shows that each
  // call starts the list afresh, and the count of 2 leaves out the kept pair FA 58.
  EXPECT_EQ(Cp932ToUtf8Kept("\xFA\x58\x80\x81", kept, &escaped),
            "\u3231" + Utf8(0xF0080) + Utf8(0xF0081));
  EXPECT_EQ(escaped, 2u);
  EXPECT_EQ(kept, (std::vector<TKeptCode>{{0, 0xFA58}}));
}

// A kept pair is written only for the character it decodes to, at the offset where that
// character starts: pairs that the edits left behind never change another character.
TEST(Cp932Kept, PairsThatNoLongerFitTheTextAreIgnored) {
  // Offsets are in bytes of the UTF-8 text: U+3231 takes three, so after 'x' the two characters
  // start at 1 and 4. With entries out of order, the one for offset 3 is used and the one for 0,
  // coming after it, is passed over.
  struct TCase {
    const char* why;
    std::string utf8;
    std::vector<TKeptCode> kept;
    std::string cp932;
  } const cases[] = {
      {"kept", "x\u3231\u3231", {{1, 0xFA58}, {4, 0x878A}}, "x\xFA\x58\x87\x8A"},
      {"another character there now", "x\u2116", {{1, 0xFA58}}, "x\x87\x82"},
      {"inside a character", "\u3231\u3231", {{1, 0xFA58}, {3, 0xFA58}}, "\x87\x8A\xFA\x58"},
      {"on an ASCII byte", "a\u3231", {{0, 0xFA58}, {1, 0xFA58}}, "a\xFA\x58"},
      {"beyond the text", "\u3231", {{3, 0xFA58}, {99, 0xFA58}}, "\x87\x8A"},
      {"not a pair", "\u3231", {{0, 0x0058}}, "\x87\x8A"},
      {"no trail byte", "\u3231", {{0, 0xFA20}}, "\x87\x8A"},
      {"out of order: the later ones stand",
       "\u3231\u3231",
       {{3, 0xFA58}, {0, 0xFA58}},
       "\x87\x8A\xFA\x58"},
      {"a preferred pair kept as it is", "\u3231", {{0, 0x878A}}, "\x87\x8A"},
      {"NEC-selected IBM pair", "\u7E8A", {{0, 0xED40}}, "\xED\x40"},
  };
  for (const TCase& c : cases) {
    std::string out;
    // An entry that does not fit is no error: the call still succeeds and the character gets its
    // preferred pair, 87 8A for U+3231.
    ASSERT_TRUE(Utf8ToCp932Exact(c.utf8, out, nullptr, c.kept)) << c.why;
    EXPECT_EQ(out, c.cp932) << c.why;
  }
  // What cannot be held is still reported, kept pairs or not.
  std::string out;
  TUnencodable fault;
  // The entry points at the emoji's own offset, but FA 58 decodes to U+3231, so it must not stand
  // in for the emoji or hide the fault.
  const std::vector<TKeptCode> kept{{0, 0xFA58}};
  EXPECT_FALSE(Utf8ToCp932Exact("\U0001F600", out, &fault, kept));
  EXPECT_EQ(fault.character, U'\U0001F600');
}

}  // namespace
}  // namespace kedrow
