// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exact_value.h"

#include <stdexcept>
#include <utility>

namespace kedrow {

using TUint = TExactUint128;

namespace {

// Numerators and denominators of the fast form stay below 2^127, so that the sum of two of
// them never wraps.
constexpr TUint kFastLimit = TUint{1} << 127;

bool Fits(TUint v) {
  return v < kFastLimit;
}

// a × b when it stays below the fast limit.
bool Multiplied(TUint a, TUint b, TUint& product) {
  return !__builtin_mul_overflow(a, b, &product) && Fits(product);
}

TUint Gcd(TUint a, TUint b) {
  while (b != 0) {
    const TUint r = a % b;
    a = b;
    b = r;
  }
  return a;
}

TBigInt BigOf(TUint v) {
  TBigInt big = static_cast<std::uint64_t>(v >> 64);
  big <<= 64;
  big += static_cast<std::uint64_t>(v);
  return big;
}

// The digits written by a fast step at a time: 19 digits are below 2^64.
constexpr std::size_t kChunkDigits = 19;
constexpr std::uint64_t kChunkScale = 10000000000000000000ULL;

std::uint64_t ChunkValue(std::string_view digits) {
  std::uint64_t v = 0;
  for (const char c : digits) v = v * 10 + static_cast<std::uint64_t>(c - '0');
  return v;
}

TBigInt BigPowerOfTen(std::size_t exponent) {
  return boost::multiprecision::pow(TBigInt(10), static_cast<unsigned>(exponent));
}

// The whole number the digits write. Up to a few hundred digits chunk by chunk (each step a
// multiplication by one limb); beyond, the upper and lower halves apart and joined by one
// multiplication, so a million digits cost multiplications of large halves (Karatsuba in
// cpp_int) and not a million steps over a growing number.
TBigInt ParseDigits(std::string_view digits) {
  constexpr std::size_t kChunked = 40 * kChunkDigits;
  if (digits.size() <= kChunked) {
    TBigInt v = 0;
    std::size_t first = digits.size() % kChunkDigits;
    if (first == 0) first = kChunkDigits;
    v = ChunkValue(digits.substr(0, first));
    for (std::size_t i = first; i < digits.size(); i += kChunkDigits) {
      v *= kChunkScale;
      v += ChunkValue(digits.substr(i, kChunkDigits));
    }
    return v;
  }
  const std::size_t low = digits.size() / 2;
  TBigInt v = ParseDigits(digits.substr(0, digits.size() - low));
  v *= BigPowerOfTen(low);
  v += ParseDigits(digits.substr(digits.size() - low));
  return v;
}

std::size_t BitLength(const TBigInt& v) {
  return v == 0 ? 0 : boost::multiprecision::msb(abs(v)) + 1;
}

std::string UintText(TUint v) {
  if (v == 0) return "0";
  std::string text;
  while (v != 0) {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return text;
}

}  // namespace

TExact TExact::Integer(std::uint64_t n) {
  TExact v;
  v.numerator_ = n;
  return v;
}

TExact TExact::Integer(const TBigInt& n) {
  return FromBig(n, 1);
}

TExact TExact::Fraction(std::uint64_t numerator, std::uint64_t denominator) {
  if (denominator == 0) throw std::domain_error("division by zero");
  TExact v;
  v.numerator_ = numerator;
  v.denominator_ = denominator;
  return v;
}

TExact TExact::Fraction(const TBigInt& numerator, const TBigInt& denominator) {
  if (denominator == 0) throw std::domain_error("division by zero");
  return denominator < 0 ? FromBig(-numerator, -denominator) : FromBig(numerator, denominator);
}

TExact TExact::LargeRatio(TUint numerator, TUint denominator) {
  if (denominator == 0) throw std::domain_error("division by zero");
  return FromBig(BigOf(numerator), BigOf(denominator));
}

TExact TExact::Decimal(std::string_view digits, long fraction_digits) {
  // Leading zeros and the fraction's trailing zeros change nothing and cost a long text's
  // time: ‹0.5000…0› is 1/2 however many zeros follow.
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  while (fraction_digits > 0 && !digits.empty() && digits.back() == '0') {
    digits.remove_suffix(1);
    --fraction_digits;
  }
  if (digits.empty()) return TExact();
  if (digits.size() <= 38 && fraction_digits <= 38) {  // 10^38 < 2^127
    TUint n = 0;
    for (const char c : digits) n = n * 10 + static_cast<unsigned>(c - '0');
    TUint d = 1;
    for (long i = 0; i < fraction_digits; ++i) d *= 10;
    TExact v;
    v.numerator_ = n;
    v.denominator_ = d;
    return v;
  }
  return FromBig(ParseDigits(digits), BigPowerOfTen(static_cast<std::size_t>(fraction_digits)));
}

TExact TExact::PowerOfTen(int exponent) {
  const std::size_t n = static_cast<std::size_t>(exponent < 0 ? -static_cast<long>(exponent)
                                                              : static_cast<long>(exponent));
  if (n <= 38) {
    TUint p = 1;
    for (std::size_t i = 0; i < n; ++i) p *= 10;
    TExact v;
    v.numerator_ = exponent < 0 ? 1 : p;
    v.denominator_ = exponent < 0 ? p : 1;
    return v;
  }
  return exponent < 0 ? FromBig(1, BigPowerOfTen(n)) : FromBig(BigPowerOfTen(n), 1);
}

void TExact::ToBig(TBigInt& numerator, TBigInt& denominator) const {
  if (big_) {
    numerator = big_->numerator;
    denominator = big_->denominator;
    return;
  }
  numerator = BigOf(numerator_);
  if (negative_) numerator = -numerator;
  denominator = BigOf(denominator_);
}

// The general form's result, in lowest terms where that is cheap, and back in the fast form
// when it fits there.
TExact TExact::FromBig(TBigInt numerator, TBigInt denominator) {
  if (numerator == 0) return TExact();
  // A common factor only costs room; finding it in numbers of a million digits would cost
  // time growing with the square of their length, so such numbers only lose their twos.
  constexpr std::size_t kReducedBits = 1 << 14;
  if (BitLength(numerator) <= kReducedBits && BitLength(denominator) <= kReducedBits) {
    const TBigInt g = gcd(numerator, denominator);
    if (g != 1) {
      numerator /= g;
      denominator /= g;
    }
  } else {
    const std::size_t twos = std::min(boost::multiprecision::lsb(abs(numerator)),
                                      boost::multiprecision::lsb(denominator));
    numerator >>= twos;
    denominator >>= twos;
  }
  const bool negative = numerator < 0;
  if (negative) numerator = -numerator;
  if (BitLength(numerator) < 127 && BitLength(denominator) < 127) {
    TExact v;
    v.numerator_ = (static_cast<TUint>(static_cast<std::uint64_t>(numerator >> 64)) << 64) |
                   static_cast<std::uint64_t>(numerator & ~std::uint64_t{0});
    v.denominator_ = (static_cast<TUint>(static_cast<std::uint64_t>(denominator >> 64)) << 64) |
                     static_cast<std::uint64_t>(denominator & ~std::uint64_t{0});
    v.negative_ = negative;
    return v;
  }
  TExact v;
  if (negative) numerator = -numerator;
  v.big_ = std::make_unique<TBig>(TBig{std::move(numerator), std::move(denominator)});
  return v;
}

namespace {

// |a| + |b| or |a| - |b| of two fast values p/q and r/s, when the result stays fast.
// `negative` is the result's sign for a difference.
bool FastSum(TUint p, TUint q, TUint r, TUint s, bool subtract, TUint& n, TUint& d,
             bool& negative) {
  TUint ps, rq;
  if (q == s) {
    ps = p;
    rq = r;
    d = q;
  } else if (((p | q | r | s) >> 63) == 0) {  // products below 2^126: no test needed
    ps = p * s;
    rq = r * q;
    d = q * s;
  } else if (!Multiplied(p, s, ps) || !Multiplied(r, q, rq) || !Multiplied(q, s, d)) {
    return false;
  }
  negative = false;
  if (!subtract) {
    n = ps + rq;
    return Fits(n);
  }
  if (ps >= rq) {
    n = ps - rq;
  } else {
    n = rq - ps;
    negative = true;
  }
  return true;
}

void Reduce(TUint& n, TUint& d) {
  const TUint g = Gcd(n, d);
  if (g > 1) {
    n /= g;
    d /= g;
  }
}

}  // namespace

TExact operator+(const TExact& a, const TExact& b) {
  if (!a.big_ && !b.big_) {
    if (a.numerator_ == 0) return b;
    if (b.numerator_ == 0) return a;
    const bool subtract = a.negative_ != b.negative_;
    TUint n, d;
    bool flip;
    bool done =
        FastSum(a.numerator_, a.denominator_, b.numerator_, b.denominator_, subtract, n, d, flip);
    if (!done) {  // the same sum in lowest terms may still fit
      TUint p = a.numerator_, q = a.denominator_, r = b.numerator_, s = b.denominator_;
      Reduce(p, q);
      Reduce(r, s);
      done = FastSum(p, q, r, s, subtract, n, d, flip);
    }
    if (done) {
      TExact v;
      if (n == 0) return v;
      v.numerator_ = n;
      v.denominator_ = d;
      v.negative_ = a.negative_ != flip;
      return v;
    }
  }
  TBigInt p, q, r, s;
  a.ToBig(p, q);
  b.ToBig(r, s);
  if (q == s) return TExact::FromBig(p + r, q);
  return TExact::FromBig(p * s + r * q, q * s);
}

TExact TExact::operator-() const {
  TExact v = *this;
  if (v.big_) {
    v.big_->numerator = -v.big_->numerator;
  } else if (v.numerator_ != 0) {
    v.negative_ = !v.negative_;
  }
  return v;
}

TExact operator-(const TExact& a, const TExact& b) {
  return a + -b;
}

TExact operator*(const TExact& a, const TExact& b) {
  if (!a.big_ && !b.big_) {
    if (a.numerator_ == 0 || b.numerator_ == 0) return TExact();
    TUint p = a.numerator_, q = a.denominator_, r = b.numerator_, s = b.denominator_;
    TUint n, d;
    bool done = ((p | q | r | s) >> 63) == 0 ? (n = p * r, d = q * s, Fits(n) && Fits(d))
                                             : Multiplied(p, r, n) && Multiplied(q, s, d);
    if (!done) {  // cancel across first: (p/g1)(r/g2) / ((q/g2)(s/g1))
      const TUint g1 = Gcd(p, s), g2 = Gcd(r, q);
      p /= g1;
      s /= g1;
      r /= g2;
      q /= g2;
      done = Multiplied(p, r, n) && Multiplied(q, s, d);
    }
    if (done) {
      TExact v;
      v.numerator_ = n;
      v.denominator_ = d;
      v.negative_ = a.negative_ != b.negative_;
      return v;
    }
  }
  TBigInt p, q, r, s;
  a.ToBig(p, q);
  b.ToBig(r, s);
  return TExact::FromBig(p * r, q * s);
}

TExact operator/(const TExact& a, const TExact& b) {
  if (b.IsZero()) throw std::domain_error("division by zero");
  if (!b.big_) {
    TExact inverse;
    inverse.numerator_ = b.denominator_;
    inverse.denominator_ = b.numerator_;
    inverse.negative_ = b.negative_;
    return a * inverse;
  }
  TBigInt p, q, r, s;
  a.ToBig(p, q);
  b.ToBig(r, s);
  if (r < 0) {
    r = -r;
    p = -p;
  }
  return TExact::FromBig(p * s, q * r);
}

int TExact::BigSign() const {
  return big_->numerator < 0 ? -1 : 1;  // the general form is never 0
}

void TExact::AddProduct(const TExact& count, std::uint64_t numerator, std::uint64_t denominator) {
  // Below 2^63 each: the product's parts stay below 2^126, and a sum over one denominator, or
  // over two of 2^63, below 2^127.
  const TUint limit = TUint{1} << 63;
  if (!big_ && !count.big_ && !negative_ && !count.negative_ && count.numerator_ < limit &&
      count.denominator_ < limit && numerator < limit && denominator < limit) {
    const TUint n = count.numerator_ * numerator;
    const TUint d = count.denominator_ * denominator;
    if (numerator_ == 0) {
      numerator_ = n;
      denominator_ = d;
      return;
    }
    if (d == denominator_) {
      if (Fits(numerator_ + n)) {
        numerator_ += n;
        return;
      }
    } else if (TUint left, right, both; Multiplied(numerator_, d, left) &&
                                        Multiplied(n, denominator_, right) &&
                                        Multiplied(denominator_, d, both) && Fits(left + right)) {
      numerator_ = left + right;
      denominator_ = both;
      return;
    }
  }
  *this = count * Fraction(numerator, denominator) + *this;
}

int TExact::Compare(const TExact& a, const TExact& b) {
  const int sa = a.Sign(), sb = b.Sign();
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  if (!a.big_ && !b.big_) {
    TUint left, right;
    const bool fits = (a.denominator_ == b.denominator_ &&
                       ((left = a.numerator_), (right = b.numerator_), true)) ||
                      (Multiplied(a.numerator_, b.denominator_, left) &&
                       Multiplied(b.numerator_, a.denominator_, right));
    if (fits) {
      const int magnitude = left < right ? -1 : (left > right ? 1 : 0);
      return sa < 0 ? -magnitude : magnitude;
    }
  }
  TBigInt p, q, r, s;
  a.ToBig(p, q);
  b.ToBig(r, s);
  const TBigInt left = p * s, right = r * q;
  return left < right ? -1 : (left > right ? 1 : 0);
}

TBigInt TExact::Floor() const {
  TBigInt n, d;
  ToBig(n, d);
  TBigInt q = n / d;  // toward zero
  if (n < 0 && q * d != n) q -= 1;
  return q;
}

bool TExact::FloorFits(TUint& whole) const {
  if (big_ || negative_) return false;
  if ((numerator_ | denominator_) >> 64 == 0) {  // one 64-bit division, the usual case
    whole = static_cast<std::uint64_t>(numerator_) / static_cast<std::uint64_t>(denominator_);
  } else {
    whole = numerator_ / denominator_;
  }
  return true;
}

std::string TExact::ToString() const {
  if (big_) {
    TBigInt n = big_->numerator, d = big_->denominator;
    const TBigInt g = gcd(n, d);
    n /= g;
    d /= g;
    return d == 1 ? n.str() : n.str() + "/" + d.str();
  }
  TUint n = numerator_, d = denominator_;
  Reduce(n, d);
  if (n == 0) return "0";
  std::string text = negative_ ? "-" : "";
  text += UintText(n);
  if (d != 1) text += "/" + UintText(d);
  return text;
}

std::size_t TExact::Bits() const {
  if (big_) return BitLength(big_->numerator) + BitLength(big_->denominator);
  auto bits = [](TUint v) {
    return v == 0 ? 0
                  : static_cast<std::size_t>(
                        128 - (v >> 64 != 0 ? __builtin_clzll(static_cast<std::uint64_t>(v >> 64))
                                            : 64 + __builtin_clzll(static_cast<std::uint64_t>(v))));
  };
  return bits(numerator_) + bits(denominator_);
}

}  // namespace kedrow
