// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/extended_power_of_ten.h"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace kedrow {

namespace {

constexpr int kExactPowers = 28;
constexpr long kFirstInfinite = 4933;  // 10^4933 > the largest extended value, 1.19E4932
constexpr int kBias = 16383;

// Exact products of exact values: each 10^n below 10^28 has at most 64 significant bits.
constexpr auto kExactPowersOfTen = [] {
  std::array<TExtended, kExactPowers> t{};
  TExtended p = TExtended(1.0);
  for (auto& v : t) {
    v = p;
    p *= TExtended(10.0);
  }
  return t;
}();

// 10^n = 5^n * 2^n, and the factor 2^n is exact: so 10^n rounds as 5^n does. 5^n is
// computed whole, in 32-bit limbs (least significant first), and rounded once from its
// leading bits. The rare path: a text with more than 27 digits of scale.
[[gnu::noinline]] TExtended RoundedPowerOfTen(long n) {
  // Step 1: 5^n, by factors of 5^13 < 2^32.
  std::vector<std::uint32_t> limbs{1};
  for (long left = n; left > 0;) {
    const int step = left >= 13 ? 13 : static_cast<int>(left);
    std::uint64_t factor = 1;
    for (int i = 0; i < step; ++i) factor *= 5;
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
    left -= step;
  }
  // Step 2: its leading 64 bits, and the rest as a round bit and a sticky bit.
  const int top_bits = 32 - std::countl_zero(limbs.back());
  const long length = static_cast<long>(limbs.size() - 1) * 32 + top_bits;  // bits of 5^n
  auto bit = [&](long i) { return (limbs[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1; };
  std::uint64_t significand = 0;
  for (long i = length - 1; i >= length - 64; --i) significand = significand << 1 | bit(i);
  const bool round = bit(length - 65);
  bool sticky = false;
  for (long i = length - 66; i >= 0 && !sticky; --i) sticky = bit(i);
  // Step 3: nearest, ties to even. 5^n is odd, so it is never exactly half way; the
  // rule is kept whole all the same.
  long exponent = length - 1 + n;  // the power of two of the leading bit
  if (round && (sticky || (significand & 1))) {
    if (++significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  if (exponent > kBias) return ExtendedFromBits(0x7FFF, std::uint64_t{1} << 63);
  return ExtendedFromBits(static_cast<std::uint16_t>(exponent + kBias), significand);
}

}  // namespace

TExtended ExtendedPowerOfTen(long n) {
  if (n < kExactPowers) return kExactPowersOfTen[static_cast<std::size_t>(n)];
  if (n >= kFirstInfinite) return ExtendedFromBits(0x7FFF, std::uint64_t{1} << 63);
  return RoundedPowerOfTen(n);
}

}  // namespace kedrow
