// SPDX-License-Identifier: GPL-3.0-or-later
// The x87 80-bit extended format in software, bit for bit as the x87 computes it.
//
// Where long double is not that format (arm64 and WebAssembly: IEEE quad; MSVC: double),
// every digit the program writes would change. TSoftExtended holds the x87's bits: a
// 64-bit significand with an explicit integer bit and a 15-bit biased exponent. Each
// operation gives what the x87 gives under its start-up control word (64-bit precision,
// round to nearest even, every exception masked): +, -, *, / rounded once from the exact
// result, extended subnormals, infinities, the x87's NaN rules; the store to a double
// rounded once from the 64-bit significand, in the double's subnormal range too.
// tests/core/soft_extended_test.cpp compares every operation with the hardware.
//
// Everything is constexpr, so constants are made exactly at compile time.
//   TSoftExtended(0.15) * 10.0  -> the extended 1.4999999999999999445 (not 1.5)
//   static_cast<double>(TSoftExtended::FromBits(0x3FFF, 0x8000000000000400)) -> 1.0
//     (the halfway case rounds to even)
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

namespace kedrow {

namespace soft_extended_detail {

__extension__ typedef unsigned __int128 TUint128;

inline constexpr int kBias = 16383;
inline constexpr int kMaxField = 0x7FFF;  // infinities and NaNs
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// A finite non-zero value as (-1)^sign * significand * 2^(exponent - kBias - 63), the
// significand normalised (integer bit set); an extended subnormal gets an exponent below 1.
struct TUnpacked {
  std::uint64_t significand;
  int exponent;
  bool sign;
};

// numerator = quotient * divisor + remainder, for a numerator high * 2^64 + low, a divisor
// with its top bit set and high below it, so that the quotient fits 64 bits: two steps of
// schoolbook division in base 2^32 (Knuth's algorithm D), each a 64-bit division and at most
// two corrections. The compiler's 128-bit division is a library call that loops over the
// bits where no instruction divides 128 bits by 64 (WebAssembly, arm64).
constexpr void SchoolbookDivide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& quotient, std::uint64_t& remainder) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const std::uint64_t d1 = divisor >> 32, d0 = divisor & (kBase - 1);
  // One quotient digit of (top, next digit) / divisor, where top < divisor: estimated from the
  // divisor's upper digit, which its top bit makes at most two too large, and corrected.
  const auto digit = [&](std::uint64_t top, std::uint64_t next) {
    std::uint64_t q = top / d1;
    std::uint64_t r = top - q * d1;
    while (q >= kBase || q * d0 > (r << 32 | next)) {
      --q;
      r += d1;
      if (r >= kBase) break;
    }
    return q;
  };
  const std::uint64_t q1 = digit(high, low >> 32);
  // The partial remainder, below the divisor: exact modulo 2^64.
  const std::uint64_t middle = (high << 32 | low >> 32) - q1 * divisor;
  const std::uint64_t q0 = digit(middle, low & (kBase - 1));
  quotient = q1 << 32 | q0;
  remainder = (middle << 32 | (low & (kBase - 1))) - q0 * divisor;
}

