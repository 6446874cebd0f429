// SPDX-License-Identifier: GPL-3.0-or-later
// Powers of ten in extended precision, correctly rounded, without the C library's
// converters (whose long double is not the x87 format everywhere).
#pragma once

#include "core/extended.h"

namespace kedrow {

// 10^n (n >= 0) rounded once to the nearest extended value, ties to even; infinity past
// the extended range (n >= 4933). Up to 10^27 the power is exact (5^27 < 2^64).
//   ExtendedPowerOfTen(3) -> 1000 exactly;  ExtendedPowerOfTen(28) -> 10^28 rounded (it
//   needs 66 bits);  ExtendedPowerOfTen(5000) -> infinity
TExtended ExtendedPowerOfTen(long n);

}  // namespace kedrow
