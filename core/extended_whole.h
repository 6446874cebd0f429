// SPDX-License-Identifier: GPL-3.0-or-later
// Whole parts of extended values without switching the x87 rounding mode.
//
// std::trunc and a cast to an integer each set the control word to truncation and back
// around one instruction, and each switch waits for the arithmetic in flight: a few of
// them cost more than the rest of a conversion. Under the default rounding to nearest
// these give the same whole numbers without one.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/extended.h"

namespace kedrow {

// std::trunc(t), bit for bit. From 0 to 2^63, t + 2^63 has a unit in the last place of 1,
// so the sum rounds t to a nearest whole number, exactly; one less where that lies above t.
// In software, Trunc is one mask of the significand, cheaper than the two sums; the same bits.
inline TExtended TruncExtended(TExtended t) {
  if constexpr (kSoftExtended) return Trunc(t);
  constexpr TExtended kTwo63 = TExtended(0x1p63);
  if (!(t >= 0 && t < kTwo63)) return Trunc(t);  // negative, huge, NaN: rare
  TExtended whole = (t + kTwo63) - kTwo63;
  if (whole > t) whole -= 1;
  return whole;
}

// A whole number from 0 to 2^53 as an integer: exact through a double, which an SSE
// instruction converts without the x87 control word. In software the integer is the
// significand shifted, which Llrint gives (a whole number rounds to itself) without the
// store's rounding steps.
inline std::uint64_t WholeToInteger(TExtended whole) {
  if constexpr (kSoftExtended) return static_cast<std::uint64_t>(Llrint(whole));
  return static_cast<std::uint64_t>(static_cast<double>(whole));
}

}  // namespace kedrow