// a * b = high * 2^64 + low from four 32-bit products: what the compiler's 128-bit product
// becomes where no instruction gives the high half, without its library call (WebAssembly).
constexpr void ProductInPieces(std::uint64_t a, std::uint64_t b, std::uint64_t& high,
                               std::uint64_t& low) {
  constexpr std::uint64_t kLow32 = (std::uint64_t{1} << 32) - 1;
  const std::uint64_t a1 = a >> 32, a0 = a & kLow32, b1 = b >> 32, b0 = b & kLow32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // Below 3 * 2^32: no carry is lost.
  const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
  low = middle << 32 | (p00 & kLow32);
  high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// a * b = high * 2^64 + low: one instruction on x86-64 and arm64, in pieces elsewhere.
constexpr void Product(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) {
#if defined(__x86_64__) || defined(__aarch64__)
  const TUint128 p = TUint128{a} * b;
  high = static_cast<std::uint64_t>(p >> 64);
  low = static_cast<std::uint64_t>(p);
#else
  ProductInPieces(a, b, high, low);
#endif
}

// The 128-bit value high * 2^64 + low shifted right by n >= 1 places, the bits that fall off
// folded into bit 0 (sticky). In 64-bit words: a 128-bit shift is a library call in WebAssembly.
constexpr void ShiftRightSticky(std::uint64_t& high, std::uint64_t& low, int n) {
  if (n >= 128) {
    low = (high | low) != 0;
    high = 0;
  } else if (n >= 64) {
    const int m = n - 64;
    const bool lost = low != 0 || (m > 0 && (high << (64 - m)) != 0);
    low = (m == 0 ? high : high >> m) | lost;
    high = 0;
  } else {
    const bool lost = (low << (64 - n)) != 0;
    low = (low >> n | high << (64 - n)) | lost;
    high >>= n;
  }
}

// high * 2^64 + low shifted left by n, 0 <= n < 128, the bits above 127 dropped.
constexpr void ShiftLeft(std::uint64_t& high, std::uint64_t& low, int n) {
  if (n >= 64) {
    high = low << (n - 64);
    low = 0;
  } else if (n > 0) {
    high = high << n | low >> (64 - n);
    low <<= n;
  }
}

}  // namespace soft_extended_detail

class TSoftExtended {
  using TUnpacked = soft_extended_detail::TUnpacked;

 public:
  // +0.
  constexpr TSoftExtended() = default;

