// SPDX-License-Identifier: GPL-3.0-or-later
// Expressions of lengths: the grammar's cuts, the kinds, the errors and their places, and a
// text without an operator read as convert reads it.
#include "core/length_expression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/float_store.h"
#include "tests/core/table_rows.h"
#include "tests/printable.h"

namespace kedrow {
namespace {

using test::Cp932;
using test::TargetIndex;

std::string Calc(const char* text, const char* target = "mm", int digits = 0,
                 TRoundMode rule = rmTruncate, TReadingReport* report = nullptr) {
  return Convert(TConversion(TDirection::Calc, TargetIndex(target), digits, rule), Cp932(text),
                 report);
}

struct TRow {
  const char* text;  // UTF-8
  const char* target;
  int digits;
  const char* expected;  // UTF-8
  const char* why;
};

void PrintTo(const TRow& row, std::ostream* os) {
  *os << test::PrintableName(row.text) << " -t " << row.target << " -d " << row.digits;
}

class LengthExpression : public testing::TestWithParam<TRow> {};

TEST_P(LengthExpression, GivesTheExactValueRoundedOnce) {
  const TRow& row = GetParam();
  EXPECT_EQ(Calc(row.text, row.target, row.digits), Cp932(row.expected)) << row.why;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LengthExpression,
    testing::ValuesIn(std::vector<TRow>{
        // The cases a carpenter types.
        {"3間 - 2尺", "mm", 2, "4848.48mm", "a difference, not to-mm's sum"},
        {"5′ 3 1/2″ + 2′ 7/8″", "ft-in-1/16", 0, "7′-4 3/8″", "the blanks inside stay to-mm's"},
        {"(1間 + 3尺) × 2", "shaku", 0, "18尺", ""},
        {"6尺 ÷ 4", "shaku-mo", 0, "1尺 5寸 ", ""},
        {"3間 ÷ 2尺", "mm", 0, "9", "length ÷ length is a plain count"},
        {"3間 - 2尺 + 1/2in", "mm", 2, "4861.18mm", ""},
        // Every operator's forms.
        {"1尺＋1尺", "shaku", 0, "2尺", ""},
        {"3尺－1尺", "shaku", 0, "2尺", ""},
        {"3尺−1尺", "shaku", 0, "2尺", "U+2212 crosses as －"},
        {"3尺ー1尺", "shaku", 0, "2尺", "a kana keyboard's minus"},
        {"1尺*3", "shaku", 0, "3尺", ""},
        {"1尺＊3", "shaku", 0, "3尺", ""},
        {"3×1尺", "shaku", 0, "3尺", "plain × length"},
        {"6尺/4", "shaku", 1, "1.5尺", "'/' after a unit divides"},
        {"6尺／4", "shaku", 1, "1.5尺", ""},
        {"（1尺＋1尺）×2", "shaku", 0, "4尺", ""},
        // Precedence and order.
        {"1 + 2 × 3", "mm", 0, "7", "× before +"},
        {"8 - 2 - 1", "mm", 0, "5", "from the left"},
        {"8 ÷ 2 ÷ 2", "mm", 0, "2", "from the left"},
        {"2 × (3 + 4)", "mm", 0, "14", ""},
        {"((((1尺))))", "shaku", 0, "1尺", ""},
        // Signs.
        {"-1尺 + 3尺", "shaku", 0, "2尺", "a sign at the start"},
        {"3尺 × -2", "shaku", 0, "-6尺", "a sign after an operator"},
        {"3尺 - -1尺", "shaku", 0, "4尺", ""},
        {"-(1尺 + 1尺)", "shaku", 0, "-2尺", "a sign after '(' and before it"},
        {"+1尺 + 1尺", "shaku", 0, "2尺", ""},
        {"1尺 - 2尺", "mm", 0, "-303mm", "a negative length"},
        {"1 - 1.2", "mm", 1, "-0.2", "a negative count"},
        {"1mm - 1.4mm", "mm", 0, "0mm", "zero carries no minus"},
        // The feet-inch separator and the fraction bar.
        {"5′-3 1/2″ + 0", "ft-in-1/16", 0, "5′-3 1/2″", "'-' after ′ before a digit separates"},
        {"5ft-3in - 3in", "ft-in-1/16", 0, "5′-0″", "after ft too"},
        {"5'-3\" + 1\"", "ft-in-1/16", 0, "5′-4″", "ASCII marks"},
        {"5′ -3″", "ft-in-1/16", 0, "4′-9″", "a blank before '-': it subtracts"},
        {"1/2in + 1/2in", "in", 0, "1in", "'/' between digits is a fraction bar"},
        {"1/2尺 × 2", "shaku", 0, "1尺", ""},
        {"1/2 + 0", "mm", 1, "0.5", "a plain fraction is a half, not to-mm's lone 2"},
        {"3 1/2 × 2", "mm", 0, "7", ""},
        {"１／２ｉｎ＋１ｉｎ", "in", 1, "1.5in", "full-width digits and slash"},
        // Mixed kinds.
        {"1尺 + 10", "mm", 2, "313.03mm", "a plain number added to a length is millimetres"},
        {"1000 + 1m", "m", 0, "2m", ""},
        {"10 ÷ 4", "mm", 2, "2.50", "a count divided is a count"},
        {"1m ÷ 1ft", "mm", 3, "3.280", "truncated where the notation rounds"},
        {"1尺 ÷ 3 × 3", "shaku", 0, "1尺", "exact: no third is lost"},
        // The kinds of 間, which to-mm does not know.
        {"1京間", "shaku", 1, "6.5尺", ""},
        {"1中京間 + 1江戸間", "shaku", 1, "12.3尺", ""},
        {"2京間 ÷ 1尺", "mm", 0, "13", ""},
        // Written in the target's unit, rounded once.
        {"10尺 ÷ 3", "mm", 2, "1010.10mm", ""},
        {"1 ÷ 3 + 1 ÷ 3 + 1 ÷ 3", "mm", 9, "1.000000000", "rounded at the end only"},
    }));

// A text without an operator or a parenthesis is convert's, byte for byte, with its report.
TEST(LengthExpression, ATextWithoutOperatorIsConverts) {
  for (const char* text : {"1/2", "-5′-3 1/2″", "5 1/2 in", "1尺5寸", "", "banana", "- -3",
                           "12 furlongs", "5ft-3in", "1,000mm"}) {
    TReadingReport calc, convert;
    const std::string cp932 = Cp932(text);
    for (const char* target : {"mm", "ft-in-1/16", "shaku-mo"}) {
      EXPECT_EQ(
          Convert(TConversion(TDirection::Calc, TargetIndex(target), 2, rmHalfUp), cp932, &calc),
          Convert(TConversion(TDirection::ToTarget, TargetIndex(target), 2, rmHalfUp), cp932,
                  &convert))
          << text;
      EXPECT_EQ(calc.issue, convert.issue) << text;
      EXPECT_EQ(calc.begin, convert.begin) << text;
      EXPECT_EQ(calc.count, convert.count) << text;
    }
  }
}

// An operand's problems are reported at their place in the whole text.
TEST(LengthExpression, ReportsAnOperandsProblemWhereItStands) {
  TReadingReport report;
  const std::string text = Cp932("1尺 + 12 furlongs + 1.2.3mm");
  EXPECT_EQ(Convert(TConversion(TDirection::Calc, 0, 0, rmTruncate), text, &report), "315mm");
  EXPECT_EQ(report.issue, TReadingIssue::NotANumber);
  EXPECT_EQ(text.substr(report.begin, report.size), "1.2.3");
  EXPECT_EQ(report.count, 2);

  EXPECT_EQ(Calc("1尺 + 1 m", "mm", 0, rmTruncate, &report), "304mm");
  EXPECT_EQ(report.issue, TReadingIssue::SpacedUnit);
  EXPECT_EQ(Calc("1尺 + 2", "mm", 0, rmTruncate, &report), "305mm");
  EXPECT_TRUE(report.clean()) << "a plain operand's unit is no problem of the text";
}

struct TErrorRow {
  const char* text;  // UTF-8
  TExpressionFault fault;
  const char* piece;  // UTF-8: the bytes the error names
};

TEST(LengthExpression, AnExpressionWithoutValueSaysWhyAndWhere) {
  const std::vector<TErrorRow> rows = {
      {"1尺 × 2尺", TExpressionFault::LengthTimesLength, "×"},
      {"2 ÷ 1尺", TExpressionFault::PlainByLength, "÷"},
      {"1尺 ÷ (1 - 1)", TExpressionFault::DivisionByZero, "÷"},
      {"1尺 ÷ 0尺", TExpressionFault::DivisionByZero, "÷"},
      {"× 2", TExpressionFault::NoOperandBefore, "×"},
      {"1 + × 2", TExpressionFault::NoOperandBefore, "×"},
      {"1 +", TExpressionFault::NoOperandAfter, "+"},
      {"()", TExpressionFault::NoOperandAfter, "("},
      {"(1 +)", TExpressionFault::NoOperandAfter, "+"},
      {"(1 + 2", TExpressionFault::UnclosedParenthesis, "("},
      {"1 + 2)", TExpressionFault::UnopenedParenthesis, ")"},
      {"2(1)", TExpressionFault::MissingOperator, "("},
      {"(1)2", TExpressionFault::MissingOperator, "2"},
      {"(1)(2)", TExpressionFault::MissingOperator, "("},
      {"/", TExpressionFault::NoOperandBefore, "/"},
      {") ÷", TExpressionFault::NoOperandBefore, ")"},
  };
  for (const TErrorRow& row : rows) {
    const std::string text = Cp932(row.text);
    TExpressionValue value;
    try {
      EvaluateLengthExpression(text, value);
      ADD_FAILURE() << row.text << " has a value";
    } catch (const TExpressionError& error) {
      EXPECT_EQ(error.fault(), row.fault) << row.text;
      EXPECT_EQ(text.substr(error.begin(), error.size()), Cp932(row.piece)) << row.text;
    }
  }
}

// Parentheses as deep as the text goes, with no recursion; numbers that would only grow stop at
// the bound, and the final value decides an overflow.
TEST(LengthExpression, DeepNestingAndLargeValuesHaveDefinedOutcomes) {
  constexpr std::size_t kDepth = 1000000;
  const std::string deep = std::string(kDepth, '(') + "1" + std::string(kDepth, ')') + "+1";
  EXPECT_EQ(Convert(TConversion(TDirection::Calc, 0, 0, rmTruncate), deep), "2");
  EXPECT_THROW(Convert(TConversion(TDirection::Calc, 0, 0, rmTruncate), std::string(kDepth, '(')),
               TExpressionError);

  // 10^300 squared leaves the double range; divided back, it comes home.
  const std::string big = "1" + std::string(300, '0');
  const TConversion mm(TDirection::Calc, 0, 0, rmTruncate);
  EXPECT_THROW(Convert(mm, big + "*" + big), FloatOverflow);
  const std::string divided = Cp932(" ÷ ");
  EXPECT_EQ(Convert(mm, big + "*" + big + divided + big + divided + big), "1");
  // Between two digits '/' is a fraction bar, whatever the numbers.
  EXPECT_EQ(Convert(mm, "(" + big + "/" + big + ")*2"), "2");

  // Each factor adds about 1000 bits; the bound stops the chain long before it costs.
  std::string chain = big;
  for (int i = 0; i < 1000; ++i) chain += "*" + big;
  try {
    Convert(mm, chain);
    ADD_FAILURE() << "no bound";
  } catch (const TExpressionError& error) {
    EXPECT_EQ(error.fault(), TExpressionFault::TooLarge);
  }
}

}  // namespace
}  // namespace kedrow
