// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal rounding by one of the three rules of the rule lists.
//
// This is floating-point arithmetic, not decimal reasoning: the product x * 10^d
// is kept in extended precision, the rule's constant is added in extended, the
// integral part is cut toward zero, and the quotient is rounded to a double once.
#pragma once

#include <array>

#include "core/extended_whole.h"
#include "core/float_store.h"

namespace kedrow {

// The index of the rule lists "切り捨て", "切り上げ", "四捨五入".
enum TRoundMode : int {
  rmTruncate = 0,  // drop the part below the last kept place
  rmRoundUp = 1,   // raise when the first dropped digit is 1 or more (adds 0.9, not a ceiling)
  rmHalfUp = 2,    // raise when the first dropped digit is 5 or more (adds 0.5)
};

// The most decimals a result has: the lists offer 0 to kMaxDigits, and the digit writers
// assume no more.
inline constexpr int kMaxDigits = 9;

namespace rounding_detail {
inline constexpr std::array<double, kMaxDigits + 1> kScales = {1.0,   10.0,  100.0, 1000.0, 10000.0,
                                                               1.0e5, 1.0e6, 1.0e7, 1.0e8,  1.0e9};
// The extended value nearest to 0.9 (significand 0xE666666666666666, about 2.2E-20
// below 0.9); the double nearest to 0.9 would round 1.1 differently.
inline constexpr TExtended kRoundUpAddend = ExtendedFromBits(0x3FFE, 0xE666666666666666);
inline constexpr TExtended kHalfUpAddend = TExtended(0.5);
}  // namespace rounding_detail

// 10^d as an exact double for d in 0..9; 1 for any other d.
inline double ScaleForDigits(int d) {
  return d >= 0 && d < static_cast<int>(rounding_detail::kScales.size())
             ? rounding_detail::kScales[static_cast<std::size_t>(d)]
             : 1.0;
}

// Rounds x (>= 0 from every caller) to d decimals by the rule; any other rule
// value returns x unchanged.
//   RoundToDigits(2.5, 0, rmRoundUp) -> 3;  RoundToDigits(1.05, 0, rmRoundUp) -> 1;
//   RoundToDigits(0.15, 1, rmHalfUp) -> 0.1 (the double below 0.15 stays below).
// Throws FloatOverflow only if the rounded quotient leaves the double range.
double RoundToDigits(double x, int d, TRoundMode rule);

// Steps 1 to 4 of RoundToDigits: the whole number I that it divides by 10^d (x * 10^d and the
// rule's constant in extended, cut toward zero), or -1 when the rule is none of the three.
// A caller that writes the result from I (below 10^15 the digits are I's, see
// core/rounded_text.cpp) needs no quotient: in software the division costs more than the rest.
// Inline, so that the whole number stays in a register on its way to the caller's digits.
//   RoundedWhole(2.345, 2, rmHalfUp) -> 235;  RoundedWhole(0.15, 1, rmHalfUp) -> 1.
inline TExtended RoundedWhole(double x, int d, TRoundMode rule) {
  using namespace rounding_detail;
  // Step 1: the scale, an exact double.
  const double scale = ScaleForDigits(d);
  // Step 2: the product stays extended; rounding it to a double here would turn
  // 0.15 * 10 = 1.4999999999999999445 into 1.5.
  TExtended t = static_cast<TExtended>(x) * scale;
  // Step 3: the rule's constant, added in extended.
  switch (rule) {
    case rmTruncate:
      break;
    case rmRoundUp:
      t = t + kRoundUpAddend;
      break;
    case rmHalfUp:
      t = t + kHalfUpAddend;
      break;
    default:
      return -1;
  }
  // Step 4: the integral part, cut toward zero and kept extended (no integer type:
  // values of 2^63 and more pass through, having no fraction).
  return TruncExtended(t);
}

}  // namespace kedrow