  // Exactly the double: every double is an extended value. A signalling NaN comes in
  // quiet, as the x87's load makes it.
  constexpr TSoftExtended(double d) {  // NOLINT: implicit, as long double is
    using namespace soft_extended_detail;
    const std::uint64_t bits = __builtin_bit_cast(std::uint64_t, d);
    const bool negative = bits >> 63;
    const int field = static_cast<int>(bits >> 52) & 0x7FF;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0x7FF) {
      *this = fraction == 0 ? Infinity(negative)
                            : FromBits(SignBits(negative) | kMaxField,
                                       kIntegerBit | kQuietBit | fraction << 11);
    } else if (field == 0) {
      if (fraction == 0) {
        *this = FromBits(SignBits(negative), 0);
      } else {  // a double subnormal, fraction * 2^-1074: a normal extended value
        const int shift = std::countl_zero(fraction);
        *this = FromBits(SignBits(negative) | static_cast<std::uint16_t>(kBias + 63 - 1074 - shift),
                         fraction << shift);
      }
    } else {
      *this = FromBits(SignBits(negative) | static_cast<std::uint16_t>(field - 1023 + kBias),
                       kIntegerBit | fraction << 11);
    }
  }

  // A long double would first be narrowed to a double: never what is meant.
  TSoftExtended(long double) = delete;

  // Exactly the integer: 64 bits fit the significand.
  template <std::integral I>
  constexpr TSoftExtended(I n) {  // NOLINT: implicit, as long double is
    using namespace soft_extended_detail;
    const bool negative = n < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    if (magnitude == 0) return;
    const int shift = std::countl_zero(magnitude);
    *this = FromBits(SignBits(negative) | static_cast<std::uint16_t>(kBias + 63 - shift),
                     magnitude << shift);
  }

  // The value with these x87 bits: the sign and the biased exponent, and the significand
  // with its integer bit.
  static constexpr TSoftExtended FromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
    TSoftExtended x;
    x.sign_exponent_ = sign_exponent;
    x.significand_ = significand;
    return x;
  }
  constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }
  constexpr std::uint64_t significand() const { return significand_; }

  // Rounded to the nearest double, ties to even, once from the 64-bit significand, as the
  // x87 stores a double (fstp m64): beyond the double range it is an infinity; in the
  // subnormal range the same single rounding to the coarser step, down to zero.
  constexpr explicit operator double() const;

  friend constexpr TSoftExtended operator-(TSoftExtended a) {
    a.sign_exponent_ ^= soft_extended_detail::kSignBit;  // fchs: NaNs too
    return a;
  }
  friend constexpr TSoftExtended operator+(TSoftExtended a, TSoftExtended b) {
    return Add(a, b, false);
  }
  friend constexpr TSoftExtended operator-(TSoftExtended a, TSoftExtended b) {
    return Add(a, b, true);
  }
  friend constexpr TSoftExtended operator*(TSoftExtended a, TSoftExtended b) {
    return Multiply(a, b);
  }
  friend constexpr TSoftExtended operator/(TSoftExtended a, TSoftExtended b) {
    return Divide(a, b);
  }
  constexpr TSoftExtended& operator+=(TSoftExtended b) { return *this = *this + b; }
  constexpr TSoftExtended& operator-=(TSoftExtended b) { return *this = *this - b; }
  constexpr TSoftExtended& operator*=(TSoftExtended b) { return *this = *this * b; }
  constexpr TSoftExtended& operator/=(TSoftExtended b) { return *this = *this / b; }

  // IEEE comparisons: a NaN is unordered (every comparison false but !=), -0 == +0.
  friend constexpr bool operator==(TSoftExtended a, TSoftExtended b) { return Compare(a, b) == 0; }
  friend constexpr bool operator!=(TSoftExtended a, TSoftExtended b) { return Compare(a, b) != 0; }
  friend constexpr bool operator<(TSoftExtended a, TSoftExtended b) { return Compare(a, b) == -1; }
  friend constexpr bool operator>(TSoftExtended a, TSoftExtended b) { return Compare(a, b) == 1; }
  friend constexpr bool operator<=(TSoftExtended a, TSoftExtended b) {
    const int c = Compare(a, b);
    return c == -1 || c == 0;
  }
  friend constexpr bool operator>=(TSoftExtended a, TSoftExtended b) {
    const int c = Compare(a, b);
    return c == 1 || c == 0;
  }

  friend constexpr bool IsNan(TSoftExtended x) {
    return x.Field() == soft_extended_detail::kMaxField &&
           x.significand_ != soft_extended_detail::kIntegerBit;
  }
  friend constexpr bool IsInf(TSoftExtended x) {
    return x.Field() == soft_extended_detail::kMaxField &&
           x.significand_ == soft_extended_detail::kIntegerBit;
  }
  friend constexpr TSoftExtended Fabs(TSoftExtended x) {
    x.sign_exponent_ &= ~soft_extended_detail::kSignBit;
    return x;
  }
  // Toward zero, keeping the sign of a zero result (std::trunc).
  friend constexpr TSoftExtended Trunc(TSoftExtended x);
  // Toward minus infinity (std::floor).
  friend constexpr TSoftExtended Floor(TSoftExtended x) {
    const TSoftExtended whole = Trunc(x);
    // Exact: a whole number below 2^64 minus 1 is a whole number below 2^64.
    return x.Negative() && whole != x ? whole - 1 : whole;
  }
  // To the nearest integer, ties to even (std::llrint under the x87's start-up mode,
  // fistp m64): a value outside the int64 range, an infinity or a NaN gives the x87's
  // integer indefinite, INT64_MIN.
  friend constexpr std::int64_t Llrint(TSoftExtended x);

 private:
  static constexpr std::uint16_t SignBits(bool negative) {
    return negative ? soft_extended_detail::kSignBit : 0;
  }
  static constexpr TSoftExtended Infinity(bool negative) {
    return FromBits(SignBits(negative) | soft_extended_detail::kMaxField,
                    soft_extended_detail::kIntegerBit);
  }
  // The NaN the x87 makes of an invalid operation (inf - inf, 0 * inf, 0 / 0, inf / inf).
  static constexpr TSoftExtended DefaultNan() {
    return FromBits(soft_extended_detail::kSignBit | soft_extended_detail::kMaxField,
                    soft_extended_detail::kIntegerBit | soft_extended_detail::kQuietBit);
  }
  constexpr int Field() const { return sign_exponent_ & 0x7FFF; }
  constexpr bool Negative() const { return sign_exponent_ >> 15; }
  constexpr bool IsZero() const { return Field() == 0 && significand_ == 0; }

  constexpr TUnpacked Unpack() const;
  // The normal double with this sign bit, power of two and rounded significand (53 bits, or
  // 2^53 when the rounding carried: one binary place up, an infinity past the range).
  static constexpr double NormalDouble(std::uint64_t sign, int exponent, std::uint64_t kept) {
    if (kept >> 53) {
      kept >>= 1;
      ++exponent;
      if (exponent > 1023) return __builtin_bit_cast(double, sign | std::uint64_t{0x7FF} << 52);
    }
    const std::uint64_t field = static_cast<std::uint64_t>(exponent + 1023) << 52;
    return __builtin_bit_cast(double, sign | field | (kept & ((std::uint64_t{1} << 52) - 1)));
  }
  // Both finite, non-zero and of a field from 1 (not subnormal): no special case applies, and
  // Unpack gives the bits as they are.
  static constexpr bool BothOrdinary(TSoftExtended a, TSoftExtended b) {
    return static_cast<unsigned>(a.Field() - 1) < soft_extended_detail::kMaxField - 1 &&
           static_cast<unsigned>(b.Field() - 1) < soft_extended_detail::kMaxField - 1;
  }
  static constexpr TSoftExtended PropagateNan(TSoftExtended a, TSoftExtended b);
  static constexpr TSoftExtended RoundAndPack(bool negative, int exponent, std::uint64_t high,
                                              std::uint64_t low);
  static constexpr TSoftExtended Add(TSoftExtended a, TSoftExtended b, bool subtract);
  static constexpr TSoftExtended Multiply(TSoftExtended a, TSoftExtended b);
  static constexpr TSoftExtended Divide(TSoftExtended a, TSoftExtended b);
  static constexpr void DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                   std::uint64_t& quotient, std::uint64_t& remainder);
  static constexpr int Compare(TSoftExtended a, TSoftExtended b);

  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

