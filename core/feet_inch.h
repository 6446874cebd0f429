// SPDX-License-Identifier: GPL-3.0-or-later
// Feet and inches: with decimal inches, or with an inch fraction down to 1/D.
//
// Both write the feet, "′-" (CP932 0x81 0x8C, '-'), the inches and "″" (0x81 0x8D);
// the feet and the inches are written also when they are zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/double_bits.h"
#include "core/rounding.h"

namespace kedrow {

// Inches per millimetre: the double nearest to 1/25.4, slightly below it. Millimetres
// are multiplied by it, never divided by 25.4, so 25.4 mm is 0.9999999999999999 in.
inline constexpr double InchesPerMm = DoubleFromBits(0x3FA42850A142850A);

// Takes the whole feet off first and rounds the inch remainder afterwards, so the
// inches can read 12 (never more) and the feet are not raised.
//   (1000, 2, rmHalfUp) -> ‹3′-3.37″›;  (300, 0, rmRoundUp) -> ‹0′-12″›;
//   (0, 2, any) -> ‹0′-0.00″›.
std::string FormatFeetInchDecimal(double m, int d, TRoundMode rule,
                                  std::string_view decimal_separator = ".");

// Rounds half up to the nearest 1/D inch, D one of 1, 2, 4, ..., 256; the decimals
// and the rule play no part. The fraction is in lowest terms and left out when zero.
//   (1000, 8) -> ‹3′-3 3/8″›;  (1234.5, 256) -> ‹4′-0 77/128″›;
//   (12.7, 1) -> ‹0′-0″› (12.7 mm is just below half an inch).
// Throws std::invalid_argument for any other D.
std::string FormatFeetInchFraction(double m, int D, std::string_view decimal_separator = ".");

// The text of n (below 2^53) steps of 1/D inch, D a power of two from 1 to 256, as
// FormatFeetInchFraction writes the length they make; from whole numbers alone, so that the
// exact notation writes its rounded steps with it too.
//   (200, 8) -> ‹2′-1″›;  (29, 8) -> ‹0′-3 5/8″›;  (0, 1) -> ‹0′-0″›.
void AppendFeetInchSteps(std::string& out, std::uint64_t n, int D);

// The two above appended to `out`; on an exception `out` is left as it was.
void AppendFeetInchDecimal(std::string& out, double m, int d, TRoundMode rule,
                           std::string_view decimal_separator = ".");
void AppendFeetInchFraction(std::string& out, double m, int D,
                            std::string_view decimal_separator = ".");

}  // namespace kedrow
