// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/range_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/table_rows.h"
#include "text/cp932_best_fit.h"

namespace kedrow {
namespace {

using test::TargetIndex;

// EXPECT_TRUE records a failure without stopping, so a refused text fails the test under its own
// name and the caller goes on with a default TExact instead of reading an empty optional.
TExact Mm(const std::string& utf8) {
  const auto mm = ExactTableArgument(utf8, TLineEncoding::Utf8);
  EXPECT_TRUE(mm) << utf8;
  return mm.value_or(TExact());
}

// The arguments are read as calc reads a line, and only a clean value is taken.
TEST(RangeTable, ArgumentsAreCleanLengthsOrExpressions) {
  EXPECT_TRUE(Mm("1尺") == TExact::Fraction(10000, 33));
  // 3間 is 18尺, so 16尺 are left: 16 × 10000/33 mm, compared as a fraction with no rounding.
  EXPECT_TRUE(Mm("3間 - 2尺") == TExact::Fraction(160000, 33));
  EXPECT_TRUE(Mm("½in") == TExact::Fraction(127, 10));
  EXPECT_TRUE(Mm("三尺") == TExact::Fraction(10000, 11));
  EXPECT_TRUE(*ExactTableArgument(Utf8ToCp932("1尺"), TLineEncoding::Cp932) == Mm("1尺"));
  // Being readable in part is not enough: "5furlongs" has a number in front and is still refused.
  for (const char* unclean : {"abc", "5furlongs", "1尺 × 2尺", "1 ÷ 0", "(1", "Ω1mm", "1e3mm"}) {
    EXPECT_FALSE(ExactTableArgument(unclean, TLineEncoding::Utf8)) << unclean;
  }
}

struct TRangeRow {
  const char* from;
  const char* to;
  const char* step;
  TTableFault fault;
  long rows;
};

TEST(RangeTable, RowsAreCountedExactly) {
  // Both ends count: from 1尺 to 1丈, which is 10尺, there are 9 steps and so 10 rows. 100000 rows
  // still pass and one more is a fault; every fault leaves 0 rows.
  const TRangeRow rows[] = {
      {"1尺", "1丈", "1尺", TTableFault::None, 10},
      // 1/3 mm three times is 1 mm exactly; doubles would stop a row short.
      {"0", "1", "1 ÷ 3", TTableFault::None, 4},
      {"0", "0.3", "0.1", TTableFault::None, 4},
      {"5", "5", "1", TTableFault::None, 1},
      {"0", "99999", "1", TTableFault::None, 100000},
      {"0", "100000", "1", TTableFault::TooManyRows, 0},
      {"0", "1", "0.000000001mm", TTableFault::TooManyRows, 0},
      {"0", "", "1", TTableFault::None, 1},  // an empty text is 0, as calc reads it
      {"0", "1 × 10000000000000000000000", "1 ÷ 10000000000000000000000", TTableFault::TooManyRows,
       0},
      {"0", "1", "0", TTableFault::StepNotPositive, 0},
      {"0", "1", "-1", TTableFault::StepNotPositive, 0},
      {"1", "0", "1", TTableFault::ToBeforeFrom, 0},
  };
  for (const TRangeRow& row : rows) {
    // A new range for each case, so a count left by the case before cannot pass for this one's.
    TTableRange range;
    EXPECT_EQ(MakeTableRange(Mm(row.from), Mm(row.to), Mm(row.step), range), row.fault)
        << row.from << " " << row.to << " " << row.step;
    EXPECT_EQ(range.rows, row.rows) << row.from << " " << row.to << " " << row.step;
  }
}

TEST(RangeTable, FieldsInTwoNotations) {
  TTableRange range;
  ASSERT_EQ(MakeTableRange(Mm("1尺"), Mm("1丈"), Mm("1尺"), range), TTableFault::None);
  const TConversion mm(TDirection::ToTarget, 0, 1, rmTruncate);
  const TConversion shaku(TDirection::ToTarget, TargetIndex("shaku-mo"), 0, rmTruncate);
  std::vector<std::string> rows;
  ForEachTableRow(range, [&](long k, const TExact& value) {
    // Comparing k with the rows collected so far checks that the calls count up from 0 without a
    // gap.
    EXPECT_EQ(k, static_cast<long>(rows.size()));
    std::string row;
    EXPECT_TRUE(AppendTableField(row, mm, value, TLineEncoding::Utf8));
    row += '\t';
    EXPECT_TRUE(AppendTableField(row, shaku, value, TLineEncoding::Utf8));
    rows.push_back(row);
  });
  ASSERT_EQ(rows.size(), 10u);
  // 10000/33 is 303.03…, cut to one decimal; the last row's 100000/33 gives 3030.3. The compound
  // keeps its trailing space, and 10尺 is not carried over into 丈.
  EXPECT_EQ(rows[0], "303.0mm\t1尺 ");
  EXPECT_EQ(rows[9], "3030.3mm\t10尺 ");

  std::string cp932;
  EXPECT_TRUE(AppendTableField(cp932, shaku, Mm("1尺"), TLineEncoding::Cp932));
  EXPECT_EQ(cp932, Utf8ToCp932("1尺 "));
  // 1.7·10^308 mm fits a double, but a thousand times that in micrometres does not. The field then
  // returns false and must leave the text already in the row untouched.
  std::string out = "kept";
  EXPECT_FALSE(AppendTableField(out,
                                TConversion(TDirection::ToTarget, TargetIndex("um"), 0, rmTruncate),
                                Mm("17" + std::string(307, '0')), TLineEncoding::Utf8));
  EXPECT_EQ(out, "kept");
}

}  // namespace
}  // namespace kedrow