// ---------------------------------------------------------------------------------------
// The operations. Each takes the exact result, held in 128 bits, and rounds it once.

constexpr soft_extended_detail::TUnpacked TSoftExtended::Unpack() const {
  // Finite and non-zero only. An extended subnormal (field 0) is normalised with an
  // exponent below 1, so that every operation sees a full 64-bit significand.
  if (Field() == 0) {
    const int shift = std::countl_zero(significand_);
    return {significand_ << shift, 1 - shift, Negative()};
  }
  return {significand_, Field(), Negative()};
}

// The x87's rule: a quiet NaN operand is the result; of two, the one with the larger
// significand. A signalling one comes out quiet.
constexpr TSoftExtended TSoftExtended::PropagateNan(TSoftExtended a, TSoftExtended b) {
  using soft_extended_detail::kQuietBit;
  TSoftExtended r = a;
  if (IsNan(a) && IsNan(b)) {
    const std::uint64_t ma = a.significand_ | kQuietBit;
    const std::uint64_t mb = b.significand_ | kQuietBit;
    if (mb > ma || (mb == ma && !b.Negative())) r = b;
  } else if (IsNan(b)) {
    r = b;
  }
  r.significand_ |= kQuietBit;
  return r;
}

// The value (-1)^negative * significand * 2^(exponent - kBias - 127), the significand
// high * 2^64 + low with its bit 127 set, rounded once to 64 bits, nearest, ties to even. The
// 64 bits below the kept ones decide the rounding: above half, exactly half, below. Below the
// normal range (exponent < 1) the significand is first shifted to the subnormal step, its lost
// bits folded into the lowest one (a sticky bit): they are all below the half-way bit, so
// they only tell "exactly half" from "above half" and "zero" from "below half", which the
// one bit still does. Beyond the range the result is an infinity (masked overflow).
constexpr TSoftExtended TSoftExtended::RoundAndPack(bool negative, int exponent, std::uint64_t high,
                                                    std::uint64_t low) {
  using namespace soft_extended_detail;
  bool subnormal = false;
  if (exponent < 1) {
    ShiftRightSticky(high, low, 1 - exponent);
    exponent = 1;
    subnormal = true;
  }
  std::uint64_t kept = high;
  if (low > kIntegerBit || (low == kIntegerBit && (kept & 1))) {
    ++kept;
    if (kept == 0) {  // 2^64: one binary place up
      kept = kIntegerBit;
      ++exponent;
    }
  }
  // A subnormal that rounded up to 2^63 is the smallest normal value: field 1.
  const int field = subnormal ? (kept >> 63 ? 1 : 0) : exponent;
  if (field >= kMaxField) return Infinity(negative);
  return FromBits(SignBits(negative) | static_cast<std::uint16_t>(field), kept);
}

