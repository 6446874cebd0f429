// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/decimal_digits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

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

// The general way, for tiny, subnormal and huge values: the exact expansion in a big integer.
// v = m * 2^x exactly. For x >= 0 the expansion is the integer m * 2^x; for x < 0 it is
// m * 5^-x * 10^x, the digits of the integer m * 5^-x with the point moved -x places. Either
// integer has at most 1024 + 53 or 53 + 1074 * log2(5) < 2,550 bits: 90 limbs of 32 bits. Its
// decimal digits are then rounded to 18 by the digits after them, all of which are known.
class TBigWhole {
 public:
  explicit TBigWhole(std::uint64_t v) {
    limbs_[0] = static_cast<std::uint32_t>(v);
    limbs_[1] = static_cast<std::uint32_t>(v >> 32);
    size_ = limbs_[1] != 0 ? 2 : 1;
  }

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t p = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }

  // Divides by `divisor` in place and returns the remainder.
  std::uint32_t Divide(std::uint32_t divisor) {
    std::uint64_t rest = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t n = (rest << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(n / divisor);
      rest = n % divisor;
    }
    while (size_ > 1 && limbs_[size_ - 1] == 0) --size_;
    return static_cast<std::uint32_t>(rest);
  }

  bool zero() const { return size_ == 1 && limbs_[0] == 0; }

  // The decimal digits, most significant first.
  std::string Digits() {
    std::string reversed;
    while (!zero()) {
      std::uint32_t chunk = Divide(1000000000);
      for (int i = 0; i < 9; ++i) {
        reversed += static_cast<char>('0' + chunk % 10);
        chunk /= 10;
      }
    }
    while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
    return {reversed.rbegin(), reversed.rend()};
  }

 private:
  std::array<std::uint32_t, 90> limbs_{};
  int size_;
};

int Digits18Slow(std::uint64_t m, int x, char (&digits)[18]) {
  TBigWhole whole(m);
  int point = 0;  // v = whole * 10^point
  for (; x >= 31; x -= 31) whole.Multiply(std::uint32_t{1} << 31);
  if (x > 0) whole.Multiply(std::uint32_t{1} << x);
  for (; x <= -13; x += 13) {
    whole.Multiply(1220703125);  // 5^13
    point -= 13;
  }
  for (; x < 0; ++x) {
    whole.Multiply(5);
    --point;
  }
  const std::string all = whole.Digits();
  const int e10 = static_cast<int>(all.size()) + point;  // v = 0.all * 10^e10

  // Step: the first 18 digits, and the ones dropped decide the rounding, ties to even.
  std::string kept = all.substr(0, 18);
  kept.resize(18, '0');
  bool up = false;
  if (all.size() > 18) {
    const char first_dropped = all[18];
    const bool rest_zero = all.find_first_not_of('0', 19) == std::string::npos;
    up = first_dropped > '5' || (first_dropped == '5' && (!rest_zero || (kept[17] - '0') % 2 != 0));
  }
  int e = e10;
  if (up) {
    int i = 17;
    for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i)
      kept[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++kept[static_cast<std::size_t>(i)];
    } else {  // 999...9 rounds to the next power of ten
      kept[0] = '1';
      ++e;
    }
  }
  std::copy(kept.begin(), kept.end(), digits);
  return e;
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
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return Digits18Slow(fraction, -1074, digits);  // subnormal
  const int s = 1075 - biased;
  const std::uint64_t m = fraction | (std::uint64_t{1} << 52);
  if (s <= 0 || s >= 127 || v < 1e-5) return Digits18Slow(m, -s, digits);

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
  return Digits18Slow(m, -s, digits);
}

}  // namespace kedrow
