// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/every_notation.h"

#include <gtest/gtest.h>

#include <string>

#include "core/float_store.h"
#include "tests/core/table_rows.h"
#include "text/cp932_best_fit.h"

namespace kedrow {
namespace {

using test::TargetIndex;

// Every target gets what converting into it alone gives, with the request's decimals, rule and
// separator; the reading is reported once, from the first target.
TEST(EveryNotation, EachTargetAsItsOwnConversion) {
  const std::string text = Utf8ToCp932("3間 - 2尺 + 1/2in");
  const TConversion request(TDirection::Calc, 5, 3, rmHalfUp, ",");
  TReadingReport report;
  const TEveryNotation all = ConvertInEveryTarget(request, text, &report);
  ASSERT_EQ(all.results.size(), static_cast<std::size_t>(kEveryNotationTargets));
  EXPECT_FALSE(all.error);
  EXPECT_TRUE(report.clean());
  for (int target = 0; target < kEveryNotationTargets; ++target) {
    const TConversion alone(TDirection::Calc, target, 3, rmHalfUp, ",");
    EXPECT_EQ(all.results[static_cast<std::size_t>(target)].text, Convert(alone, text)) << target;
  }
  EXPECT_EQ(Cp932ToUtf8(all.results[0].text), "4861,185mm");
  EXPECT_EQ(
      Cp932ToUtf8(ConvertInEveryTarget({TDirection::Calc, 0, 0, rmTruncate}, Utf8ToCp932("1尺"))
                      .results[static_cast<std::size_t>(TargetIndex("shaku"))]
                      .text),
      "1尺");
}

TEST(EveryNotation, ReadingInPartIsReportedOnce) {
  TReadingReport report;
  const TEveryNotation all =
      ConvertInEveryTarget({TDirection::ToTarget, 0, 1, rmTruncate}, "5furlongs", &report);
  EXPECT_FALSE(report.clean());
  EXPECT_EQ(all.results[0].text, "5.0mm");  // read as millimetres, in every target
  EXPECT_FALSE(all.results[1].text.empty());
}

// An overflow is one target's; an expression without a value is every target's.
TEST(EveryNotation, OverflowInOneTargetErrorInAll) {
  // 1.7·10^308 mm: a double, but not in micrometres.
  const TEveryNotation big =
      ConvertInEveryTarget({TDirection::FromMm, 0, 0, rmTruncate}, "17" + std::string(307, '0'));
  EXPECT_FALSE(big.error);
  EXPECT_FALSE(big.results[0].overflow);
  EXPECT_FALSE(big.results[0].text.empty());
  const auto& microns = big.results[static_cast<std::size_t>(TargetIndex("um"))];
  EXPECT_TRUE(microns.overflow);
  EXPECT_TRUE(microns.text.empty());

  const TEveryNotation none =
      ConvertInEveryTarget({TDirection::Calc, 0, 0, rmTruncate}, Utf8ToCp932("1尺 × 2尺"));
  ASSERT_TRUE(none.error);
  EXPECT_EQ(none.error->fault(), TExpressionFault::LengthTimesLength);
  EXPECT_EQ(none.error_target, 0);
  for (const TNotationResult& result : none.results) {
    EXPECT_TRUE(result.text.empty());
    EXPECT_FALSE(result.overflow);
  }
}

}  // namespace
}  // namespace kedrow
