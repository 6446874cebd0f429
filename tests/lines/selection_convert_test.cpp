// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/selection_convert.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "core/float_store.h"
#include "lines/line_crossing.h"

namespace kedrow {
namespace {

// Marks every conversion so the output shows which bytes went through the
// converter; "keep" appends nothing, which keeps the piece.
void Mark(std::string_view piece, std::string& out) {
  if (piece == "keep") return;
  out += '<';
  out += piece;
  out += '>';
}

struct Row {
  const char* name;
  std::string_view selection;
  std::string_view line_break;
  std::string_view text;
  std::size_t line_count;
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

class SelectionTable : public testing::TestWithParam<Row> {};

TEST_P(SelectionTable, CutsCountsAndReassembles) {
  const Row& row = GetParam();
  const TSelectionConversion got = ConvertSelection(row.selection, Mark, row.line_break);
  EXPECT_EQ(got.text, row.text);
  EXPECT_EQ(got.line_count, row.line_count);
}

using namespace std::string_view_literals;
constexpr std::string_view kCrLf = "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Pieces, SelectionTable,
    testing::Values(
        // Whole lines with their final break: the empty piece after it adds nothing.
        Row{"TwoLinesWithFinalBreak", "A\r\nB\r\n", kCrLf, "<A>\r\n<B>\r\n", 3},
        // No final break: the last piece gets one.
        Row{"TwoLinesWithoutFinalBreak", "A\r\nB", kCrLf, "<A>\r\n<B>\r\n", 2},
        Row{"BlankLineIsDropped", "A\r\n\r\nB", kCrLf, "<A>\r\n<B>\r\n", 3},
        Row{"PartOfALine", "A", kCrLf, "<A>\r\n", 1},
        Row{"LoneBreakIsDeleted", "\r\n", kCrLf, "", 2},
        Row{"BlanksAreAPiece", "  ", kCrLf, "<  >\r\n", 1}, Row{"EmptySelection", "", kCrLf, "", 1},
        Row{"LoneCrAndLfStayInside", "A\rB\nC\r\nD", kCrLf, "<A\rB\nC>\r\n<D>\r\n", 2},
        // The pair is found after a CR that starts no pair, and an LF after a pair
        // starts the next piece.
        Row{"CrBeforePairLfAfterPair", "\r\r\n\n", kCrLf, "<\r>\r\n<\n>\r\n", 2},
        Row{"EmptyConversionKeepsThePiece", "keep\r\nA\r\nkeep", kCrLf, "keep\r\n<A>\r\nkeep\r\n",
            3},
        Row{"TwoByteCharactersPassWhole", "\x81\x40mm\r\n\x8E\xDA", kCrLf,
            "<\x81\x40mm>\r\n<\x8E\xDA>\r\n", 2},
        // An editor with LF or CR line breaks: its lines are the pieces, and the
        // output keeps its line break.
        Row{"LfEditor", "A\nB\n", "\n", "<A>\n<B>\n", 3},
        Row{"LfEditorBlankLine", "A\n\nB", "\n", "<A>\n<B>\n", 3},
        Row{"LfEditorKeepsCrInPiece", "A\r\nB", "\n", "<A\r>\n<B>\n", 2},
        Row{"CrEditor", "A\rB", "\r", "<A>\r<B>\r", 2},
        Row{"NoLineBreakIsOnePiece", "A\r\nB", "", "<A\r\nB>", 1}));

TEST(ConvertSelection, ConvertsEachNonEmptyPieceOnceInOrder) {
  std::vector<std::string> seen;
  // Each converter appends behind the results before it, line breaks included.
  std::vector<std::string> before;
  const TSelectionConversion got =
      ConvertSelection("1\r\n\r\n2\r\n3", [&](std::string_view piece, std::string& out) {
        seen.emplace_back(piece);
        before.push_back(out);
        out += 'x';
      });
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(before, (std::vector<std::string>{"", "x\r\n", "x\r\nx\r\n"}));
  EXPECT_EQ(got.text, "x\r\nx\r\nx\r\n");
}

TEST(ConvertSelection, FailureAbandonsTheRunAtThatPiece) {
  std::vector<std::string> seen;
  const auto overflow_on_x = [&](std::string_view piece, std::string& out) {
    seen.emplace_back(piece);
    if (piece == "X") throw FloatOverflow();
    out += "ok";
  };
  EXPECT_THROW(ConvertSelection("1\r\nX\r\n2", overflow_on_x), FloatOverflow);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "X"}));
}

