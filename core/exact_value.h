// SPDX-License-Identifier: GPL-3.0-or-later
// An exact rational number, for the conversions no floating-point arithmetic fixes.
//
// Lengths read exactly (exact_length_text.h) are sums of decimals times unit sizes such as
// 10000/33 mm; they need integers beyond 64 bits (a text may hold 300 digits). Almost every
// value has a numerator and a denominator below 2^127, and there TExact computes in
// unsigned __int128 without allocating. An operation whose result does not fit moves to
// Boost.Multiprecision's cpp_int, and a result that fits again comes back. Both forms give the
// same value: the value never depends on the form (tests/core/exact_value_test.cpp proves the
// fast one against Boost's own cpp_rational).
//
// Nothing here rounds: every operation is exact, and the one place a caller rounds is a Floor.
//   TExact::Fraction(1, 3) + TExact::Fraction(1, 6) -> 1/2;
//   TExact::Decimal("12.5") * TExact::Fraction(10000, 33) -> 125000/33 (12.5 尺 in mm).
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kedrow {

using TBigInt = boost::multiprecision::cpp_int;
__extension__ typedef unsigned __int128 TExactUint128;

class TExact {
  struct TBig {
    TBigInt numerator;
    TBigInt denominator;  // above 0
  };

 public:
  TExact() = default;  // 0
  TExact(const TExact& other)
      : numerator_(other.numerator_),
        denominator_(other.denominator_),
        negative_(other.negative_),
        big_(other.big_ ? std::make_unique<TBig>(*other.big_) : nullptr) {}
  TExact(TExact&&) noexcept = default;
  TExact& operator=(const TExact& other) {
    if (this != &other) *this = TExact(other);
    return *this;
  }
  TExact& operator=(TExact&&) noexcept = default;
  ~TExact() = default;

  static TExact Integer(std::uint64_t n);
  static TExact Integer(const TBigInt& n);
  // numerator / denominator; throws std::domain_error for a denominator of 0.
  static TExact Fraction(std::uint64_t numerator, std::uint64_t denominator);
  static TExact Fraction(const TBigInt& numerator, const TBigInt& denominator);
  static TExact Ratio(TExactUint128 numerator, TExactUint128 denominator) {
    if (numerator >> 127 != 0 || denominator >> 127 != 0 || denominator == 0) {
      return LargeRatio(numerator, denominator);
    }
    TExact v;
    v.numerator_ = numerator;
    v.denominator_ = denominator;
    return v;
  }
  // digits × 10^-fraction_digits, `digits` made of '0'..'9' only (any length; a long text is
  // read in chunks and halves, never digit by digit into a growing number).
  //   Decimal("125", 1) -> 25/2.
  static TExact Decimal(std::string_view digits, long fraction_digits = 0);
  // 10^exponent, for any exponent. PowerOfTen(-3) -> 1/1000.
  static TExact PowerOfTen(int exponent);

  friend TExact operator+(const TExact& a, const TExact& b);
  friend TExact operator-(const TExact& a, const TExact& b);
  friend TExact operator*(const TExact& a, const TExact& b);
  // Throws std::domain_error when b is 0.
  friend TExact operator/(const TExact& a, const TExact& b);
  TExact operator-() const;
  TExact& operator+=(const TExact& b) { return *this = *this + b; }

  friend bool operator==(const TExact& a, const TExact& b) { return Compare(a, b) == 0; }
  friend std::strong_ordering operator<=>(const TExact& a, const TExact& b) {
    return Compare(a, b) <=> 0;
  }

  // this + count × numerator / denominator, in place: the step of a length's reading, in the
  // fast form without a temporary value.  (1/2).AddProduct(3, 254, 10) -> 791/10.
  void AddProduct(const TExact& count, std::uint64_t numerator, std::uint64_t denominator);

  int Sign() const {  // -1, 0 or 1
    if (big_) return BigSign();
    if (numerator_ == 0) return 0;
    return negative_ ? -1 : 1;
  }
  bool IsZero() const { return !big_ && numerator_ == 0; }
  // The fast form's numerator and denominator of a value of 0 or more, not always in lowest
  // terms: for callers with arithmetic of their own on small values. False for any other.
  bool FastParts(TExactUint128& numerator, TExactUint128& denominator) const {
    if (big_ || negative_) return false;
    numerator = numerator_;
    denominator = denominator_;
    return true;
  }
  // The largest whole number not above the value.  Floor(-1/2) -> -1.
  TBigInt Floor() const;
  // The floor of a value of 0 or more, when it is below 2^127: the fast path's own.
  bool FloorFits(TExactUint128& whole) const;
  // The bits of the numerator and the denominator together (at most 254 in the fast form): what
  // a caller that chains operations bounds, since each step costs about this much.
  std::size_t Bits() const;
  // The value in lowest terms as text, ‹-125000/33›, ‹3›, as cpp_rational writes it.
  std::string ToString() const;

  // Whether the value is held in the general form: it then does not fit the fast one (a
  // numerator or denominator of 2^127 or more in lowest terms, or a number of more than 16384
  // bits, which is not reduced).
  bool general() const { return big_ != nullptr; }

 private:
  static int Compare(const TExact& a, const TExact& b);
  int BigSign() const;
  static TExact LargeRatio(TExactUint128 numerator, TExactUint128 denominator);
  static TExact FromBig(TBigInt numerator, TBigInt denominator);
  void ToBig(TBigInt& numerator, TBigInt& denominator) const;

  // The fast form: (negative ? -1 : 1) × numerator_ / denominator_, both below 2^127, the
  // denominator above 0, not always in lowest terms; used when big_ is empty.
  TExactUint128 numerator_ = 0;
  TExactUint128 denominator_ = 1;
  bool negative_ = false;
  std::unique_ptr<TBig> big_;  // the general form
};

}  // namespace kedrow
