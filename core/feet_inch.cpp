#include "core/feet_inch.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/float_store.h"
#include "core/number_text.h"

namespace kedrow {

static_assert(InchesPerMm == 0.03937007874015748,
              "InchesPerMm must be the double nearest to 1/25.4");
static_assert(InchesPerMm < 1 / 25.4L, "InchesPerMm lies below 1/25.4");

namespace {

constexpr std::string_view kFeetMark = "\x81\x8C-";  // ′-
constexpr std::string_view kInchMark = "\x81\x8D";   // ″

constexpr bool IsInchDenominator(int D) {
  return D >= 1 && D <= 256 && std::has_single_bit(static_cast<unsigned>(D));
}

}  // namespace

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
  double x = StoreDouble(static_cast<long double>(m) * InchesPerMm);

  // Step 2: the whole feet, from the extended quotient, kept extended.
  const long double feet = std::trunc(static_cast<long double>(x) / 12);

  // Step 3: the inch remainder; the feet enter the product unrounded.
  x = StoreDouble(x - feet * 12);
  // Step 4: round only the remainder, which can therefore reach 12.
  x = RoundToDigits(x, d, rule);

  AppendGeneral(text, static_cast<double>(feet), decimal_separator);
  text += kFeetMark;
  AppendFixed(text, x, d, decimal_separator);
  text += kInchMark;
}

void AppendFeetInchFraction(std::string& text, double m, int D,
                            std::string_view decimal_separator) {
  if (!IsInchDenominator(D)) {
    throw std::invalid_argument("inch denominator must be a power of two from 1 to 256");
  }
  // Step 1: the length in inches, stored as a double.
  double x = StoreDouble(static_cast<long double>(m) * InchesPerMm);

  // Step 2: half up to a multiple of 1/D. The sum stays extended, so a product just
  // below a half (0.49999999999999994) is not lifted to it.
  x = StoreDouble(std::trunc(static_cast<long double>(x) * D + 0.5L) / D);

  // Step 3: the whole feet, kept extended in the subtraction.
  const long double feet = std::trunc(static_cast<long double>(x) / 12);
  AppendGeneral(text, static_cast<double>(feet), decimal_separator);
  text += kFeetMark;
  x = StoreDouble(x - feet * 12);

  // Step 4: the whole inches; x is a double, so its integral part is one too.
  const double inches = std::trunc(x);
  AppendGeneral(text, inches, decimal_separator);

  if (D > 1) {
    // Step 6: the fraction as a count of 1/D steps.
    x = StoreDouble(static_cast<long double>(x) - inches);
    const double step = StoreDouble(1.0L / D);
    const long double steps = std::trunc(static_cast<long double>(x) / step);
    // Step 7: reduce to lowest terms; D = 2 gives "1/2" like any other.
    if (steps >= 1) {
      long long n = std::llrint(steps);  // whole already; rounds half to even
      long long e = D;
      while (n % 2 == 0 && n > 1) {
        n /= 2;
        e /= 2;
      }
      char buf[24];
      text += ' ';
      text.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
      text += '/';
      text.append(buf, std::to_chars(buf, buf + sizeof buf, e).ptr);
    }
  }
  text += kInchMark;
}

}  // namespace kedrow