// Everything of the contract two runs must agree on.
void ExpectSameConversion(const TSelectionConversion& got, const TSelectionConversion& expected,
                          int jobs) {
  EXPECT_EQ(got.text, expected.text) << jobs;
  EXPECT_EQ(got.line_count, expected.line_count) << jobs;
  EXPECT_EQ(got.last.data(), expected.last.data()) << jobs;
  EXPECT_EQ(got.last, expected.last) << jobs;
  EXPECT_EQ(got.LastResult(), expected.LastResult()) << jobs;
  EXPECT_EQ(got.last_report.count, expected.last_report.count) << jobs;
  EXPECT_EQ(got.ascii, expected.ascii) << jobs;
  EXPECT_EQ(got.overflow, expected.overflow) << jobs;
  EXPECT_EQ(got.overflowing.data(), expected.overflowing.data()) << jobs;
  EXPECT_EQ(got.overflow_line, expected.overflow_line) << jobs;
  EXPECT_EQ(got.misread, expected.misread) << jobs;
  EXPECT_EQ(got.first_misread.data(), expected.first_misread.data()) << jobs;
  EXPECT_EQ(got.first_misread_line, expected.first_misread_line) << jobs;
  EXPECT_EQ(got.first_misread_cp932, expected.first_misread_cp932) << jobs;
  EXPECT_EQ(got.first_misread_report.begin, expected.first_misread_report.begin) << jobs;
}

// A selection of about a megabyte, cut into parts on several threads, against the same
// conversion one piece after another: every byte, the count, the last piece, the ASCII flag.
// Its lines hold what parts must not change: empty lines, the other line breaks inside a
// piece, text CP932 cannot hold, and lengths, units and Japanese text in both directions.
TEST(ConvertSelectionInParallel, WritesWhatOnePieceAfterAnotherWrites) {
  const std::string_view lines[] = {
      "1234.5", "",     "12,5 mm", "5\u00BDin",         "1\u4E08 2\u5C3A",
      "0.0005", "a\rb", "3\n4",    "99999999999999999", "\u00B5m"};
  for (const std::string_view line_break : {"\r\n", "\n", "\r"}) {
    std::string selection;
    for (int i = 0; selection.size() < (std::size_t{1} << 20); ++i) {
      selection += lines[static_cast<std::size_t>(i) % std::size(lines)];
      selection += line_break;
    }
    selection += "7";  // a last piece without a break
    for (const TConversion& conversion : {TConversion{TDirection::FromMm, 43, 2, rmHalfUp},
                                          TConversion{TDirection::ToMm, 0, 1, rmRoundUp}}) {
      TLineCrossing one(conversion);
      const TSelectionConversion expected = ConvertSelection(
          selection, [&one](std::string_view piece, std::string& out) { one.Append(piece, out); },
          line_break);
      const TSelectionConversion whole = ConvertSelectedLines(selection, conversion, line_break);
      EXPECT_EQ(whole.text, expected.text);
      EXPECT_EQ(whole.misread, one.misread());
      EXPECT_EQ(whole.first_misread.data(), one.first_misread().data());
      std::string seven;
      TLineCrossing(conversion).Append("7", seven);
      EXPECT_EQ(whole.LastResult(), seven);
      EXPECT_FALSE(whole.ascii);
      for (const int jobs : {1, 2, 3, 8}) {
        const TSelectionConversion parallel =
            ConvertSelectionInParallel(selection, conversion, line_break, jobs);
        EXPECT_EQ(parallel.last, "7") << jobs;
        ExpectSameConversion(parallel, whole, jobs);
      }
    }
  }
}

