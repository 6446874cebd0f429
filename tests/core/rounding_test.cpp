// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <ostream>

#include "tests/core/table_rows.h"

namespace kedrow {
namespace {

// Checks RoundToDigits against a table of values, digit counts and rules, and ScaleForDigits at
// both ends of its list and just past them. Each RoundCase in the table runs as a test of its own
// through RoundToDigitsTest, and its why text is printed when the result differs. Results are
// compared exactly, with no tolerance, because many cases turn on the last bit of a double.
struct RoundCase {
  double x;
  int d;
  TRoundMode rule;
  double expected;
  const char* why;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter.
// 17 significant digits are enough to tell two doubles apart, so 0.15 and 0.15000000000000002
// print differently.
void PrintTo(const RoundCase& c, std::ostream* os) {
  *os << std::setprecision(17) << c.x << " d" << c.d << " " << test::RuleName(c.rule);
}

class RoundToDigitsTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToDigitsTest, AppliesTheRule) {
  const RoundCase& c = GetParam();
  EXPECT_EQ(RoundToDigits(c.x, c.d, c.rule), c.expected)
      << c.x << " d=" << c.d << " rule=" << c.rule << ": " << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundToDigitsTest,
    ::testing::Values(
        RoundCase{0, 0, rmTruncate, 0, "zero stays zero"},
        RoundCase{0, 9, rmRoundUp, 0, "zero stays zero"},
        RoundCase{0, 5, rmHalfUp, 0, "zero stays zero"},
        RoundCase{2.5, 0, rmTruncate, 2, "cut off"},
        RoundCase{2.5, 0, rmRoundUp, 3, "first dropped digit 5"},
        RoundCase{2.5, 0, rmHalfUp, 3, "first dropped digit 5"},
        RoundCase{1.05, 0, rmRoundUp, 1, "first dropped digit 0: not a ceiling"},
        RoundCase{1.1, 0, rmRoundUp, 2, "1.1 + the extended 0.9 reaches 2"},
        RoundCase{1.09, 0, rmRoundUp, 1, "first dropped digit 0"},
        RoundCase{0.000001, 3, rmRoundUp, 0, "remainder below a tenth of the last place"},
        RoundCase{0.15, 1, rmHalfUp, 0.1, "product 1.4999999999999999445 exact in extended"},
        RoundCase{0.15, 1, rmRoundUp, 0.2, "1.49999... + 0.9 passes 2"},
        RoundCase{0.15, 1, rmTruncate, 0.1, "cut off"},
        RoundCase{0.15000000000000002, 1, rmHalfUp, 0.2, "just above 0.15"},
        RoundCase{1e12, 9, rmHalfUp, 1e12, "product past 2^64 has no fraction"},
        RoundCase{2.675, 2, rmHalfUp, 2.67, "the double is below 2.675"},
        RoundCase{0.125, 2, rmHalfUp, 0.13, "exact half goes up"},
        RoundCase{1.005, 2, rmHalfUp, 1.0, "the double is below 1.005"},
        RoundCase{1.234, 2, static_cast<TRoundMode>(7), 1.234, "unknown rule: unchanged"}));

// The 0.9 constant is the extended value just below 0.9, not the double 0.9 (which
// lies 2.2E-17 above it): with the double, the double just below 0.1 would reach 1.
TEST(RoundToDigits, RoundUpConstantIsTheExtendedNineTenths) {
  EXPECT_EQ(RoundToDigits(std::nextafter(0.1, 0.0), 0, rmRoundUp), 0.0);
  EXPECT_EQ(RoundToDigits(0.1, 0, rmRoundUp), 1.0);  // the double 0.1 lies above 0.1
}

TEST(ScaleForDigits, ExactPowersOfTenAndOneOutsideTheList) {
  EXPECT_EQ(ScaleForDigits(0), 1.0);
  EXPECT_EQ(ScaleForDigits(9), 1e9);
  // Digit counts just past either end, -1 and 10, are expected to give the neutral scale 1, not
  // 0.1 or 1e10.
  EXPECT_EQ(ScaleForDigits(-1), 1.0);
  EXPECT_EQ(ScaleForDigits(10), 1.0);
}

}  // namespace
}  // namespace kedrow
