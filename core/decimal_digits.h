// SPDX-License-Identifier: GPL-3.0-or-later
// The first 18 significant digits of a double's exact decimal expansion.
#pragma once

namespace kedrow {

// Writes the first 18 significant digits of positive, finite `v` (the exact decimal
// expansion rounded to nearest, ties to even) into `digits` and returns the decimal
// exponent E with v = 0.D1D2...D18 * 10^E.
//   Digits18(0.15, d) -> E = 0, d = "149999999999999994" (0.1499999999999999944...)
//   Digits18(1234.5, d) -> E = 4, d = "123450000000000000"
int Digits18(double v, char (&digits)[18]);

}  // namespace kedrow
