// SPDX-License-Identifier: GPL-3.0-or-later
// The fast paths of the conversions against the general ones they stand in for, on
// chosen edge cases and on random values. KEDROW_RANDOM_CASES sets how many random
// values (configure with -DKEDROW_RANDOM_CASES=5000000 for a long run).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "core/conversion.h"
#include "core/float_store.h"
#include "core/number_readers.h"
#include "core/number_text.h"
#include "core/quantity_text.h"
#include "core/rounding.h"
#include "core/target_units.h"
#include "core/unit_chain.h"
#include "tests/printable.h"
#include "tests/support/reference_conversion.h"

namespace kedrow {
namespace {

constexpr long kRandomCases = KEDROW_RANDOM_CASES;

// A reader's value or its overflow, comparable bit for bit.
std::string Outcome(double (*read)(std::string_view), std::string_view text) {
  try {
    const double v = read(text);
    return std::to_string(std::bit_cast<std::uint64_t>(v));
  } catch (const FloatOverflow&) {
    return "overflow";
  }
}

double Reference(std::string_view text) {
  return StrToFloatOrZero(DigitsAndPoints(text));
}

void ExpectSameReading(const std::string& text) {
  EXPECT_EQ(Outcome(ReadDigitsAndPoints, text), Outcome(Reference, text)) << '"' << text << '"';
}

std::string Digits(std::mt19937_64& rng, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
  return s;
}

TEST(ReadDigitsAndPoints, ReadsAsStrToFloatOrZeroOfDigitsAndPoints) {
  for (const std::string& text : std::initializer_list<std::string>{
           "", ".", "..", "0", "5", "0.5", ".5", "5.", "1.2.3", "12..", "-1e3", "1,234.5 mm",
           // 19 digits gather in an integer, the 20th goes on in extended.
           "9999999999999999999", "99999999999999999999", "18446744073709551615",
           "18446744073709551616", "0000000000000000000000001.5", "1.0000000000000000000001",
           "123456789012345678.9", "0.12345678901234567890123",
           // Two-byte characters are skipped whole, their trail bytes too.
           "\x82\x4f\x35",
           "1\x81\x44"
           "5",
           "\x83\x35"
           "7",
           "2\x82", std::string(400, '9'), std::string(5000, '9'),
           "1." + std::string(5000, '0') + "1", std::string(4000, '9') + ".5.5"}) {
    ExpectSameReading(text);
  }
}

TEST(ReadDigitsAndPoints, RandomTextsReadAsTheReference) {
  std::mt19937_64 rng(13);
  const char kExtra[] = {'.', '.', 'a', ' ', ',', '-', 'e', '\x82', '\x4f', '\xe0', '\xff'};
  for (long i = 0; i < kRandomCases; ++i) {
    std::string text = Digits(rng, rng() % 30);
    for (int k = static_cast<int>(rng() % 3); k > 0; --k) {
      text.insert(rng() % (text.size() + 1), 1, kExtra[rng() % sizeof kExtra]);
    }
    ExpectSameReading(text);
    if (HasFailure()) return;
  }
}

void ExpectSameText(double v, int d) {
  EXPECT_EQ(FormatFixed(v, d), FormatFixedByDigits(v, d)) << std::hexfloat << v << " d=" << d;
}

TEST(FormatFixed, WritesWhatTheEighteenDigitsGive) {
  for (const double v : {0.0,
                         -0.0,
                         0.5,
                         1.5,
                         0.05,
                         0.25,
                         0.125,
                         0.15,
                         1e-10,
                         0.0096,
                         0.006,
                         999999999999999.0,
                         999999999999999.4,
                         999999999999999.5,
                         99999999999999.95,
                         1e15,
                         1e15 - 1,
                         1e15 + 1,
                         1e16,
                         4503599627370495.5,
                         -2.5,
                         -0.004,
                         -0.4,
                         1234.5678,
                         0.1 + 0.2,
                         2.675,
                         1.005,
                         1.7976931348623157e308,
                         5e-324}) {
    for (int d = 0; d <= 9; ++d) ExpectSameText(v, d);
  }
}

TEST(FormatFixed, RandomValuesAndRoundedResultsAsTheReference) {
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (long i = 0; i < kRandomCases; ++i) {
    const int d = static_cast<int>(rng() % 10);
    // Values of every size up to past 10^15, a rounded result of one, a value a
    // few units of the last place off a whole number of steps, any bit pattern.
    const double x = std::pow(10.0, unit(rng) * 19 - 3) * unit(rng);
    ExpectSameText(x, d);
    const auto rule = static_cast<TRoundMode>(rng() % 3);
    const double rounded = RoundToDigits(x, d, rule);
    ExpectSameText(rounded, d);
    ExpectSameText(std::nextafter(rounded, 0.0), d);
    ExpectSameText(std::nextafter(rounded, 1e300), d);
    const double step = std::nearbyint(x * ScaleForDigits(d)) / ScaleForDigits(d);
    ExpectSameText(step + (unit(rng) - 0.5) / ScaleForDigits(d), d);
    ExpectSameText(std::bit_cast<double>(rng()), d);
    if (HasFailure()) return;
  }
}

TEST(TWholeDivisor, DividesEveryCountOfEveryChainExactly) {
  std::mt19937_64 rng(19);
  constexpr std::uint64_t kLimit = std::uint64_t{1} << TWholeDivisor::kNumeratorBits;
  for (const TUnitChain* chain :
       {&kYardPoundChain, &kShakuMoChain, &kJoMoChain, &kRiShakuChain, &kRiMoChain}) {
    for (const TChainStep& step : chain->Steps) {
      for (const TWholeDivisor& unit : step.divisors_by_digits) {
        const std::uint64_t u = unit.divisor;
        // Around multiples of the unit, where a quotient off by one would show, near the
        // top of the range, and anywhere.
        for (const std::uint64_t k : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{7},
                                      (kLimit - 1) / u, rng() % (kLimit / u + 1)}) {
          for (const std::uint64_t n : {k * u, k * u + 1, k * u + u - 1, k * u - 1}) {
            if (n >= kLimit) continue;
            ASSERT_EQ(unit.Divide(n), n / u) << n << " / " << u;
          }
        }
        for (long i = 0; i < kRandomCases / 100; ++i) {
          const std::uint64_t n = rng() % kLimit;
          ASSERT_EQ(unit.Divide(n), n / u) << n << " / " << u;
        }
      }
    }
  }
}

// A result or its overflow, comparable as text.
template <typename F>
std::string TextOutcome(F&& convert) {
  try {
    return convert();
  } catch (const FloatOverflow&) {
    return "(overflow)";
  }
}

std::string Pick(std::mt19937_64& rng, std::initializer_list<std::string_view> choices) {
  return std::string(choices.begin()[rng() % choices.size()]);
}

// Millimetre texts as lines hold them: plain decimals, ties at every number of decimals,
// lengths that make whole units or fall just short of them, values near 10^15 base units,
// long digit strings, digits past the double range, odd characters and CP932 pairs.
std::string RandomMillimetres(std::mt19937_64& rng) {
  switch (rng() % 8) {
    case 0:
      return Digits(rng, 1 + rng() % 7) + "." + Digits(rng, rng() % 5);
    case 1:
      return Digits(rng, 1 + rng() % 6) + "." + Digits(rng, rng() % 10) + "5";
    case 2:
      return std::to_string(1 + rng() % 1000) + Pick(rng, {"", "0", "00", "000", "0000", "00000"}) +
             Pick(rng, {"", ".4", ".8", ".5", ".25", ".3", ".0303", ".7", ".1"});
    case 3:
      return Digits(rng, 12 + rng() % 7) + "." + Digits(rng, rng() % 4);
    case 4:
      return Digits(rng, 19 + rng() % 40) + "." + Digits(rng, rng() % 30);
    case 5:
      return "0." + Digits(rng, 1 + rng() % 25);
    case 6:
      return Digits(rng, 295 + rng() % 30);
    default: {
      std::string text = Digits(rng, rng() % 12);
      for (int k = static_cast<int>(1 + rng() % 3); k > 0; --k) {
        text.insert(rng() % (text.size() + 1),
                    Pick(rng, {".", " ", ",", "a", "\x82\x4f", "\x81", "\x8e\xda", "-", "e"}));
      }
      return text;
    }
  }
}

TEST(ConvertFromMm, EveryTargetWritesWhatTheReferenceWrites) {
  std::mt19937_64 rng(23);
  for (long i = 0; i < kRandomCases; ++i) {
    const std::string text = RandomMillimetres(rng);
    const int d = static_cast<int>(rng() % 10);
    const auto rule = static_cast<TRoundMode>(rng() % 3);
    for (int target = 0; target < kTargetCount; ++target) {
      const TConversion conversion(TDirection::FromMm, target, d, rule);
      ASSERT_EQ(TextOutcome([&] { return Convert(conversion, text); }),
                TextOutcome([&] { return ReferenceConvertFromMm(text, target, d, rule); }))
          << test::Printable(text) << " target "
          << TargetUnits()[static_cast<std::size_t>(target)].alias << " d=" << d << " rule "
          << rule;
    }
  }
}

// Entries as people type them: numbers with units, fractions, several parts, a sign, full-width
// forms, and now and then digits past the double range.
std::string RandomEntry(std::mt19937_64& rng) {
  std::string entry = rng() % 8 == 0 ? "-" : "";
  for (int part = static_cast<int>(1 + rng() % 3); part > 0; --part) {
    entry += rng() % 50 == 0
                 ? Digits(rng, 300 + rng() % 20)
                 : Digits(rng, 1 + rng() % 5) + (rng() % 2 ? "." + Digits(rng, rng() % 6) : "");
    if (rng() % 4 == 0) entry += " " + Digits(rng, 1) + "/" + Pick(rng, {"2", "4", "8", "16", "0"});
    entry += Pick(
        rng, {"",         "mm",        "cm",       "m",        "km",       "in",       "ft",
              "yd",       "mi",        "\x81\x8c", "\x81\x8d", "\x8e\xda", "\x90\xa1", "\x8f\xe4",
              "\x97\xa2", "\x83\xcam", "Tm",       " mm",      "x",        "\x82\x54"});
  }
  return entry;
}

TEST(EvaluateQuantityText, WritesWhatTheReferenceWrites) {
  std::mt19937_64 rng(29);
  for (long i = 0; i < kRandomCases; ++i) {
    const std::string entry = RandomEntry(rng);
    const int d = static_cast<int>(rng() % 10);
    const auto rule = static_cast<TRoundMode>(rng() % 3);
    ASSERT_EQ(TextOutcome([&] { return EvaluateQuantityText(entry, d, rule); }),
              TextOutcome([&] { return ReferenceEvaluateQuantityText(entry, d, rule); }))
        << test::Printable(entry) << " d=" << d << " rule " << rule;
  }
}

}  // namespace
}  // namespace kedrow