constexpr TSoftExtended TSoftExtended::Add(TSoftExtended a, TSoftExtended b, bool subtract) {
  using namespace soft_extended_detail;
  const bool ordinary = BothOrdinary(a, b);
  if (!ordinary) {
    if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);  // a NaN keeps its sign in a - NaN
  }
  if (subtract) b.sign_exponent_ ^= kSignBit;
  if (!ordinary) {
    if (IsInf(a)) return IsInf(b) && a.Negative() != b.Negative() ? DefaultNan() : a;
    if (IsInf(b)) return b;
    if (b.IsZero()) {
      // Two zeros: -0 only when both are -0 (round to nearest).
      if (a.IsZero()) return FromBits(SignBits(a.Negative() && b.Negative()), 0);
      return a;
    }
    if (a.IsZero()) return b;
  }

  TUnpacked x = ordinary ? TUnpacked{a.significand_, a.Field(), a.Negative()} : a.Unpack();
  TUnpacked y = ordinary ? TUnpacked{b.significand_, b.Field(), b.Negative()} : b.Unpack();
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
    const TUnpacked t = x;
    x = y;
    y = t;
  }
  // Step 1: both significands with their integer bit at bit 126 (bit 127 is left for the
  // carry of a sum), the smaller one shifted right by the exponent difference d. Up to
  // d = 63 nothing falls off, and the sum or difference below is exact. Beyond, the
  // bits that fall off are folded into bit 0 (sticky): the true value lies strictly
  // between two even multiples of bit 0, and so does the one with the sticky bit (it is
  // odd, never a tie); with d >= 64 the result keeps its leading bit at 126 or 125
  // (x - y > 2^126 - 2^63), so its rounding place lies at bit 62 or above, a multiple
  // of 2 bit-0 units: both values round alike.
  const std::uint64_t big_high = x.significand >> 1, big_low = x.significand << 63;
  std::uint64_t small_high = y.significand >> 1, small_low = y.significand << 63;
  const int d = x.exponent - y.exponent;
  if (d > 0) ShiftRightSticky(small_high, small_low, d);  // from d = 127 on, 1
  // Step 2: the sum or difference of the magnitudes, then normalised to bit 127. A
  // difference loses more than one leading bit only when d <= 1, where it is exact.
  std::uint64_t high, low;
  if (x.sign == y.sign) {
    // Below 2^128: each term is below 2^127.
    low = big_low + small_low;
    high = big_high + small_high + (low < big_low);
  } else {
    // |x| >= |y|, so not negative.
    low = big_low - small_low;
    high = big_high - small_high - (big_low < small_low);
    if ((high | low) == 0) return TSoftExtended();  // x - x is +0 under round to nearest
  }
  const int leading = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low);
  ShiftLeft(high, low, leading);
  // The value was (high, low) * 2^(x.exponent - kBias - 126).
  return RoundAndPack(x.sign, x.exponent + 1 - leading, high, low);
}

constexpr TSoftExtended TSoftExtended::Multiply(TSoftExtended a, TSoftExtended b) {
  using namespace soft_extended_detail;
  const bool negative = a.Negative() != b.Negative();
  const bool ordinary = BothOrdinary(a, b);
  if (!ordinary) {
    if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);
    if (IsInf(a) || IsInf(b)) {
      if (a.IsZero() || b.IsZero()) return DefaultNan();
      return Infinity(negative);
    }
    if (a.IsZero() || b.IsZero()) return FromBits(SignBits(negative), 0);
  }
  const TUnpacked x = ordinary ? TUnpacked{a.significand_, a.Field(), a.Negative()} : a.Unpack();
  const TUnpacked y = ordinary ? TUnpacked{b.significand_, b.Field(), b.Negative()} : b.Unpack();
  // The product of two significands in [2^63, 2^64) is exact in 128 bits and lies in
  // [2^126, 2^128): at most one shift puts its leading bit at 127. Its value is
  // product * 2^(x.exponent + y.exponent - 2 kBias - 126).
  std::uint64_t high, low;
  Product(x.significand, y.significand, high, low);
  int exponent = x.exponent + y.exponent - kBias + 1;
  if (!(high >> 63)) {
    high = high << 1 | low >> 63;
    low <<= 1;
    --exponent;
  }
  return RoundAndPack(negative, exponent, high, low);
}

