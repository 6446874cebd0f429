// SPDX-License-Identifier: GPL-3.0-or-later
// A double's bits and back, at compile time too.
//
// The compiler's builtin, which g++ and clang share, in place of std::bit_cast: the C++
// library Emscripten ships (libc++ 13) has no std::bit_cast, and the core must build there.
//   DoubleFromBits(0x3FF0000000000000) -> 1.0;  BitsOfDouble(-0.0) -> 0x8000000000000000
#pragma once

#include <cstdint>

namespace kedrow {

constexpr double DoubleFromBits(std::uint64_t bits) {
  return __builtin_bit_cast(double, bits);
}

constexpr std::uint64_t BitsOfDouble(double d) {
  return __builtin_bit_cast(std::uint64_t, d);
}

}  // namespace kedrow
