// SPDX-License-Identifier: GPL-3.0-or-later
// The exact rational: worked examples, and the fast 128-bit form against the general cpp_int
// form on random operands (every operation, both forms, the same value).
#include "core/exact_value.h"

#include <gtest/gtest.h>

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

TExact RandomValue(std::mt19937_64& random) {
  const int kind = static_cast<int>(random() % 4);
  const std::uint64_t n = random() >> (random() % 64);
  const std::uint64_t d = (random() >> (random() % 64)) | 1;
  TExact v;
  switch (kind) {
    case 0:
      v = TExact::Fraction(n, d);
      break;
    case 1:
      v = TExact::Fraction(n % 100000, 1 + d % 1000);
      break;
    case 2:
      v = TExact::Ratio((TExactUint128{n} << 60) | d, (TExactUint128{d} << (random() % 60)));
      break;
    default:
      v = TExact::Decimal(std::to_string(n), static_cast<long>(random() % 30));
      break;
  }
  return random() % 2 ? -v : v;
}

// Every operation in the fast form against the same operation in the general form.
TEST(ExactValue, FastFormAgreesWithTheGeneralForm) {
  std::mt19937_64 random(34);
  for (int i = 0; i < KEDROW_RANDOM_CASES; ++i) {
    const TExact a = RandomValue(random), b = RandomValue(random);
    const TExact ga = a.InGeneralForm(), gb = b.InGeneralForm();
    ASSERT_EQ((a + b).ToString(), (ga + gb).ToString()) << a.ToString() << " + " << b.ToString();
    ASSERT_EQ((a - b).ToString(), (ga - gb).ToString()) << a.ToString() << " - " << b.ToString();
    ASSERT_EQ((a * b).ToString(), (ga * gb).ToString()) << a.ToString() << " * " << b.ToString();
    if (!b.IsZero()) {
      ASSERT_EQ((a / b).ToString(), (ga / gb).ToString()) << a.ToString() << " / " << b.ToString();
    }
    ASSERT_EQ(a <=> b, ga <=> gb) << a.ToString() << " <=> " << b.ToString();
    ASSERT_EQ(a.Floor(), ga.Floor()) << a.ToString();
    ASSERT_EQ(a.Sign(), ga.Sign()) << a.ToString();
    if (TExactUint128 whole; a.FloorFits(whole)) {
      ASSERT_EQ(TExact::Ratio(whole, 1), TExact::Integer(a.Floor())) << a.ToString();
    }
  }
}

}  // namespace
}  // namespace kedrow
