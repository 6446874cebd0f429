// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal rounding by one of the three rules of the rule lists.
//
// This is floating-point arithmetic, not decimal reasoning: the product x * 10^d
// is kept in extended precision, the rule's constant is added in extended, the
// integral part is cut toward zero, and the quotient is rounded to a double once.
#pragma once

namespace kedrow {

// The index of the rule lists "切り捨て", "切り上げ", "四捨五入".
enum TRoundMode : int {
  rmTruncate = 0,  // drop the part below the last kept place
  rmRoundUp = 1,   // raise when the first dropped digit is 1 or more (adds 0.9, not a ceiling)
  rmHalfUp = 2,    // raise when the first dropped digit is 5 or more (adds 0.5)
};

// 10^d as an exact double for d in 0..9; 1 for any other d.
double ScaleForDigits(int d);

// Rounds x (>= 0 from every caller) to d decimals by the rule; any other rule
// value returns x unchanged.
//   RoundToDigits(2.5, 0, rmRoundUp) -> 3;  RoundToDigits(1.05, 0, rmRoundUp) -> 1;
//   RoundToDigits(0.15, 1, rmHalfUp) -> 0.1 (the double below 0.15 stays below).
// Throws FloatOverflow only if the rounded quotient leaves the double range.
double RoundToDigits(double x, int d, TRoundMode rule);

// RoundToDigits, also giving the whole number I it divided by 10^d (the scaled value
// cut toward zero, in extended), so a caller can write the result from I; -1 when
// the rule is none of the three.
double RoundToDigits(double x, int d, TRoundMode rule, long double& integral);

}  // namespace kedrow
