// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/conversion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/target_units.h"

#include "text/cp932_best_fit.h"

namespace kedrow {
namespace {

// Each field of the request reaches the converter it chooses.
TEST(Convert, HandsEveryChoiceToItsConverter) {
  const struct {
    TConversion conversion;
    const char* text;    // UTF-8 here, CP932 when converted
    const char* result;  // UTF-8
  } kRows[] = {
      {{TDirection::FromMm, 1, 2, rmTruncate, "."}, "15", "1.50cm"},
      {{TDirection::FromMm, 13, 0, rmHalfUp, "."}, "25.4", "1in"},
      {{TDirection::FromMm, 1, 2, rmHalfUp, ","}, "15", "1,50cm"},
      {{TDirection::FromMm, -1, 2, rmHalfUp, "."}, "15", ""},
      {{TDirection::ToMm, 0, 1, rmHalfUp, ","}, "5′-3 1/2″", "1612,9"},
      {{TDirection::ToMm, 7, 0, rmTruncate, "."}, "1m50cm", "1500"},  // the target is unused
  };
  for (const auto& row : kRows) {
    EXPECT_EQ(Cp932ToUtf8(Convert(row.conversion, Utf8ToCp932(row.text))), row.result)
        << "‹" << row.text << "›";
  }
}

// A request holds only what the lists offer: the edges of each list are taken, and a choice
// beyond them is refused where the request is made, so no converter meets it.
TEST(TConversion, RefusesAChoiceNoListOffers) {
  for (const int rule : {rmTruncate, rmRoundUp, rmHalfUp}) {
    EXPECT_NO_THROW(TConversion(TDirection::FromMm, 0, 0, rule));
    EXPECT_NO_THROW(TConversion(TDirection::ToTarget, kEveryTargetCount - 1, 9, rule));
    EXPECT_NO_THROW(TConversion(TDirection::FromMm, TConversion::kNoTarget, 9, rule));
  }
  const struct {
    int target;
    int digits;
    int rule;
  } kRefused[] = {
      {0, -1, rmTruncate},  // the decimals list with nothing selected is read as 0
      {0, 10, rmTruncate},  // was 1.000000000 from one converter, 1.234567890 from another
      {0, 0, -1},           // the rule list with nothing selected is read as rmTruncate
      {0, 0, 3},           {-2, 0, rmTruncate}, {kEveryTargetCount, 0, rmTruncate},
  };
  for (const auto& row : kRefused) {
    EXPECT_THROW(TConversion(TDirection::FromMm, row.target, row.digits, row.rule),
                 std::invalid_argument)
        << row.target << " " << row.digits << " " << row.rule;
  }
}

}  // namespace
}  // namespace kedrow
