// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kedrow {
namespace {

TEST(Utf8Text, RejectsWhatIsNotUtf8) {
  struct TCase {
    const char* why;
    std::string bytes;
    bool valid;
  } const cases[] = {
      {"ASCII", "abc", true},
      {"two, three and four bytes", "\u00E9\u3042\U0001F600", true},
      {"highest character", "\xF4\x8F\xBF\xBF", true},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"stray continuation byte", "a\x80", false},
      {"cut at the end", "\xE3\x81", false},
      {"CP932 text", "\x82\xA0\x82\xA2", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.why;
}

// One replacement stands for the longest start of a character that could still have become one.
TEST(Utf8Text, InvalidSubpartIsTheMaximalOne) {
  struct TCase {
    const char* why;
    std::string bytes;
    std::size_t length;
  } const cases[] = {
      {"a character", "\u3042", 0},
      {"two of three bytes, then ASCII",
       "\xE3\x81"
       "a",
       2},
      {"three of four bytes at the end", "\xF0\x9F\x98", 3},
      {"overlong: the lead alone", "\xC0\x80", 1},
      {"surrogate: the lead alone", "\xED\xA0\x80", 1},
      {"beyond U+10FFFF: the lead alone", "\xF4\x90\x80\x80", 1},
      {"stray continuation byte", "\x80", 1},
  };
  for (const TCase& c : cases) EXPECT_EQ(InvalidUtf8Length(c.bytes, 0), c.length) << c.why;
}

TEST(Utf8Text, CountsAndCutsInUtf16Units) {
  EXPECT_EQ(Utf16Length("a\u3042\U0001F600"), 4u);
  EXPECT_EQ(Utf8PrefixWithinUnits("a\u3042\U0001F600", 4), 8u);
  EXPECT_EQ(Utf8PrefixWithinUnits("a\u3042\U0001F600", 3), 4u);  // the emoji is never split
  EXPECT_EQ(Utf8PrefixWithinUnits("a\u3042\U0001F600", 0), 0u);
  // Eight bytes at a time and the rest one by one, each character at every offset of a word.
  const std::string_view kinds[] = {"a", "\u00E9", "\u3042", "\U0001F600"};
  const std::size_t units[] = {1, 1, 1, 2};
  std::string text;
  std::size_t expected = 0;
  for (std::size_t i = 0; i < 200; ++i) {
    text += kinds[i * 7 % 4];
    expected += units[i * 7 % 4];
    EXPECT_EQ(Utf16Length(text), expected) << text.size();
  }
}

// Every length to three words, a byte of 0x80 or more at each place: short texts are read in
// words of four and long ones end with a word that overlaps the others, and no place is missed.
TEST(Utf8Text, IsAsciiSeesAHighByteAnywhere) {
  for (std::size_t size = 0; size <= 24; ++size) {
    std::string text(size, 'a');
    EXPECT_TRUE(IsAscii(text)) << size;
    for (std::size_t at = 0; at < size; ++at) {
      for (const char high : {'\x80', '\xFF'}) {
        text[at] = high;
        EXPECT_FALSE(IsAscii(text)) << size << " " << at;
      }
      text[at] = '\x7F';
      EXPECT_TRUE(IsAscii(text)) << size << " " << at;
      text[at] = 'a';
    }
  }
}

}  // namespace
}  // namespace kedrow
