// SPDX-License-Identifier: GPL-3.0-or-later
// Storing an extended intermediate into a double, with overflow detected.
//
// Every result the program keeps is a double; intermediates are x87 extended
// (long double). A value beyond the double range must abort the operation with
// FloatOverflow, never become infinity. fetestexcept around the conversion is not
// reliable (the compiler moves the conversion across it), so the stored double is
// tested instead. No input of ours is ever infinite, so any infinity is an overflow.
#pragma once

#include <cmath>
#include <limits>
#include <stdexcept>

namespace kedrow {

// The last digit of every result is decided by steps held in the x87 80-bit extended format and
// rounded to a double only where stored. A long double of any other width (64 bits on ARM and
// MSVC, 128 on others) gives other digits, so such a target must not build.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  std::numeric_limits<long double>::min_exponent == -16381,
              "Kedrow needs long double to be the x87 80-bit extended format (64-bit "
              "significand, 15-bit exponent): every digit it writes is decided in it");

// Thrown when a stored result leaves the double range. what() is the overflow
// message in CP932 bytes, as the window's error report shows it (without the
// full stop that the report adds).
class FloatOverflow : public std::overflow_error {
 public:
  FloatOverflow();
};

// Rounds an extended value to the double it is stored as; throws FloatOverflow
// when that double is infinite.  StoreDouble(1e308L * 10) -> throws.
[[nodiscard]] inline double StoreDouble(long double x) {
  const double r = static_cast<double>(x);
  if (std::isinf(r)) throw FloatOverflow();
  return r;
}

}  // namespace kedrow