constexpr TSoftExtended TSoftExtended::Divide(TSoftExtended a, TSoftExtended b) {
  using namespace soft_extended_detail;
  const bool negative = a.Negative() != b.Negative();
  if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);
  if (IsInf(a)) return IsInf(b) ? DefaultNan() : Infinity(negative);
  if (IsInf(b)) return FromBits(SignBits(negative), 0);
  if (b.IsZero()) return a.IsZero() ? DefaultNan() : Infinity(negative);  // masked x / 0
  if (a.IsZero()) return FromBits(SignBits(negative), 0);
  const TUnpacked x = a.Unpack();
  const TUnpacked y = b.Unpack();
  // Step 1: the numerator shifted so that the quotient of the significands lies in
  // [2^63, 2^64): by 63 places when x >= y (their ratio is in [1, 2)), by 64 otherwise
  // (ratio in (1/2, 1)). The numerator's high half is then below the divisor.
  const bool shift64 = x.significand < y.significand;
  const std::uint64_t high = shift64 ? x.significand : x.significand >> 1;
  const std::uint64_t low = shift64 ? 0 : x.significand << 63;
  std::uint64_t quotient, remainder;
  DivideWide(high, low, y.significand, quotient, remainder);
  // Step 2: the remainder, a fraction r / divisor of the quotient's last place, stands
  // for all the bits below it: compared with half of the divisor it tells above half,
  // exactly half or below half, and non-zero tells inexact: all the rounding needs,
  // at this place or (for a subnormal result) any higher one.
  std::uint64_t below = 0;
  if (remainder != 0) {
    const std::uint64_t other = y.significand - remainder;  // 2r vs divisor without overflow
    below = remainder > other ? kIntegerBit | 1 : remainder == other ? kIntegerBit : 1;
  }
  // The value is quotient * 2^(x.exponent - y.exponent - 63 or 64).
  const int exponent = x.exponent - y.exponent + kBias - (shift64 ? 1 : 0);
  return RoundAndPack(negative, exponent, quotient, below);
}

// high * 2^64 + low = quotient * divisor + remainder, for high below the divisor (so the
// quotient fits 64 bits) and a divisor with its top bit set, as a significand has. On x86-64
// one divq; elsewhere, and at compile time, in two 64-bit steps.
constexpr void TSoftExtended::DivideWide(std::uint64_t high, std::uint64_t low,
                                         std::uint64_t divisor, std::uint64_t& quotient,
                                         std::uint64_t& remainder) {
#if defined(__x86_64__)
  if (!__builtin_is_constant_evaluated()) {
    asm("divq %[divisor]"
        : "=a"(quotient), "=d"(remainder)
        : [divisor] "rm"(divisor), "a"(low), "d"(high));
    return;
  }
#endif
  soft_extended_detail::SchoolbookDivide(high, low, divisor, quotient, remainder);
}

// -1, 0, 1, or 2 when unordered (a NaN).
constexpr int TSoftExtended::Compare(TSoftExtended a, TSoftExtended b) {
  if (IsNan(a) || IsNan(b)) return 2;
  if (a.IsZero() && b.IsZero()) return 0;
  if (a.Negative() != b.Negative()) return a.Negative() ? -1 : 1;
  // Same sign: the encodings of the magnitudes order as the pairs (field, significand),
  // subnormals (field 0, no integer bit) below the normal ones.
  int c = 0;
  if (a.Field() != b.Field()) {
    c = a.Field() < b.Field() ? -1 : 1;
  } else if (a.significand_ != b.significand_) {
    c = a.significand_ < b.significand_ ? -1 : 1;
  }
  return a.Negative() ? -c : c;
}

