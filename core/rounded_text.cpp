// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rounded_text.h"

#include <cstdint>

#include "core/extended_whole.h"
#include "core/number_text.h"

namespace kedrow {

void AppendRounded(std::string& out, double x, int d, TRoundMode rule,
                   std::string_view decimal_separator, bool negative) {
  const TExtended integral = RoundedWhole(x, d, rule);
  // The rounded value is I / 10^d rounded to a double, and below 10^15 FormatFixed writes
  // such a double as I with the point d places from the right (see AppendScaledInteger):
  // the digits come straight from I, and a sign only in front of a value other than zero.
  // A negative zero cut from a small negative x writes as the zero it is. Such a quotient
  // cannot overflow, so it is not even computed.
  if (integral >= 0 && integral < TExtended(1e15)) {
    if (negative && integral != 0) out += '-';
    AppendScaledInteger(out, WholeToInteger(integral), d, decimal_separator);
    return;
  }
  const double rounded = RoundToDigits(x, d, rule);
  AppendFixed(out, negative ? -rounded : rounded, d, decimal_separator);
}

}  // namespace kedrow
