// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rounding.h"

#include <array>
#include <cmath>

#include "core/extended_whole.h"
#include "core/float_store.h"

namespace kedrow {

namespace {

// The extended value nearest to 0.9 (significand 0xE666666666666666, about 2.2E-20
// below 0.9); the double nearest to 0.9 would round 1.1 differently.
constexpr long double kRoundUpAddend = 0xE666666666666666p-64L;
constexpr long double kHalfUpAddend = 0.5L;

constexpr std::array<double, 10> kScales = {1.0,   10.0,  100.0, 1000.0, 10000.0,
                                            1.0e5, 1.0e6, 1.0e7, 1.0e8,  1.0e9};

}  // namespace

double ScaleForDigits(int d) {
  return d >= 0 && d < static_cast<int>(kScales.size()) ? kScales[static_cast<std::size_t>(d)]
                                                        : 1.0;
}

double RoundToDigits(double x, int d, TRoundMode rule) {
  long double integral;
  return RoundToDigits(x, d, rule, integral);
}

double RoundToDigits(double x, int d, TRoundMode rule, long double& integral_out) {
  integral_out = -1;
  // Step 1: the scale, an exact double.
  const double scale = ScaleForDigits(d);
  // Step 2: the product stays extended; rounding it to a double here would turn
  // 0.15 * 10 = 1.4999999999999999445 into 1.5.
  long double t = static_cast<long double>(x) * scale;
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
      return x;
  }
  // Step 4: the integral part, cut toward zero and kept extended (no integer type:
  // values of 2^63 and more pass through, having no fraction).
  const long double integral = TruncExtended(t);
  integral_out = integral;
  // Step 5: divided in extended, rounded to a double once.
  return StoreDouble(integral / scale);
}

}  // namespace kedrow
