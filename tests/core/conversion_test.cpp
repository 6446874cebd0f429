// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/conversion.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace kedrow
