// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/line_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kedrow {
namespace {

// Pins how LF, CR LF and a lone CR each end one line. A CR as the last byte is the hard case,
// since an LF may still follow. FindLineBreak leaves it open until the input is over,
// EndOfWholeLines stops before it, and FirstLineBreak, given a whole text, takes it as a break.
TEST(FindLineBreak, EveryKindAndTheEndOfARead) {
  const struct {
    std::string_view bytes;
    bool at_end;
    // A size of 0 means no settled break; `at` is then the open CR's offset, or the length when
    // there is no CR.
    std::size_t at, size;
    const char* why;
  } kRows[] = {
      {"12\n3", false, 2, 1, "LF"},
      {"12\r\n3", false, 2, 2, "CR LF"},
      {"12\r3", false, 2, 1, "a lone CR"},
      {"12\n\r3", false, 2, 1, "LF CR: the LF ends the first line"},
      {"12\r\r\n", false, 2, 1, "CR CR LF: a lone CR first"},
      {"12\r", false, 2, 0, "a CR at the end of a read: an LF may come next"},
      {"12\r", true, 2, 1, "a CR at the end of the input"},
      {"12", true, 2, 0, "no break"},
      {"", true, 0, 0, "nothing"},
      {"abcdefghijklmnopqrstuvwxyz0123\r\n", false, 30, 2, "past the first eight bytes"},
      {"abcdefgh\x8A\x8D\x0B\x0C\x0E\x8Aijklmnop\n", false, 22, 1,
       "bytes next to LF and CR are no breaks"},
  };
  for (const auto& row : kRows) {
    const TFoundBreak found = FindLineBreak(row.bytes, row.at_end);
    EXPECT_EQ(found.at, row.at) << row.why;
    EXPECT_EQ(found.size, row.size) << row.why;
  }
}

// Where -j may end a block: only after a break that no later byte can change.
TEST(EndOfWholeLines, NeverBetweenACrAndItsLf) {
  const struct {
    std::string_view bytes;
    // Bytes up to and including the last settled break, or 0 without one: "1\n2\r" gives 2, as its
    // final CR may be half of a CR LF.
    std::size_t end;
  } kRows[] = {
      {"1\n2", 2}, {"1\r\n2", 3}, {"1\r2", 2}, {"1\n2\r", 2},
      {"\r", 0},   {"12", 0},     {"\r\r", 1}, {"1\r\n", 3},
  };
  for (const auto& row : kRows) {
    EXPECT_EQ(EndOfWholeLines(row.bytes), row.end) << testing::PrintToString(row.bytes);
  }
}

TEST(LongestLineBytes, CountsBetweenLineBreaksOfEveryKind) {
  const struct {
    const char* text;
    // Break bytes don't count, so a text of breaks alone gives 0.
    std::size_t longest;
  } cases[] = {
      {"", 0},         {"abc", 3},        {"ab\r\nc", 2},      {"a\rbcd\n", 3},
      {"\r\n\r\n", 0}, {"a\nbb\nccc", 3}, {"ccc\r\nbb\na", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(LongestLineBytes(c.text), c.longest) << c.text;
}

TEST(LineOfOffset, CountsEveryKindOfLineBreakOnce) {
  EXPECT_EQ(LineOfOffset("a\r\nb\nc\rd", 0), 1u);
  EXPECT_EQ(LineOfOffset("a\r\nb\nc\rd", 2), 1u);  // between CR and LF
  EXPECT_EQ(LineOfOffset("a\r\nb\nc\rd", 3), 2u);
  EXPECT_EQ(LineOfOffset("a\r\nb\nc\rd", 7), 4u);
}

// A selection's pieces end in one line break; the others are inside a line, and "aa" after "a"
// is found where the cutting finds it, not overlapping.
TEST(LineOfOffset, CountsOnlyTheLineBreakGiven) {
  EXPECT_EQ(LineOfOffset("a\nb\r\nc", 6, "\r\n"), 2u);
  EXPECT_EQ(LineOfOffset("a\nb\r\nc", 2, "\r\n"), 1u);
  EXPECT_EQ(LineOfOffset("a\r\nb", 2, "\r\n"), 1u);  // between CR and LF
  EXPECT_EQ(LineOfOffset("a\rb\r\nc", 6, "\r"), 3u);
  EXPECT_EQ(LineOfOffset("aaab", 3, "aa"), 2u);
  EXPECT_EQ(LineOfOffset("aaaab", 4, "aa"), 3u);
  EXPECT_EQ(LineOfOffset("a\nb", 3, ""), 1u);
  EXPECT_EQ(LineOfOffset("a\nb", 99, "\n"), 2u);  // past the end: the last line
}

// The kinds and their bytes, both ways; a text that is no line break is the default, CR LF.
TEST(LineBreakKind, TheBytesOfEachKindAndBack) {
  for (const TLineBreak kind : {TLineBreak::CrLf, TLineBreak::Lf, TLineBreak::Cr}) {
    EXPECT_EQ(LineBreakKind(LineBreakBytes(kind)), kind);
  }
  EXPECT_EQ(LineBreakBytes(TLineBreak::Lf), "\n");
  EXPECT_EQ(LineBreakKind(""), TLineBreak::CrLf);
  EXPECT_EQ(LineBreakKind("\n\r"), TLineBreak::CrLf);
}

TEST(FirstLineBreak, TheFirstOfAWholeText) {
  EXPECT_EQ(FirstLineBreak("a\rb\r\n"), "\r");
  EXPECT_EQ(FirstLineBreak("a\r\nb\n"), "\r\n");
  EXPECT_EQ(FirstLineBreak("a\nb\r"), "\n");
  EXPECT_EQ(FirstLineBreak("ab\r"), "\r");  // the end of the text: a lone CR
  EXPECT_EQ(FirstLineBreak("ab"), "");
  EXPECT_EQ(FirstLineBreak(""), "");
}

}  // namespace
}  // namespace kedrow
