// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/selection_convert.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/float_store.h"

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

}  // namespace
}  // namespace kedrow
