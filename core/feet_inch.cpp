// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/feet_inch.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "core/extended_whole.h"
#include "core/float_store.h"
#include "core/integer_text.h"
#include "core/number_text.h"
#include "core/rounded_text.h"

namespace kedrow {

static_assert(InchesPerMm == 0.03937007874015748,
              "InchesPerMm must be the double nearest to 1/25.4");
static_assert(InchesPerMm < 1 / (TExtended(254) / 10), "InchesPerMm lies below 1/25.4");

namespace {

constexpr std::string_view kFeetMark = "\x81\x8C-";  // ′-
constexpr std::string_view kInchMark = "\x81\x8D";   // ″

// A power of two, tested as one with its lowest bit cleared is zero: std::has_single_bit counts
// the bits, which is a call into libgcc on x86-64 without POPCNT, once a line.
constexpr bool IsInchDenominator(int D) {
  return D >= 1 && D <= 256 && (D & (D - 1)) == 0;
}

// " n/e" for n of e steps, in lowest terms.
void AppendFraction(std::string& text, long long n, long long e) {
  while (n % 2 == 0 && n > 1) {
    n /= 2;
    e /= 2;
  }
  text += ' ';
  AppendInteger(text, n);
  text += '/';
  AppendInteger(text, e);
}

}  // namespace

// The text of x = N / D inches, N below 2^53, in whole numbers. Every step below
// holds exactly: x is N / D exactly (D a power of two), the extended quotient x / 12
// cannot round up to a whole number (it lies at least 1 / (12 D) below one, far
// more than half its spacing below 2^53 / 12), so the feet are N div 12D; the inch
// remainder, its whole part and its fraction are then the integer remainders, and
// the fraction's count of 1/D steps is N mod D, in lowest terms " n/e".
void AppendFeetInchSteps(std::string& text, std::uint64_t n, int D) {
  const int shift = std::countr_zero(static_cast<unsigned>(D));
  const std::uint64_t whole_inches = n >> shift;
  const std::uint64_t feet = whole_inches / 12;
  char buf[64];
  char* p = WriteDigits(buf, feet);
  std::memcpy(p, kFeetMark.data(), kFeetMark.size());
  p = WriteDigits(p + kFeetMark.size(), whole_inches - feet * 12);
  std::uint64_t part = n & (static_cast<std::uint64_t>(D) - 1);
  if (part != 0) {
    const int common = std::countr_zero(part);  // below shift, as part < D
    part >>= common;
    *p++ = ' ';
    p = WriteDigits(p, part);
    *p++ = '/';
    p = WriteDigits(p, static_cast<std::uint64_t>(D) >> common);
  }
  std::memcpy(p, kInchMark.data(), kInchMark.size());
  p += kInchMark.size();
  text.append(buf, static_cast<std::size_t>(p - buf));
}

std::string FormatFeetInchDecimal(double m, int d, TRoundMode rule,
                                  std::string_view decimal_separator) {
  std::string text;
  AppendFeetInchDecimal(text, m, d, rule, decimal_separator);
  return text;
}

std::string FormatFeetInchFraction(double m, int D, std::string_view decimal_separator) {
  std::string text;
  AppendFeetInchFraction(text, m, D, decimal_separator);
  return text;
}

void AppendFeetInchDecimal(std::string& text, double m, int d, TRoundMode rule,
                           std::string_view decimal_separator) {
  // Step 1: the length in inches, stored as a double.
  double x = StoreDouble(static_cast<TExtended>(m) * InchesPerMm);

  if (x >= 0 && x < 0x1p52) {
    // Step 2 below 2^52 inches: the truncated extended quotient x / 12 is the exact floor,
    // since x lies at least a unit of its last place (2^-52 of it) below the next
    // multiple of 12, far more than the quotient's rounding (2^-64) can make up. That
    // floor comes as well from a product with 1/12, corrected by one where it rounded
    // across a whole number, every c * 12 being exact.
    auto feet = static_cast<std::uint64_t>(x * (1.0 / 12));
    if (static_cast<double>(feet) * 12 > x) {
      --feet;
    } else if (static_cast<double>(feet + 1) * 12 <= x) {
      ++feet;
    }
    // Step 3: x - 12 feet is exact (12 feet > x / 2 unless feet is 0).
    x = x - static_cast<double>(feet) * 12;
    char buf[32];
    char* p = WriteDigits(buf, feet);
    std::memcpy(p, kFeetMark.data(), kFeetMark.size());
    text.append(buf, static_cast<std::size_t>(p - buf) + kFeetMark.size());
  } else {
    // Step 2: the whole feet, from the extended quotient, kept extended.
    const TExtended feet = TruncExtended(static_cast<TExtended>(x) / 12);
    // Step 3: the inch remainder; the feet enter the product unrounded.
    x = StoreDouble(x - feet * 12);
    AppendGeneral(text, static_cast<double>(feet), decimal_separator);
    text += kFeetMark;
  }
  // Step 4: round only the remainder, which can therefore reach 12.
  AppendRounded(text, x, d, rule, decimal_separator);
  text += kInchMark;
}

void AppendFeetInchFraction(std::string& text, double m, int D,
                            std::string_view decimal_separator) {
  if (!IsInchDenominator(D)) {
    throw std::invalid_argument("inch denominator must be a power of two from 1 to 256");
  }
  // Step 1: the length in inches, stored as a double.
  double x = StoreDouble(static_cast<TExtended>(m) * InchesPerMm);

  // Step 2: half up to a multiple of 1/D. The sum stays extended, so a product just
  // below a half (0.49999999999999994) is not lifted to it.
  const TExtended steps_of_d = TruncExtended(static_cast<TExtended>(x) * D + TExtended(0.5));
  if (steps_of_d < TExtended(0x1p53)) {
    AppendFeetInchSteps(text, WholeToInteger(steps_of_d), D);
    return;
  }
  x = StoreDouble(steps_of_d / D);

  // Step 3: the whole feet, kept extended in the subtraction.
  const TExtended feet = Trunc(static_cast<TExtended>(x) / 12);
  AppendGeneral(text, static_cast<double>(feet), decimal_separator);
  text += kFeetMark;
  x = StoreDouble(x - feet * 12);

  // Step 4: the whole inches; x is a double, so its integral part is one too.
  const double inches = std::trunc(x);
  AppendGeneral(text, inches, decimal_separator);

  if (D > 1) {
    // Step 6: the fraction as a count of 1/D steps.
    x = StoreDouble(static_cast<TExtended>(x) - inches);
    const double step = StoreDouble(TExtended(1.0) / D);
    const TExtended steps = Trunc(static_cast<TExtended>(x) / step);
    // Step 7: reduce to lowest terms; D = 2 gives "1/2" like any other.
    if (steps >= 1) AppendFraction(text, Llrint(steps), D);  // whole already
  }
  text += kInchMark;
}

}  // namespace kedrow
