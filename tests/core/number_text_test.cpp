// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <ostream>
#include <string>
#include <string_view>

namespace kedrow {
namespace {

// A row is named by its value to the last digit, and its decimals where it has them.
template <class Case>
requires requires(const Case& c) {
  c.v;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << std::setprecision(17) << c.v;
  // GeneralCase has no d, so the requires is false and the branch is discarded for it; one
  // template can then name the rows of both suites.
  if constexpr (requires { c.d; }) *os << " d" << c.d;
}

struct FixedCase {
  double v;
  int d;
  const char* text;
};

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

// Two limits act together: the value is first cut to 15 significant digits, then shown with d
// decimals. 12345678.123456789 with d = 9 becomes 12345678.1234568, and two zeros fill up the nine
// places. From 16 integer digits on, d no longer counts and the scientific form is written, as for
// 1e16 with d = 2.
TEST_P(FormatFixedTest, WritesFifteenSignificantDigitsAndDDecimals) {
  EXPECT_EQ(FormatFixed(GetParam().v, GetParam().d), GetParam().text)
      << GetParam().v << " d=" << GetParam().d;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixedTest,
    ::testing::Values(FixedCase{0, 0, "0"}, FixedCase{0, 2, "0.00"}, FixedCase{1.5, 2, "1.50"},
                      FixedCase{-1.5, 1, "-1.5"},
                      // Zero after rounding to the shown digits carries no sign.
                      FixedCase{-0.4, 0, "0"}, FixedCase{-0.004, 2, "0.00"},
                      FixedCase{-0.0, 3, "0.000"},
                      // D1 of 5 or more with no digit kept rounds up to the next place.
                      FixedCase{0.5, 0, "1"}, FixedCase{0.05, 1, "0.1"}, FixedCase{0.049, 1, "0.0"},
                      FixedCase{0.05, 2, "0.05"}, FixedCase{0.00001, 9, "0.000010000"},
                      // Only 15 significant digits; zeros stand for the rest.
                      FixedCase{12345678.123456789, 9, "12345678.123456800"},
                      FixedCase{123456789012.345, 9, "123456789012.345000000"},
                      FixedCase{999999999999999, 0, "999999999999999"},
                      FixedCase{999999999999999.9, 0, "1E15"},  // the carry makes 16 integer digits
                      FixedCase{1e15, 0, "1E15"}, FixedCase{1e16, 2, "1E16"},
                      FixedCase{1.2345678901234567e19, 3, "1.23456789012346E19"},
                      FixedCase{0.9999999999999999, 2, "1.00"}, FixedCase{1e-300, 9, "0.000000000"},
                      FixedCase{1.7976931348623157e308, 0, "1.79769313486232E308"}));

// The separator has to reach both forms: the fixed text and the mantissa of the scientific one.
TEST(FormatFixed, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(FormatFixed(1234.5, 2, ","), "1234,50");
  EXPECT_EQ(FormatFixed(1.5e20, 2, ","), "1,5E20");
}

// The shortcut of FormatFixed around each kind of separator: one byte, a CP932 character, and
// one longer than any locale's, which takes another way; no separator without decimals.
TEST(AppendScaledInteger, PutsTheSeparatorBeforeTheLastDDigits) {
  const auto scaled = [](std::uint64_t n, int d, std::string_view separator) {
    std::string out = "<";
    AppendScaledInteger(out, n, d, separator);
    return out;
  };
  EXPECT_EQ(scaled(5, 2, "."), "<0.05");
  EXPECT_EQ(scaled(1234, 0, ","), "<1234");
  EXPECT_EQ(scaled(0, 0, "."), "<0");
  EXPECT_EQ(scaled(0, 9, "."), "<0.000000000");
  EXPECT_EQ(scaled(999999999999999, 9, "."), "<999999.999999999");
  EXPECT_EQ(scaled(999999999999999, 1, ","), "<99999999999999,9");
  EXPECT_EQ(scaled(123456, 3, "\x81\x44"),
            "<123\x81\x44"
            "456");
  EXPECT_EQ(scaled(120, 3, "\x81\x44"),
            "<0\x81\x44"
            "120");
  EXPECT_EQ(scaled(7, 1, "[a separator]"), "<0[a separator]7");
  EXPECT_EQ(scaled(12345678901234, 5, "[a separator]"), "<123456789[a separator]01234");
}

struct GeneralCase {
  double v;
  const char* text;
};

class FormatGeneralTest : public ::testing::TestWithParam<GeneralCase> {};

// No number of decimals is given here, so trailing zeros are dropped: 0.1 + 0.2 is
// 0.30000000000000004 as a double, rounds to 0.300000000000000 at 15 digits and is written 0.3.
TEST_P(FormatGeneralTest, WritesTheShortestOfFixedAndScientific) {
  EXPECT_EQ(FormatGeneral(GetParam().v), GetParam().text) << GetParam().v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatGeneralTest,
    ::testing::Values(GeneralCase{0, "0"}, GeneralCase{-0.0, "0"}, GeneralCase{1200, "1200"},
                      GeneralCase{1234.5, "1234.5"}, GeneralCase{0.05, "0.05"},
                      GeneralCase{0.0001, "0.0001"}, GeneralCase{0.00015, "0.00015"},
                      GeneralCase{0.000015, "1.5E-5"}, GeneralCase{1e15, "1E15"},
                      GeneralCase{999999999999999, "999999999999999"},
                      GeneralCase{1.2345678901234567e19, "1.23456789012346E19"},
                      GeneralCase{-2.5, "-2.5"}, GeneralCase{0.1 + 0.2, "0.3"},
                      GeneralCase{107.99999999999999, "108"}, GeneralCase{-12.0, "-12"},
                      GeneralCase{999999999999998.0, "999999999999998"},
                      GeneralCase{5e-324, "4.94065645841247E-324"}));

}  // namespace
}  // namespace kedrow
