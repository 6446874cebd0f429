// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/decimal_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kedrow {
namespace {

// The oracle: the standard library's exact expansion to 18 significant digits.
std::string Expected(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
  return std::string(buf, res.ptr);
}

std::string Actual(double v) {
  char d[18];
  const int e = Digits18(v, d);
  std::string text(1, d[0]);
  text += '.';
  text.append(d + 1, 17);
  const int e10 = e - 1;
  text += e10 < 0 ? "e-" : "e+";
  if (std::abs(e10) < 10) text += '0';
  return text + std::to_string(std::abs(e10));
}

TEST(Digits18, WorkedExamples) {
  char d[18];
  EXPECT_EQ(Digits18(0.15, d), 0);
  EXPECT_EQ(std::string(d, 18), "149999999999999994");
  EXPECT_EQ(Digits18(1234.5, d), 4);
  EXPECT_EQ(std::string(d, 18), "123450000000000000");
}

// Corners: powers of ten and their neighbours (where the exponent estimate can be off by
// one), an expansion of exactly 19 digits ending in 5 (a tie, to even), values that round
// up to the next power of ten, and both ends of the fast range.
TEST(Digits18, MatchesTheExactExpansionAtTheCorners) {
  std::vector<double> values = {2251799813685247.875, 2251799813685246.875, 4503599627370495.75,
                                9007199254740991.0, 9007199254740992.0, 1e-5, 0.99999999999999999,
                                99999.999999999999, 0.5, 1e-300, 5e-324, 1.7976931348623157e308,
                                // exactly 19 digits ending in 5, outside the fast range: ties
                                0x11p-24, 0x13p-24};
  for (int p = -6; p <= 17; ++p) {
    const double ten = std::pow(10.0, p);
    values.push_back(ten);
    values.push_back(std::nextafter(ten, 0.0));
    values.push_back(std::nextafter(ten, 1e300));
  }
  for (const double v : values) EXPECT_EQ(Actual(v), Expected(v)) << v;
}

TEST(Digits18, MatchesTheExactExpansionOnRandomValues) {
  std::mt19937_64 rng(20261215);
  std::uniform_int_distribution<std::uint64_t> bits(0x3E00000000000000ULL, 0x4350000000000000ULL);
  std::uniform_int_distribution<std::uint64_t> decimal(0, 99999999999ULL);
  for (int i = 0; i < 200000; ++i) {
    const double any = std::bit_cast<double>(bits(rng));  // about 1E-10 to 2^54
    ASSERT_EQ(Actual(any), Expected(any)) << any;
    const double typed = static_cast<double>(decimal(rng)) / 1000.0;  // like "12345.678"
    if (typed > 0) {
      ASSERT_EQ(Actual(typed), Expected(typed)) << typed;
    }
  }
}

// The big-integer way for everything outside the fast range: subnormals, tiny and huge values.
TEST(Digits18, MatchesTheExactExpansionOverTheWholeRange) {
  std::mt19937_64 rng(20261216);
  std::uniform_int_distribution<std::uint64_t> bits(1, 0x7FEFFFFFFFFFFFFFULL);
  std::uniform_int_distribution<std::uint64_t> subnormal(1, 0x000FFFFFFFFFFFFFULL);
  for (int i = 0; i < 5000; ++i) {
    const double any = std::bit_cast<double>(bits(rng));
    ASSERT_EQ(Actual(any), Expected(any)) << any;
    const double tiny = std::bit_cast<double>(subnormal(rng));
    ASSERT_EQ(Actual(tiny), Expected(tiny)) << tiny;
  }
}

}  // namespace
}  // namespace kedrow
