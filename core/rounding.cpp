// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rounding.h"

namespace kedrow {

// Shares the inline overload's arithmetic and discards the whole number it reports.
double RoundToDigits(double x, int d, TRoundMode rule) {
  TExtended integral;
  return RoundToDigits(x, d, rule, integral);
}

}  // namespace kedrow
