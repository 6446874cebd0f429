// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/decimal_digits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/double_bits.h"

namespace kedrow {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t kTen17 = 100000000000000000ULL;
constexpr std::uint64_t kTen18 = 1000000000000000000ULL;
constexpr int kMaxPower = 22;  // 2^53 * 10^22 < 2^127: the product fits in 128 bits

constexpr auto kPowersOfTen = [] {
  std::array<u128, kMaxPower + 1> p{};
  u128 v = 1;
  for (auto& x : p) {
    x = v;
    v *= 10;
  }
  return p;
}();

// The general way: the exact expansion as the standard library prints it (slow: it
// works digit by digit in big integers).
int Digits18Slow(double v, char (&digits)[18]) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
  // buf holds "D.DDDDDDDDDDDDDDDDDe±XX".
  digits[0] = buf[0];
  std::copy(buf + 2, buf + 19, digits + 1);
  int e10 = 0;
  std::from_chars(buf + 20 + (buf[20] == '+' ? 1 : 0), res.ptr, e10);
  return e10 + 1;
}

// m * 10^k / 2^s rounded to nearest, ties to even; `whole` gets the quotient before
// rounding, so the caller can tell a wrong exponent from a carry of the rounding.
std::uint64_t ScaledRounded(std::uint64_t m, int k, int s, std::uint64_t& whole) {
  const u128 product = static_cast<u128>(m) * kPowersOfTen[static_cast<std::size_t>(k)];
  const u128 q = product >> s;
  const u128 r = product - (q << s);
  const u128 half = static_cast<u128>(1) << (s - 1);
  whole = static_cast<std::uint64_t>(std::min<u128>(q, ~std::uint64_t{0}));
  u128 rounded = q;
  if (r > half || (r == half && (q & 1) != 0)) ++rounded;
  return static_cast<std::uint64_t>(std::min<u128>(rounded, ~std::uint64_t{0}));
}

}  // namespace

int Digits18(double v, char (&digits)[18]) {
  // v = m * 2^-s exactly. The fast way covers 1E-5 <= v < 2^53, where every value of
  // the program's results lies: there m * 10^k, with k = 18 - E, fits in 128 bits.
  const auto bits = BitsOfDouble(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const int s = 1075 - biased;
  if (biased == 0 || s <= 0 || s >= 127 || v < 1e-5) return Digits18Slow(v, digits);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);

  // An estimate of E, corrected by at most one place below.
  int e = static_cast<int>(std::floor(std::log10(v))) + 1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int k = 18 - e;
    if (k < 0 || k > kMaxPower) break;
    std::uint64_t whole = 0;
    std::uint64_t q = ScaledRounded(m, k, s, whole);
    if (whole >= kTen18) {  // E was one too small
      ++e;
      continue;
    }
    if (whole < kTen17) {  // E was one too large
      --e;
      continue;
    }
    if (q == kTen18) {  // 999...9.5 rounds to the next power of ten
      q = kTen17;
      ++e;
    }
    for (int i = 17; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + q % 10);
      q /= 10;
    }
    return e;
  }
  return Digits18Slow(v, digits);
}

}  // namespace kedrow
