// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rounding.h"

namespace kedrow {

double RoundToDigits(double x, int d, TRoundMode rule) {
  if (rule != rmTruncate && rule != rmRoundUp && rule != rmHalfUp) return x;
  // Step 5: divided in extended, rounded to a double once.
  return StoreDouble(RoundedWhole(x, d, rule) / ScaleForDigits(d));
}

}  // namespace kedrow
