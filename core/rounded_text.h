// SPDX-License-Identifier: GPL-3.0-or-later
// A value rounded by a rule and written with its decimals: the last step of most results.
#pragma once

#include <string>
#include <string_view>

#include "core/rounding.h"

namespace kedrow {

// Appends FormatFixed(RoundToDigits(x, d, rule), d), or with `negative` FormatFixed of
// its negation: the same bytes, and the same FloatOverflow.
//   AppendRounded(out, 2.345, 2, rmHalfUp) -> ‹2.35›;
//   AppendRounded(out, 0.004, 2, rmTruncate, ".", true) -> ‹0.00› (no sign on zero).
void AppendRounded(std::string& out, double x, int d, TRoundMode rule,
                   std::string_view decimal_separator = ".", bool negative = false);

}  // namespace kedrow