// Lines read only in part in the later parts only: each counted once, the first one named, as a
// view of the selection, with its line number, its CP932 form and its report.
TEST(ConvertSelectionInParallel, CountsTheLinesReadInPartAndKeepsTheFirst) {
  std::string selection;
  std::size_t lines = 0;
  while (selection.size() < (std::size_t{1} << 20)) {
    selection += "1m\r\n";
    ++lines;
  }
  const std::size_t first = selection.size();
  selection += "1 \u5C3A\r\n2m\r\n";  // a unit after a space: read as millimetres
  while (selection.size() < (std::size_t{2} << 20)) selection += "2m\r\n";
  selection += "1\u9593\u534A";  // 1間半: no unit, read as 1 mm
  const TConversion conversion(TDirection::ToMm, 0, 0, rmTruncate);
  const TSelectionConversion whole = ConvertSelectedLines(selection, conversion, "\r\n");
  EXPECT_EQ(whole.misread, 2u);
  EXPECT_EQ(whole.first_misread.data(), selection.data() + first);
  EXPECT_EQ(whole.first_misread, "1 \u5C3A");
  EXPECT_EQ(whole.first_misread_line, lines + 1);
  EXPECT_EQ(whole.first_misread_cp932, "1 \x8E\xDA");
  EXPECT_EQ(whole.first_misread_report.issue, TReadingIssue::SpacedUnit);
  EXPECT_EQ(whole.first_misread_report.begin, 1u);
  EXPECT_EQ(whole.last_report.issue, TReadingIssue::UnknownUnit);  // 間半, the last line
  for (const int jobs : {1, 4}) {
    ExpectSameConversion(ConvertSelectionInParallel(selection, conversion, "\r\n", jobs), whole,
                         jobs);
  }
  EXPECT_EQ(ConvertSelectionInParallel("1m\r\n5", conversion, "\r\n", 4).misread, 0u);
}

// A line break of another kind stays inside its piece, so it starts no line of its own.
TEST(ConvertSelectedLines, NumbersLinesByThePiecesOwnLineBreak) {
  const TConversion conversion(TDirection::ToMm, 0, 0, rmTruncate);
  const std::string huge = "1" + std::string(320, '0') + "m";
  const std::string selection = "5\n6\r\n\r\n" + huge + "\r\n3m";
  const TSelectionConversion result = ConvertSelectedLines(selection, conversion, "\r\n");
  EXPECT_EQ(result.misread, 1u);  // "5\n6", the LF not read
  EXPECT_EQ(result.first_misread_line, 1u);
  EXPECT_TRUE(result.overflow);
  EXPECT_EQ(result.overflow_line, 3u);
  EXPECT_EQ(result.last, "5\n6");
  EXPECT_FALSE(result.last_report.clean());
  const TSelectionConversion clean = ConvertSelectedLines("1m\r\n3m", conversion, "\r\n");
  EXPECT_EQ(clean.LastResult(), "3000");
  EXPECT_TRUE(clean.last_report.clean());
}

// The run stops at the first piece that overflows, wherever it is, and says which it was, on
// which line, and what the piece before it gave; a piece without a result keeps no result.
TEST(ConvertSelectionInParallel, AnOverflowStopsTheRunAndNamesThePiece) {
  const TConversion conversion;  // millimetres
  const std::string huge = "1" + std::string(320, '0');
  struct Case {
    std::string selection;
    std::size_t line;
    std::string_view previous;
    std::string_view previous_result;
  };
  std::string large;
  std::size_t large_lines = 0;
  while (large.size() < (std::size_t{1} << 20)) {
    large += "12.5\r\n";
    ++large_lines;
  }
  const Case cases[] = {
      {huge, 1, "", ""},
      {"5\r\n\r\n" + huge + "\r\n7", 3, "5", "5mm"},
      {large + huge + "\r\n1\r\n" + huge, large_lines + 1, "12.5", "12mm"},  // the last part
      {huge + "\r\n" + large, 1, "", ""},  // the first part; the later ones fail no more
  };
  for (const Case& c : cases) {
    const TSelectionConversion whole = ConvertSelectedLines(c.selection, conversion, "\r\n");
    EXPECT_TRUE(whole.overflow) << c.line;
    EXPECT_EQ(whole.overflowing, huge) << c.line;
    EXPECT_EQ(whole.overflow_line, c.line);
    EXPECT_EQ(whole.last, c.previous) << c.line;
    EXPECT_EQ(whole.LastResult(), c.previous_result) << c.line;
    for (const int jobs : {1, 4}) {
      ExpectSameConversion(ConvertSelectionInParallel(c.selection, conversion, "\r\n", jobs), whole,
                           jobs);
    }
  }
  // A small selection, one part, all ASCII.
  const TSelectionConversion small =
      ConvertSelectionInParallel("1\r\n\r\n2", conversion, "\r\n", 4);
  EXPECT_EQ(small.text, "1mm\r\n2mm\r\n");
  EXPECT_EQ(small.line_count, 3u);
  EXPECT_FALSE(small.overflow);
  EXPECT_TRUE(small.ascii);
}

}  // namespace
}  // namespace kedrow
