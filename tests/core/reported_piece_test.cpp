// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reported_piece.h"

#include <gtest/gtest.h>

#include <string>

#include "core/quantity_text.h"
#include "core/reading_report.h"
#include "text/cp932_best_fit.h"

namespace kedrow {
namespace {

TEST(WithoutLeadingBlanks, DropsSpacesAndFullWidthSpacesOnly) {
  EXPECT_EQ(WithoutLeadingBlanks(" m"), "m");
  EXPECT_EQ(WithoutLeadingBlanks("\x81\x40 \x81\x40in"), "in");
  EXPECT_EQ(WithoutLeadingBlanks("\tm"), "\tm");              // a tab is what made the unit unknown
  EXPECT_EQ(WithoutLeadingBlanks("m  "), "m  ");              // blanks after it stay
  EXPECT_EQ(WithoutLeadingBlanks("\x81\x41m"), "\x81\x41m");  // 、 is no blank
  EXPECT_EQ(WithoutLeadingBlanks("  "), "");
  EXPECT_EQ(WithoutLeadingBlanks(" \x81"), "\x81");  // a lead byte at the end stays
}

// The unit a report names, as the front ends quote it.
TEST(WithoutLeadingBlanks, QuotesTheUnitAReportNames) {
  struct TRow {
    const char* text;  // UTF-8 here, CP932 when read
    const char* unit;  // UTF-8
  };
  for (const TRow& row : {TRow{"1.5 m", "m"}, TRow{"12 furlongs", "furlongs"},
                          TRow{"12\u3000\u3000in", "in"}, TRow{"5xyz", "xyz"}}) {
    const std::string text = Utf8ToCp932(row.text);
    TReadingReport report;
    EvaluateQuantityText(text, 0, rmTruncate, ".", &report);
    ASSERT_FALSE(report.clean()) << row.text;
    EXPECT_EQ(
        Cp932ToUtf8(WithoutLeadingBlanks(std::string_view(text).substr(report.begin, report.size))),
        row.unit)
        << row.text;
  }
}

}  // namespace
}  // namespace kedrow
