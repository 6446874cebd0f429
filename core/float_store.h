// SPDX-License-Identifier: GPL-3.0-or-later
// Storing an extended intermediate into a double, with overflow detected.
//
// Every result the program keeps is a double; intermediates are x87 extended
// (TExtended, core/extended.h). A value beyond the double range must abort the operation with
// FloatOverflow, never become infinity. fetestexcept around the conversion is not
// reliable (the compiler moves the conversion across it), so the stored double is
// tested instead. No input of ours is ever infinite, so any infinity is an overflow.
#pragma once

#include <cmath>
#include <stdexcept>

#include "core/extended.h"

namespace kedrow {

// Thrown when a stored result leaves the double range. what() is the overflow
// message in CP932 bytes, as the window's error report shows it (without the
// full stop that the report adds).
class FloatOverflow : public std::overflow_error {
 public:
  FloatOverflow();
};

// Rounds an extended value to the double it is stored as; throws FloatOverflow
// when that double is infinite.  StoreDouble(TExtended(1e308) * 10) -> throws.
[[nodiscard]] inline double StoreDouble(TExtended x) {
  const double r = static_cast<double>(x);
  if (std::isinf(r)) throw FloatOverflow();
  return r;
}

}  // namespace kedrow
