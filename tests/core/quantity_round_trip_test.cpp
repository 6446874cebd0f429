// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the conversion from millimetres writes reads back into millimetres,
// within the rounding of its notation.
//
// The bound, for a length of m mm written with 9 decimals and read back with 9
// decimals half up:   |back - m| <= A + 0.5e-9 mm + 1.2e-14 * m,   where A is what
// the notation itself drops:
//   - a single unit of U mm: the rule moves the value by less than one unit of the
//     9th decimal, A = 1e-9 * U (the 9-decimal text then shows it exactly);
//   - feet and decimal inches: the feet are whole and exact, only the inch part is
//     rounded, A = 1e-9 * 25.4;
//   - feet, inches and 1/D: rounded half up to 1/D inch, A = 25.4 / (2 D);
//   - yard-pound and Japanese compounds: the rule on the base unit (< 1e-9) plus the
//     9-decimal text of the remainder left after the whole counts (<= 0.5e-9),
//     A = 1.5e-9 * base unit (inch 25.4, mō 1/33, shaku 10000/33 mm);
//   - 0.5e-9 mm: the half-up rounding of the sum read back;
//   - 1.2e-14 * m: both texts keep 15 significant digits (5e-15 each), plus about
//     eight roundings to a double of 2^-53 each (the factors, the products, sums and
//     the number reading) — 1.09e-14 in all.
// Lengths stay below 1e15 of the written unit and below 1e14 mm, so no text falls
// into the scientific form (which reads back as a number, an "E" unit and another
// number: exponents are not read).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "core/convert_from_mm.h"
#include "core/number_readers.h"
#include "core/quantity_text.h"
#include "core/reader_chars.h"
#include "core/suffix_factor.h"
#include "core/target_units.h"
#include "core/unit_chain.h"

namespace kedrow {
namespace {

constexpr double kInch = 25.4;

// What the notation of `target` drops, in millimetres (A above).
double NotationBound(int target) {
  const TTargetUnit& unit = TargetUnits()[static_cast<std::size_t>(target)];
  switch (unit.kind) {
    case TTargetKind::Single:
      return 1e-9 * SuffixFactor(DeleteSpaces(unit.label));
    case TTargetKind::FeetInchDecimal:
      return 1e-9 * kInch;
    case TTargetKind::FeetInchFraction:
      return kInch / (2.0 * unit.denominator);
    case TTargetKind::YardPound:  // ends in its chain's base unit: inches, mō or shaku
    case TTargetKind::Japanese:
      return 1.5e-9 / unit.chain->BasePerMm;
  }
  return 0;
}

// The most integer digits of a millimetre text for `target`: below 1e14 mm and
// below 1e14 of a single unit.
int MaxIntegerDigits(int target) {
  const TTargetUnit& unit = TargetUnits()[static_cast<std::size_t>(target)];
  if (unit.kind != TTargetKind::Single) return 14;
  const double size = SuffixFactor(DeleteSpaces(unit.label));
  return std::min(14, 14 + static_cast<int>(std::floor(std::log10(size))));
}

// A millimetre text of random magnitude: up to `max_int` integer digits and up to
// six decimals.
std::string RandomMillimetres(std::mt19937_64& rng, int max_int) {
  std::uniform_int_distribution<int> digit(0, 9), nonzero(1, 9);
  const int int_digits = std::uniform_int_distribution<int>(0, max_int)(rng);
  const int frac_digits = std::uniform_int_distribution<int>(0, 6)(rng);
  std::string text;
  if (int_digits == 0) text = "0";
  for (int i = 0; i < int_digits; ++i)
    text.push_back(static_cast<char>('0' + (i ? digit(rng) : nonzero(rng))));
  if (frac_digits > 0) {
    text.push_back('.');
    for (int i = 0; i < frac_digits; ++i) text.push_back(static_cast<char>('0' + digit(rng)));
  }
  return text;
}

TEST(QuantityRoundTrip, EveryNotationReadsBackWithinItsRounding) {
  std::mt19937_64 rng(20261215);
  const char* kFixed[] = {"0",      "1",      "12.7",   "25.4",    "300",        "304.79",
                          "1000",   "1234.5", "2743.2", "1609344", "3927272.73", "4038518.5151515",
                          "5000000"};
  for (int target = 0; target < kTargetCount; ++target) {
    const double notation = NotationBound(target);
    for (int rule = rmTruncate; rule <= rmHalfUp; ++rule) {
      for (int i = 0; i < 200 + static_cast<int>(std::size(kFixed)); ++i) {
        const std::string mm_text = i < static_cast<int>(std::size(kFixed))
                                        ? std::string(kFixed[i])
                                        : RandomMillimetres(rng, MaxIntegerDigits(target));
        const double m = std::strtod(mm_text.c_str(), nullptr);
        if (m >= std::pow(10.0, MaxIntegerDigits(target))) continue;  // a fixed value too large
        const std::string written =
            ConvertFromMm(mm_text, target, 9, static_cast<TRoundMode>(rule));
        const std::string back = EvaluateQuantityText(written, 9, rmHalfUp);
        const double read = std::strtod(back.c_str(), nullptr);
        const double bound = notation + 0.5e-9 + 1.2e-14 * m;
        ASSERT_LE(std::fabs(read - m), bound)
            << mm_text << " mm, target " << target << ", rule " << rule << ": written ‹" << written
            << "›, read back " << back;
      }
    }
  }
}

}  // namespace
}  // namespace kedrow
