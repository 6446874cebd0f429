// SPDX-License-Identifier: GPL-3.0-or-later
// Compound notations: a length split along a chain of ever smaller units.
//
// The value is converted to the chain's base unit (the smallest one), rounded there
// to d decimals by the rule, and then split: each larger unit takes its whole count,
// and the remainder in the base unit carries the decimals. The chains are data; one
// function, FormatCompound, writes all of them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/double_bits.h"
#include "core/rounding.h"

namespace kedrow {

// The product of two 64-bit integers, whole.
__extension__ typedef unsigned __int128 TUint128;

// Division of a whole number below 2^50 by a fixed divisor as a multiplication and a shift
// (Granlund and Montgomery): with l = ceil(log2 divisor) and multiplier = ceil(2^(50+l) /
// divisor), floor(n / divisor) = floor(n * multiplier / 2^(50+l)) for every n < 2^50.
struct TWholeDivisor {
  std::uint64_t divisor = 1;
  std::uint64_t multiplier = 0;
  int shift = 0;

  static constexpr int kNumeratorBits = 50;

  static constexpr TWholeDivisor Of(std::uint64_t divisor) {
    const int l = std::bit_width(divisor - 1);
    const int shift = kNumeratorBits + l;
    const TUint128 power = TUint128{1} << shift;
    return {divisor, static_cast<std::uint64_t>((power + divisor - 1) / divisor), shift};
  }

  std::uint64_t Divide(std::uint64_t n) const {
    return static_cast<std::uint64_t>(static_cast<TUint128>(n) * multiplier >> shift);
  }
};

// One larger unit of a chain.
struct TChainStep {
  double Size;              // the unit's size in base units, a whole number
  std::string_view Suffix;  // CP932 bytes (UTF-8 in Utf8Chain's) written after the unit's count
  // The unit's size in 10^-d base units for d = 0..9, ready to divide by.
  std::array<TWholeDivisor, 10> divisors_by_digits = DivisorsOf(Size);

 private:
  static constexpr std::array<TWholeDivisor, 10> DivisorsOf(double size) {
    std::array<TWholeDivisor, 10> divisors{};
    std::uint64_t scale = 1;
    for (TWholeDivisor& divisor : divisors) {
      divisor = TWholeDivisor::Of(static_cast<std::uint64_t>(size) * scale);
      scale *= 10;
    }
    return divisors;
  }
};

// One compound notation.
struct TUnitChain {
  double BasePerMm;                   // base units per millimetre
  std::span<const TChainStep> Steps;  // the larger units, largest first
  std::string_view LastSuffix;        // written after the remainder in base units
};

// Mō per millimetre: one shaku is 10000 mō or 10000/33 mm. Exact.
inline constexpr double MoPerMm = 33.0;
// Shaku per millimetre: the double nearest to 0.0033, slightly below it (so 1000 mm
// is 3.2999999999999998 shaku).
inline constexpr double ShakuPerMm = DoubleFromBits(0x3F6B089A02752546);

// Miles, furlongs, chains, rods, yards and feet, then decimal inches ("mi " ... "in").
extern const TUnitChain kYardPoundChain;
// Shaku, sun, bu, rin, then decimal mō ("尺 " "寸 " "分 " "厘 ", then "毛").
extern const TUnitChain kShakuMoChain;
// Jō, then as kShakuMoChain.
extern const TUnitChain kJoMoChain;
// Ri, chō, ken, then decimal shaku; its last suffix "尺 " keeps its space.
extern const TUnitChain kRiShakuChain;
// Ri, chō, ken, then as kShakuMoChain.
extern const TUnitChain kRiMoChain;
// 鯨尺, 鯨寸, 鯨分, then decimal 鯨厘 ("尺 " "寸 " "分 ", then "厘"); the target writes 鯨 in
// front. Only the exact notations write it.
extern const TUnitChain kKujiraShakuRinChain;

// The same chain with its suffixes in UTF-8 (kShakuMoChain's ‹尺 › as E5 B0 BA 20): for a caller
// whose output is UTF-8, which then need not take the whole result back from CP932. The
// yard-pound chain, ASCII throughout, is its own.
const TUnitChain& Utf8Chain(const TUnitChain& chain);

// The compound text of m (>= 0) millimetres along `chain`. Every count is written
// with FormatGeneral and no decimals; a unit whose count is below 1 is left out,
// wherever it stands. The remainder is written with FormatFixed(d) and the last
// suffix only when that text is not a zero, so the text may end in the space of a
// step suffix, and a length that writes nothing gives the empty text.
//   (1000, 2, rmHalfUp, kYardPoundChain) -> ‹1yd 3.37in›
//   (1000, 2, rmHalfUp, kShakuMoChain)   -> ‹3尺 3寸 › (the mō remainder 0.00 is left out)
//   (25.4, 0, rmTruncate, kYardPoundChain) -> ‹› (0.9999999999999999 in truncates to 0)
// Throws FloatOverflow when m × BasePerMm leaves the double range (m above about
// 5.4E306 for the chains in mō).
std::string FormatCompound(double m, int d, TRoundMode rule, const TUnitChain& chain,
                           std::string_view decimal_separator = ".");

// FormatCompound appended to `out`; on FloatOverflow `out` is left as it was.
void AppendCompound(std::string& out, double m, int d, TRoundMode rule, const TUnitChain& chain,
                    std::string_view decimal_separator = ".");

// The text of `steps` (below 10^15) of 10^-d base units along `chain`, as FormatCompound
// writes the length they make; from the whole number alone, so that the exact notation writes
// its rounded steps with it too.
//   (333337, 1, kShakuMoChain) -> ‹3尺 3寸 3分 3厘 3.7毛›;  (0, 2, kYardPoundChain) -> ‹›.
void AppendChainSteps(std::string& out, std::uint64_t steps, int d, const TUnitChain& chain,
                      std::string_view decimal_separator = ".");

}  // namespace kedrow
