// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cp932_best_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kedrow {
namespace {

struct TCodecCase {
  const char* name;
  std::string_view utf8;
  std::string_view cp932;
};

// Characters whose CP932 bytes decode back to the same UTF-8: the labels of the
// target list and the characters the quantity reader maps.
const TCodecCase kRoundTrips[] = {
    {"ascii", "1234.5mm", "1234.5mm"},
    {"full-width space label", "\u3000cm",
     "\x81\x40"
     "cm"},
    {"micrometre label", "\u03BCm",
     "\x83\xCA"
     "m"},
    {"angstrom label", "\u212B", "\x81\xF0"},
    {"nautical mile label", "\uFF2D", "\x82\x6C"},
    {"prime and double prime",
     "\u2032-\u2033"
     "1/16",
     "\x81\x8C-\x81\x8D"
     "1/16"},
    {"shaku down to mo", "\u5C3A\u5BF8\u5206\u5398\u6BDB",
     "\x8E\xDA\x90\xA1\x95\xAA\x97\xD0\x96\xD1"},
    {"full-width minus and digits", "\uFF0D\uFF15", "\x81\x7C\x82\x54"},
    {"half-width katakana", "\uFF71", "\xB1"},
    {"backslash and tilde stay ASCII", "\\~", "\\~"},
    {"control bytes pass", std::string_view("\x00\x1A\x7F", 3),
     std::string_view("\x00\x1A\x7F", 3)},
};

TEST(Cp932Test, RoundTripsThroughBothDirections) {
  for (const auto& c : kRoundTrips) {
    bool lossy = false;
    EXPECT_EQ(Utf8ToCp932(c.utf8, &lossy), c.cp932) << c.name;
    EXPECT_FALSE(lossy) << c.name;
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.name;
  }
}

// What a Linux keyboard or a UTF-8 document gives, read as the CP932 character
// a Windows user means.
TEST(Cp932Test, EncodesBestFits) {
  const TCodecCase cases[] = {
      {"micro sign", "5\u00B5m",
       "5\x83\xCA"
       "m"},
      {"latin A with ring", "\u00C5", "\x81\xF0"},
      {"minus sign", "\u22125mm",
       "\x81\x7C"
       "5mm"},
      {"wave dash", "\u301C", "\x81\x60"},
      {"yen sign", "\u00A5", "\\"},
      {"overline", "\u203E", "~"},
      {"em dash", "\u2014", "\x81\x5C"},
      {"double vertical line", "\u2016", "\x81\x61"},
      {"broken bar", "\u00A6", "\xFA\x55"},
      {"cent pound not", "\u00A2\u00A3\u00AC", "\x81\x91\x81\x92\x81\xCA"},
      {"no-break space", "5\u00A01/2in", "5 1/2in"},
  };
  for (const auto& c : cases) {
    bool lossy = false;
    EXPECT_EQ(Utf8ToCp932(c.utf8, &lossy), c.cp932) << c.name;
    EXPECT_FALSE(lossy) << c.name;
  }
}

TEST(Cp932Test, ReplacesWhatCp932CannotHoldWithQuestionMark) {
  const TCodecCase cases[] = {
      {"vulgar fraction", "5\u00BDin", "5?in"},
      {"emoji, four bytes", "1\U0001F600m", "1?m"},
      {"accented letter", "caf\u00E9", "caf?"},
      {"stray continuation byte",
       "1\x80"
       "2",
       "1?2"},
      {"truncated sequence at the end", "12\xE3\x81", "12?"},
      {"truncated sequence before ASCII",
       "\xE3\x81"
       "5",
       "?5"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"surrogate half", "\xED\xA0\x80", "???"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
      // A flag: the black flag is '?', and the tag characters that name the country only
      // qualify it, so they leave nothing behind.
      {"tag sequence", "1\U0001F3F4\U000E0067\U000E0062\U000E007Fm", "1?m"},
  };
  for (const auto& c : cases) {
    bool lossy = false;
    EXPECT_EQ(Utf8ToCp932(c.utf8, &lossy), c.cp932) << c.name;
    EXPECT_TRUE(lossy) << c.name;
    // In place the '?' may land on the bytes it replaces: it must not change how they read.
    std::string text(c.utf8);
    bool in_place_lossy = false;
    text.resize(Utf8ToCp932InPlace(text.data(), text.size(), &in_place_lossy));
    EXPECT_EQ(text, c.cp932) << c.name << " in place";
    EXPECT_TRUE(in_place_lossy) << c.name << " in place";
  }
  // Without a flag to set, the replacement still happens.
  EXPECT_EQ(Utf8ToCp932("\u00BD"), "?");
}

TEST(Cp932Test, TurnsAnAppendedTailIntoUtf8WhereItStands) {
  std::string scratch;
  std::string text = "\u5C3A: 1\x8E\xDA 2\x90\xA1";  // UTF-8 before, CP932 after
  EXPECT_FALSE(Cp932TailToUtf8(text, 6, scratch));
  EXPECT_EQ(text, "\u5C3A: 1\u5C3A 2\u5BF8");
  text += "3.5mm";
  EXPECT_TRUE(Cp932TailToUtf8(text, text.size() - 5, scratch));
  EXPECT_EQ(text, "\u5C3A: 1\u5C3A 2\u5BF83.5mm");
  // A tail crosses through a buffer on the stack up to 128 bytes and through `scratch` beyond,
  // ASCII a word at a time where eight bytes are left: runs of every length up to ten between
  // the characters give what Cp932ToUtf8 gives, undefined bytes and their replacement too.
  for (const std::size_t pairs : {1u, 2u, 5u, 42u, 63u, 64u, 65u, 400u}) {
    for (const std::size_t ascii : {0u, 1u, 3u}) {
      std::string tail, expected = "head";
      for (std::size_t i = 0; i < pairs; ++i) {
        const bool undefined = i % 7 == 3;
        tail += undefined ? "\x80\xFF" : "\x8E\xDA";
        expected += undefined ? "\uFFFD\uFFFD" : "\u5C3A";
        const std::string run((i * ascii) % 11, 'a');
        tail += run;
        expected += run;
      }
      std::string long_text = "head" + tail;
      EXPECT_FALSE(Cp932TailToUtf8(long_text, 4, scratch)) << pairs << " " << ascii;
      EXPECT_EQ(long_text, expected) << pairs << " " << ascii;
    }
  }
}

TEST(Cp932Test, DecodesUndefinedBytesAsReplacementCharacter) {
  const TCodecCase cases[] = {
      {"lone lead byte at the end", "7\uFFFD", "7\x81"},
      {"bytes CP932 leaves undefined", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", "\x80\xA0\xFD\xFE\xFF"},
      // The space after a bad lead byte is a separator to the reader: keep it.
      {"lead byte before ASCII", "\uFFFD 5", "\x81 5"},
      {"lead byte with an unassigned trail",
       "\uFFFD"
       "1",
       "\x85\x9F"
       "1"},
      {"user-defined area", "\uE000", "\xF0\x40"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.name;
}

// Every byte pair decodes without a crash and into valid UTF-8 of bounded size,
// and what decodes to a character encodes back to a pair that decodes the same.
TEST(Cp932Test, EveryBytePairDecodesAndReencodesStably) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string pair{static_cast<char>(a), static_cast<char>(b)};
      const std::string utf8 = Cp932ToUtf8(pair);
      ASSERT_LE(utf8.size(), 6u) << a << " " << b;
      if (utf8.find("\uFFFD") != std::string::npos) continue;
      bool lossy = false;
      const std::string again = Utf8ToCp932(utf8, &lossy);
      ASSERT_FALSE(lossy) << a << " " << b;
      ASSERT_EQ(Cp932ToUtf8(again), utf8) << a << " " << b;
    }
  }
}

TEST(Cp932Test, LongTextsConvertWhole) {
  std::string utf8;
  std::string cp932;
  for (int i = 0; i < 100000; ++i) {
    utf8 += "1\u5C3A\u00B5";
    cp932 += "1\x8E\xDA\x83\xCA";
  }
  EXPECT_EQ(Utf8ToCp932(utf8), cp932);
  std::string decoded = utf8;
  for (std::size_t p = 0; (p = decoded.find("\u00B5", p)) != std::string::npos;) {
    decoded.replace(p, 2, "\u03BC");
  }
  EXPECT_EQ(Cp932ToUtf8(cp932), decoded);
}

}  // namespace
}  // namespace kedrow
