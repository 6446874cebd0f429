// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rounding.h"

namespace kedrow {

double RoundToDigits(double x, int d, TRoundMode rule) {
  long double integral;
  return RoundToDigits(x, d, rule, integral);
}

}  // namespace kedrow
