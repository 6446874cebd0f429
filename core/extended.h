// SPDX-License-Identifier: GPL-3.0-or-later
// TExtended: the x87 80-bit extended type that every step of the arithmetic is held in.
//
// Where long double is the x87 format (x86), TExtended is long double and the hardware
// computes it. Where it is not (arm64 and WebAssembly: a 113-bit quad; MSVC: a double),
// or when built with -DKEDROW_SOFT_EXTENDED=ON, it is TSoftExtended, which gives the same
// bits in software (core/soft_extended.h). The core names its operations through the
// functions below, so that one text compiles to either.
//   Trunc(TExtended(2.75)) -> 2;  Llrint(TExtended(2.5)) -> 2;  TExtended(0.1) * 3 -> not 0.3
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/soft_extended.h"

#if defined(KEDROW_SOFT_EXTENDED) || LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384
#define KEDROW_EXTENDED_IS_SOFT 1
#endif

namespace kedrow {

#ifdef KEDROW_EXTENDED_IS_SOFT

inline constexpr bool kSoftExtended = true;
using TExtended = TSoftExtended;

// The value with these x87 bits (sign and biased exponent; significand with integer bit).
constexpr TExtended ExtendedFromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
  return TSoftExtended::FromBits(sign_exponent, significand);
}

#else

inline constexpr bool kSoftExtended = false;
using TExtended = long double;

static_assert(sizeof(long double) == 16, "the x87 format in 16 bytes, as on x86-64");

namespace extended_detail {
struct TX87Bits {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::uint16_t padding[3];
};
}  // namespace extended_detail

constexpr TExtended ExtendedFromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
  return std::bit_cast<long double>(
      extended_detail::TX87Bits{significand, sign_exponent, {0, 0, 0}});
}

// The operations the core uses, under the names TSoftExtended gives them.
inline TExtended Trunc(TExtended x) {
  return std::trunc(x);
}
inline TExtended Floor(TExtended x) {
  return std::floor(x);
}
inline TExtended Fabs(TExtended x) {
  return std::fabs(x);
}
inline bool IsInf(TExtended x) {
  return std::isinf(x);
}
inline bool IsNan(TExtended x) {
  return std::isnan(x);
}
inline std::int64_t Llrint(TExtended x) {
  return std::llrint(x);
}

#endif

// The largest finite extended value, 0x7FFE FFFFFFFFFFFFFFFF.
inline constexpr TExtended kExtendedMax = ExtendedFromBits(0x7FFE, ~std::uint64_t{0});

}  // namespace kedrow
