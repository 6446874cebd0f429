// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suffix_factor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/core/table_rows.h"

namespace kedrow {
namespace {

__extension__ typedef unsigned __int128 UInt128;

// The sign of mid * q - p, exactly: mid = m * 2^k with a 64-bit m, and both sides
// are compared as 128-bit integers (every size here is below 2^50, so k < 0, and
// both sides stay below 2^100).
int CompareScaled(long double mid, std::uint64_t p, std::uint64_t q) {
  int e = 0;
  const long double fraction = std::frexp(mid, &e);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const int k = e - 64;
  UInt128 lhs = static_cast<UInt128>(m) * q;
  UInt128 rhs = p;
  if (k >= 0) {
    lhs <<= k;
  } else {
    rhs <<= -k;
  }
  return (lhs > rhs) - (lhs < rhs);
}

// True when f is the double nearest to p/q: p/q lies strictly between the midpoints
// from f to its two neighbours. Each midpoint is exact in extended (at most 54
// significant bits), so nothing rounds on the way.
bool IsNearestDouble(double f, std::uint64_t p, std::uint64_t q) {
  const double inf = std::numeric_limits<double>::infinity();
  const long double lo = (static_cast<long double>(std::nextafter(f, 0.0)) + f) / 2;
  const long double hi = (static_cast<long double>(f) + std::nextafter(f, inf)) / 2;
  return CompareScaled(lo, p, q) < 0 && CompareScaled(hi, p, q) > 0;
}

// Every accepted text as its CP932 bytes, entry by entry, with the exact size p/q in
// millimetres. Written out from the bytes of the unit list, not from the code.
struct TEntry {
  std::vector<std::string> texts;
  std::uint64_t p, q;
};
const std::vector<TEntry> kEntries = {
    {{"mm", "\x87\x6F", "\x82\x8D\x82\x8D", "MM", "\x82\x6C\x82\x6C"}, 1, 1},
    {{"cm", "\x87\x70", "\x82\x83\x82\x8D", "CM", "\x82\x62\x82\x6C"}, 10, 1},
    {{"dm", "\x82\x84\x82\x8D", "DM", "\x82\x63\x82\x6C"}, 100, 1},
    {{"m", "\x82\x8D"}, 1000, 1},
    {{"km", "\x87\x71", "\x82\x8B\x82\x8D", "Km", "KM", "\x82\x6A\x82\x8D", "\x82\x6A\x82\x6C"},
     1000000,
     1},
    {{"Mm", "\x82\x6C\x82\x8D"}, 1000000000, 1},
    {{"Gm", "\x82\x66\x82\x8D"}, 1000000000000, 1},
    {{"Tm", "\x82\x73\x82\x8D"}, 1000000000000000, 1},
    {{"\x83\xCA", "\x83\xCA\x6D", "\x83\xCA\x82\x8D"}, 1, 1000},
    {{"nm", "\x82\x8E\x82\x8D", "NM", "\x82\x6D\x82\x6C", "\x83\xCA\x83\xCA", "\x6D\x83\xCA",
      "\x82\x8D\x83\xCA"},
     1,
     1000000},
    {{"pm", "\x82\x90\x82\x8D", "PM", "\x82\x6F\x82\x6C"}, 1, 1000000000},
    {{"\x81\xF0"}, 1, 10000000},
    {{"M", "\x82\x6C"}, 1852000, 1},
    {{"in", "inch", "IN", "INCH", "\x82\x89\x82\x8E", "\x82\x89\x82\x8E\x82\x83\x82\x88",
      "\x82\x68\x82\x6D", "\x82\x68\x82\x6D\x82\x62\x82\x67", "\x81\x8D"},
     254,
     10},
    {{"ft", "FT", "\x82\x86\x82\x94", "\x82\x65\x82\x73", "\x81\x8C"}, 3048, 10},
    {{"yd", "YD", "\x82\x99\x82\x84", "\x82\x78\x82\x63"}, 9144, 10},
    {{"rd", "RD", "\x82\x92\x82\x84", "\x82\x71\x82\x63"}, 50292, 10},
    {{"ch", "CH", "\x82\x83\x82\x88", "\x82\x62\x82\x67"}, 201168, 10},
    {{"fur", "FUR", "\x82\x86\x82\x95\x82\x92", "\x82\x65\x82\x74\x82\x71"}, 201168, 1},
    {{"mi", "MI", "\x82\x8D\x82\x89", "\x82\x6C\x82\x68"}, 1609344, 1},
    {{"\x8E\xDA"}, 10000, 33},     // 尺
    {{"\x90\xA1"}, 1000, 33},      // 寸
    {{"\x95\xAA"}, 100, 33},       // 分
    {{"\x97\xD0"}, 10, 33},        // 厘
    {{"\x96\xD1"}, 1, 33},         // 毛
    {{"\x8F\xE4"}, 100000, 33},    // 丈
    {{"\x8A\xD4"}, 20000, 11},     // 間 = 6 尺
    {{"\x92\xAC"}, 1200000, 11},   // 町 = 60 間
    {{"\x97\xA2"}, 43200000, 11},  // 里 = 36 町
};

TEST(SuffixFactor, EveryAcceptedTextGivesTheDoubleNearestItsExactSize) {
  std::size_t texts = 0;
  for (const TEntry& entry : kEntries) {
    for (const std::string& text : entry.texts) {
      ++texts;
      const double f = SuffixFactor(text);
      EXPECT_TRUE(IsNearestDouble(f, entry.p, entry.q))
          << "text " << testing::PrintToString(text) << " gave " << f
          << ", not the double nearest to " << entry.p << "/" << entry.q;
      EXPECT_EQ(LookUpSuffixKey(SuffixKey(text), text.size()).mm, f)
          << "text " << testing::PrintToString(text) << " by its key";
    }
  }
  EXPECT_EQ(kEntries.size(), 29u);
  EXPECT_EQ(texts, 89u);
}

// The check itself must tell the nearest double from its neighbours.
TEST(SuffixFactor, NearestDoubleCheckRejectsANeighbour) {
  const double shaku = SuffixFactor("\x8E\xDA");
  EXPECT_FALSE(IsNearestDouble(std::nextafter(shaku, 0.0), 10000, 33));
  EXPECT_FALSE(IsNearestDouble(std::nextafter(shaku, 1e9), 10000, 33));
  EXPECT_TRUE(IsNearestDouble(0.1, 1, 10));
  EXPECT_FALSE(IsNearestDouble(std::nextafter(0.1, 1.0), 1, 10));
  EXPECT_EQ(SuffixFactor("\x8E\xDA"), 303.030303030303);  // the shortest text of that double
}

// Texts a reader might expect to be accepted, or to mean something else.
TEST(SuffixFactor, NoFoldingOfCaseWidthOrSpaces) {
  const struct {
    const char* why;
    std::string text;
    double mm;
  } kRows[] = {
      {"MM is millimetres, not megametres", "MM", 1},
      {"full-width MM too", "\x82\x6C\x82\x6C", 1},
      {"Mm is the megametre", "Mm", 1e9},
      {"M is the nautical mile", "M", 1852000},
      {"full-width M too", "\x82\x6C", 1852000},
      {"m is the metre", "m", 1000},
      {"NM is the nanometre", "NM", 1e-6},
      {"PM is the picometre", "PM", 1e-9},
      {"mu mu is the nanometre, not the picometre", "\x83\xCA\x83\xCA", 1e-6},
      {"mu alone is the micrometre", "\x83\xCA", 1e-3},
      {"double prime is the inch", "\x81\x8D", 25.4},
      {"prime is the foot", "\x81\x8C", 304.8},
      {"ASCII apostrophe is no unit here", "'", 1},
      {"ASCII quotation mark is no unit here", "\"", 1},
      {"the empty text", "", 1},
      {"space in front", " in", 1},
      {"space behind", "in ", 1},
      {"full-width space in front", "\x81\x40in", 1},
      {"mixed case", "Inch", 1},
      {"mixed case", "Cm", 1},
      {"mixed case", "Ft", 1},
      {"mixed case", "kM", 1},
      {"a prefix of an accepted text", "\x82\x89\x82\x8E\x82\x83", 1},
      {"an accepted text twice, longer than any", "inchinch", 1},
      {"a lone lead byte", "\x82", 1},
      {"an accepted text with a NUL behind it", std::string("in\0", 3), 1},
  };
  for (const auto& row : kRows) {
    EXPECT_EQ(SuffixFactor(row.text), row.mm) << row.why;
    // By its key, a text of up to the longest length is found as by its bytes.
    if (row.text.size() <= kLongestSuffix) {
      const TSuffixLookup by_key = LookUpSuffixKey(SuffixKey(row.text), row.text.size());
      EXPECT_EQ(by_key.mm, row.mm) << row.why;
      EXPECT_EQ(by_key.known, LookUpSuffix(row.text).known) << row.why;
    }
  }
}

}  // namespace
}  // namespace kedrow

namespace kedrow {
namespace {

// The kinds of 間 are units of convert and calc alone: to-mm's table does not hold them.
TEST(SuffixFactor, TheKindsOfKenAreKnownBeyondTheWindowOnly) {
  struct Row {
    const char* text;  // UTF-8
    TExactSize size;
  };
  for (const Row& row : {Row{"京間", {65000, 33}}, Row{"中京間", {63000, 33}},
                         Row{"江戸間", {20000, 11}}, Row{"間", {20000, 11}}}) {
    const std::string cp932 = test::Cp932(row.text);
    const TSuffixLookup beyond = LookUpSuffixBeyondWindow(cp932);
    EXPECT_TRUE(beyond.known) << row.text;
    EXPECT_EQ(beyond.size.numerator * row.size.denominator,
              row.size.numerator * beyond.size.denominator)
        << row.text;
    EXPECT_EQ(beyond.mm, row.size.Nearest()) << row.text;
    EXPECT_EQ(LookUpSuffix(cp932).known, std::string_view(row.text) == "間") << row.text;
  }
  EXPECT_FALSE(LookUpSuffixBeyondWindow(test::Cp932("大間")).known);
}

}  // namespace
}  // namespace kedrow
