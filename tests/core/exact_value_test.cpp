// SPDX-License-Identifier: GPL-3.0-or-later
// The exact rational: worked examples, and every operation on random operands, in the fast
// 128-bit form and in the general cpp_int one, against Boost's cpp_rational.
#include "core/exact_value.h"

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>

#include <random>
#include <string>

namespace kedrow {
namespace {

TEST(ExactValue, WorkedExamples) {
  EXPECT_EQ((TExact::Fraction(1, 3) + TExact::Fraction(1, 6)).ToString(), "1/2");
  EXPECT_EQ((TExact::Decimal("125", 1) * TExact::Fraction(10000, 33)).ToString(), "125000/33");
  EXPECT_EQ(TExact::Decimal("125", 1).ToString(), "25/2");
  EXPECT_EQ(TExact::PowerOfTen(-3).ToString(), "1/1000");
  EXPECT_EQ(TExact::Fraction(1, 2).Floor(), 0);
  EXPECT_EQ((-TExact::Fraction(1, 2)).Floor(), -1);
  EXPECT_EQ((-TExact::Integer(3)).Floor(), -3);
  // 3間 − 2尺 = 18尺 − 2尺 = 16尺 = 160000/33 mm.
  EXPECT_EQ((TExact::Integer(3) * TExact::Fraction(20000, 11) -
             TExact::Integer(2) * TExact::Fraction(10000, 33))
                .ToString(),
            "160000/33");
  EXPECT_THROW(TExact::Integer(1) / TExact(), std::domain_error);
  EXPECT_THROW(TExact::Fraction(1, 0), std::domain_error);
}

// Leading zeros and a fraction's trailing zeros are dropped before the digits are read: a long
// tail of zeros is one half however long it is, and stays in the fast form.
TEST(ExactValue, DecimalZerosCostNothing) {
  const TExact half =
      TExact::Decimal("0" + std::string(100000, '0') + "5" + std::string(1000000, '0'), 1000001);
  EXPECT_EQ(half.ToString(), "1/2");
  EXPECT_FALSE(half.general());
}

// A number of many digits, read in halves, against the same digits read one by one.
TEST(ExactValue, LongDecimalsReadAsDigitByDigit) {
  std::mt19937_64 random(7);
  for (const std::size_t length : {39, 100, 760, 761, 2000, 12345}) {
    std::string digits;
    TBigInt expected = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const int digit = static_cast<int>(random() % 10);
      digits += static_cast<char>('0' + digit);
      expected = expected * 10 + digit;
    }
    if (digits.front() == '0') digits.front() = '1';
    expected = 0;
    for (const char c : digits) expected = expected * 10 + (c - '0');
    EXPECT_EQ(TExact::Decimal(digits).Floor(), expected) << length;
    const TExact scaled = TExact::Decimal(digits, 17) * TExact::PowerOfTen(17);
    EXPECT_EQ(scaled, TExact::Integer(expected)) << length;
  }
}

// The fast form leaves for the general one when a result does not fit and comes back when it
// fits again.
TEST(ExactValue, LeavesTheFastFormAndComesBack) {
  const TExact big = TExact::Integer(UINT64_MAX) * TExact::Integer(UINT64_MAX);
  EXPECT_TRUE(big.general());
  const TExact back = big / TExact::Integer(UINT64_MAX);
  EXPECT_FALSE(back.general());
  EXPECT_EQ(back, TExact::Integer(UINT64_MAX));
  // Denominators that multiply past 2^127 but cancel.
  const TExact a = TExact::Ratio(TExactUint128{1} << 100, 3);
  const TExact b = TExact::Ratio(9, TExactUint128{1} << 100);
  EXPECT_EQ((a * b).ToString(), "3");
}

// A random operand, as a TExact and as Boost's cpp_rational, built from the same integers.
struct TOperand {
  TExact exact;
  boost::multiprecision::cpp_rational reference;
};

TOperand RandomOperand(std::mt19937_64& random) {
  using boost::multiprecision::cpp_rational;
  const int kind = static_cast<int>(random() % 4);
  const std::uint64_t n = random() >> (random() % 64);
  const std::uint64_t d = (random() >> (random() % 64)) | 1;
  TOperand v;
  switch (kind) {
    case 0:
      v = {TExact::Fraction(n, d), cpp_rational(TBigInt(n), TBigInt(d))};
      break;
    case 1:
      v = {TExact::Fraction(n % 100000, 1 + d % 1000),
           cpp_rational(TBigInt(n % 100000), TBigInt(1 + d % 1000))};
      break;
    case 2: {  // beyond 64 bits
      const int shift = static_cast<int>(random() % 60);
      const TExactUint128 wide = (TExactUint128{n} << 60) | d;
      v = {TExact::Ratio(wide, TExactUint128{d} << shift),
           cpp_rational((TBigInt(n) << 60) | d, TBigInt(d) << shift)};
      break;
    }
    default: {
      const long decimals = static_cast<long>(random() % 30);
      v = {TExact::Decimal(std::to_string(n), decimals),
           cpp_rational(TBigInt(n),
                        boost::multiprecision::pow(TBigInt(10), static_cast<unsigned>(decimals)))};
      break;
    }
  }
  if (random() % 2) v = {-v.exact, -v.reference};
  return v;
}

std::string Text(const boost::multiprecision::cpp_rational& r) {
  return r.str();
}

// Every operation, in whichever form its operands and result take, against cpp_rational.
TEST(ExactValue, AgreesWithBoostRationals) {
  std::mt19937_64 random(34);
  for (int i = 0; i < KEDROW_RANDOM_CASES; ++i) {
    const TOperand a = RandomOperand(random), b = RandomOperand(random);
    const std::string operands = a.exact.ToString() + ", " + b.exact.ToString();
    ASSERT_EQ(a.exact.ToString(), Text(a.reference)) << operands;
    ASSERT_EQ((a.exact + b.exact).ToString(), Text(a.reference + b.reference)) << operands;
    ASSERT_EQ((a.exact - b.exact).ToString(), Text(a.reference - b.reference)) << operands;
    const TExact product = a.exact * b.exact;
    ASSERT_EQ(product.ToString(), Text(a.reference * b.reference)) << operands;
    // Back from a product that may have left the fast form.
    if (!b.exact.IsZero()) {
      ASSERT_EQ((a.exact / b.exact).ToString(), Text(a.reference / b.reference)) << operands;
      ASSERT_EQ(product / b.exact, a.exact) << operands;
    }
    ASSERT_EQ(a.exact < b.exact, a.reference < b.reference) << operands;
    ASSERT_EQ(a.exact == b.exact, a.reference == b.reference) << operands;
    const TBigInt floor = numerator(a.reference) / denominator(a.reference);
    const bool exact_division = floor * denominator(a.reference) == numerator(a.reference);
    ASSERT_EQ(a.exact.Floor(), a.reference < 0 && !exact_division ? floor - 1 : floor) << operands;
    if (TExactUint128 whole; a.exact.FloorFits(whole)) {
      ASSERT_EQ(TExact::Ratio(whole, 1), TExact::Integer(a.exact.Floor())) << operands;
    }
    TExact sum = a.exact;
    sum.AddProduct(b.exact, 254, 10);
    ASSERT_EQ(sum.ToString(), Text(a.reference + b.reference * 254 / 10)) << operands;
  }
}

}  // namespace
}  // namespace kedrow