constexpr TSoftExtended Trunc(TSoftExtended x) {
  using namespace soft_extended_detail;
  const int field = x.Field();
  if (field == kMaxField) return IsNan(x) ? TSoftExtended::PropagateNan(x, x) : x;
  const int unbiased = field - kBias;  // the power of two of the integer bit
  if (unbiased >= 63) return x;        // no fraction bits
  if (unbiased < 0) return TSoftExtended::FromBits(TSoftExtended::SignBits(x.Negative()), 0);
  x.significand_ &= ~((std::uint64_t{1} << (63 - unbiased)) - 1);
  return x;
}

constexpr std::int64_t Llrint(TSoftExtended x) {
  using namespace soft_extended_detail;
  constexpr std::int64_t kIndefinite = -0x7FFFFFFFFFFFFFFF - 1;  // INT64_MIN
  const int field = x.Field();
  if (field == kMaxField) return kIndefinite;
  const int unbiased = field - kBias;
  if (unbiased >= 63) return kIndefinite;  // |x| >= 2^63 (-2^63 gives the same bits)
  if (unbiased < -1) return 0;             // |x| < 1/2, subnormals too
  // |x| = significand * 2^(unbiased - 63): the whole part and the dropped fraction.
  const int shift = 63 - unbiased;  // 1 to 64
  std::uint64_t whole = shift == 64 ? 0 : x.significand_ >> shift;
  const std::uint64_t fraction =
      shift == 64 ? x.significand_ : x.significand_ & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (fraction > half || (fraction == half && (whole & 1))) ++whole;
  if (whole >> 63) return kIndefinite;  // rounded up to 2^63
  const auto magnitude = static_cast<std::int64_t>(whole);
  return x.Negative() ? -magnitude : magnitude;
}

constexpr TSoftExtended::operator double() const {
  using namespace soft_extended_detail;
  const std::uint64_t sign = Negative() ? std::uint64_t{1} << 63 : 0;
  const std::uint64_t infinity = std::uint64_t{0x7FF} << 52;
  // The common case first: a normal value (integer bit set) whose double is normal too, 11
  // bits dropped. The same steps as below, without the tests that cannot fire here.
  if (static_cast<unsigned>(Field() - (kBias - 1022)) <= 2045 && (significand_ >> 63)) {
    std::uint64_t kept = significand_ >> 11;
    const std::uint64_t dropped = significand_ & 0x7FF;
    if (dropped > 0x400 || (dropped == 0x400 && (kept & 1))) ++kept;
    return NormalDouble(sign, Field() - kBias, kept);
  }
  if (Field() == kMaxField) {
    if (significand_ == kIntegerBit) return __builtin_bit_cast(double, sign | infinity);
    // A NaN keeps the top of its fraction and comes out quiet.
    const std::uint64_t fraction = (significand_ >> 11) & ((std::uint64_t{1} << 52) - 1);
    return __builtin_bit_cast(double, sign | infinity | fraction | std::uint64_t{1} << 51);
  }
  if (IsZero()) return __builtin_bit_cast(double, sign);
  const TUnpacked x = Unpack();
  const int unbiased = x.exponent - kBias;
  if (unbiased > 1023) return __builtin_bit_cast(double, sign | infinity);
  // The double keeps 53 bits of the normal significand, or fewer in its subnormal range
  // (the step there is 2^-1074): `shift` bits are dropped, and rounded away once.
  const int shift = unbiased >= -1022 ? 11 : 11 + (-1022 - unbiased);
  if (shift > 64) return __builtin_bit_cast(double, sign);  // below half of 2^-1074
  std::uint64_t kept = shift == 64 ? 0 : x.significand >> shift;
  const std::uint64_t dropped =
      shift == 64 ? x.significand : x.significand & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (dropped > half || (dropped == half && (kept & 1))) ++kept;
  if (unbiased < -1022) {
    // Subnormal: the kept bits are the fraction field; a carry into bit 52 is the
    // smallest normal double, whose bits are the same.
    return __builtin_bit_cast(double, sign | kept);
  }
  return NormalDouble(sign, unbiased, kept);
}

}  // namespace kedrow
