// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/number_text.h"
#include "core/rounding.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/decimal_digits.h"
#include "core/extended.h"
#include "core/extended_whole.h"
#include "core/integer_text.h"

namespace kedrow {

namespace {

// The significant digits kept for a value and its decimal exponent E, with
// |v| = 0.D1D2... * 10^E. No digits means the value counts as zero.
struct TDigits {
  std::string digits;
  int exponent = 0;
  bool negative = false;
};

constexpr int kMaxSignificant = 15;

constexpr TExtended kScales[] = {TExtended(1e0), TExtended(1e1), TExtended(1e2), TExtended(1e3),
                                 TExtended(1e4), TExtended(1e5), TExtended(1e6), TExtended(1e7),
                                 TExtended(1e8), TExtended(1e9)};
constexpr int kUnlimited = std::numeric_limits<int>::max() / 2;

// Keeps n = min(15, E + k) of the first 18 significant digits of |v|, half up.
TDigits SignificantDigits(double v, int k) {
  TDigits out;
  if (v == 0.0) return out;

  // Step 1: 18 significant digits, the exact decimal expansion rounded to nearest.
  char d18[18];
  int exponent = Digits18(std::fabs(v), d18);

  // Step 2: how many digits to keep.
  const int n = std::min(kMaxSignificant, exponent + k);
  if (n < 0) return out;

  // Step 3: half up on the 18-digit expansion, with a carry out of the first digit
  // giving the single digit 1 one place higher.
  std::string kept(d18, static_cast<std::size_t>(n));
  if (d18[n] >= '5') {
    int i = n - 1;
    for (; i >= 0; --i) {
      if (kept[static_cast<std::size_t>(i)] == '9') {
        kept[static_cast<std::size_t>(i)] = '0';
      } else {
        ++kept[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) {
      kept.assign(1, '1');  // not = "1": GCC 12 warns of a bogus overlap (-Wrestrict)
      ++exponent;
    }
  }

  // Step 4: trailing zeros go; nothing left means zero.
  while (!kept.empty() && kept.back() == '0') kept.pop_back();
  if (kept.empty()) return out;
  out.digits = std::move(kept);
  out.exponent = exponent;
  out.negative = v < 0.0;
  return out;
}

// D1[.D2...]E<E-1>
void AppendScientific(std::string& out, const TDigits& d, std::string_view sep) {
  out.push_back(d.digits[0]);
  if (d.digits.size() > 1) {
    out.append(sep);
    out.append(d.digits, 1);
  }
  out.push_back('E');
  AppendInteger(out, d.exponent - 1);
}

// The first E digits, '0' standing for digits beyond the kept ones.
void AppendIntegerPart(std::string& out, const TDigits& d) {
  const auto e = static_cast<std::size_t>(d.exponent);
  out.append(d.digits, 0, e);
  if (d.digits.size() < e) out.append(e - d.digits.size(), '0');
}

bool AppendNonFinite(double v, std::string& out) {
  if (std::isnan(v)) {
    out += "NAN";
  } else if (std::isinf(v)) {
    out += v < 0 ? "-INF" : "INF";
  } else {
    return false;
  }
  return true;
}

// The shortcut of FormatFixed. Let s = |v| * 10^d exactly, and J the whole number
// nearest to it. FormatFixed rounds the 18-digit expansion of |v| half up at 10^-d
// (keeping n = E + d digits, which is 15 or fewer once s < 10^15, so the 15-digit
// limit does not cut). The 18-digit expansion is within 0.5 * 10^(E-18) of |v|, that
// is within 0.0005 of s once scaled, so whenever |s - J| < 0.2501 the half-up result
// is J, written with the point d places from the right. The extended product below
// differs from s by at most 2^-64 * 10^15 < 0.0001, so the tests against 0.25 and
// 10^15 - 1 on it are safe. Every result of RoundToDigits, the value a whole number
// I/10^d rounded to a double, is within 2^-53 * 10^15 < 0.12 of I once scaled.
// Returns false, writing nothing, for everything else.
bool AppendNearWholeSteps(std::string& out, double v, int d, std::string_view sep) {
  const TExtended scaled = static_cast<TExtended>(std::fabs(v)) * kScales[d];
  if (!(scaled < TExtended(999999999999999.0))) return false;  // NaN too
  const TExtended whole = Floor(scaled + TExtended(0.5));
  if (Fabs(scaled - whole) >= TExtended(0.25)) return false;
  const auto n = WholeToInteger(whole);
  if (n != 0 && v < 0) out.push_back('-');
  AppendScaledInteger(out, n, d, sep);
  return true;
}

}  // namespace

void AppendScaledInteger(std::string& out, std::uint64_t n, int d, std::string_view sep) {
  assert(d >= 0 && d <= kMaxDigits);
  // Written backwards into one buffer, the d decimals first (their zeros too), then the
  // separator and the integer part (at least its 0), and appended at once: one copy per result.
  constexpr std::size_t kLongestSeparator = 8;
  char buf[40];  // 9 decimals, the separator, 20 integer digits
  char* const end = buf + sizeof buf;
  char* p = end;
  for (int left = d; left > 0; left -= 2) {
    if (left == 1) {
      *--p = static_cast<char>('0' + n % 10);
      n /= 10;
      break;
    }
    p -= 2;
    WriteDigitPair(p, n % 100);
    n /= 100;
  }
  if (d > 0) {
    if (sep.size() == 1) {
      *--p = sep[0];
    } else if (sep.size() <= kLongestSeparator) {
      p -= sep.size();
      std::copy(sep.begin(), sep.end(), p);
    } else {  // longer than any locale's: the pieces one after another
      char* const integer_end = buf + 20;
      const char* const integer = WriteDigitsBackwards(integer_end, n);
      out.append(integer, static_cast<std::size_t>(integer_end - integer));
      out.append(sep);
      out.append(p, static_cast<std::size_t>(end - p));
      return;
    }
  }
  p = WriteDigitsBackwards(p, n);
  out.append(p, static_cast<std::size_t>(end - p));
}

void AppendFixed(std::string& out, double v, int d, std::string_view decimal_separator) {
  assert(d >= 0 && d <= kMaxDigits);
  if (AppendNearWholeSteps(out, v, d, decimal_separator)) return;
  out += FormatFixedByDigits(v, d, decimal_separator);
}

std::string FormatFixed(double v, int d, std::string_view decimal_separator) {
  std::string out;
  AppendFixed(out, v, d, decimal_separator);
  return out;
}

std::string FormatFixedByDigits(double v, int d, std::string_view decimal_separator) {
  std::string out;
  if (AppendNonFinite(v, out)) return out;
  assert(d >= 0 && d <= kMaxDigits);
  const TDigits digits = SignificantDigits(v, d);
  if (digits.negative) out.push_back('-');

  if (digits.exponent > kMaxSignificant) {
    AppendScientific(out, digits, decimal_separator);
    return out;
  }
  if (digits.exponent <= 0) {
    out.push_back('0');
  } else {
    AppendIntegerPart(out, digits);
  }
  if (d > 0) {
    out.append(decimal_separator);
    const std::size_t start = out.size();
    if (digits.exponent < 0)
      out.append(static_cast<std::size_t>(std::min(-digits.exponent, d)), '0');
    const auto integer_digits = static_cast<std::size_t>(std::max(digits.exponent, 0));
    if (digits.digits.size() > integer_digits) out.append(digits.digits, integer_digits);
    out.append(static_cast<std::size_t>(d) - (out.size() - start), '0');
  }
  return out;
}

std::string FormatGeneral(double v, std::string_view decimal_separator) {
  std::string out;
  AppendGeneral(out, v, decimal_separator);
  return out;
}

void AppendGeneral(std::string& out, double v, std::string_view decimal_separator) {
  if (AppendNonFinite(v, out)) return;
  // A whole number below 10^15 has at most 15 digits, all exact: its text is the
  // integer's. This is every count of a compound notation, so it is worth the shortcut.
  if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
    AppendInteger(out, static_cast<long long>(v));
    return;
  }
  const TDigits digits = SignificantDigits(v, kUnlimited);
  if (digits.digits.empty()) {
    out += '0';
    return;
  }
  if (digits.negative) out.push_back('-');

  if (digits.exponent > kMaxSignificant || digits.exponent < -3) {
    AppendScientific(out, digits, decimal_separator);
  } else if (digits.exponent <= 0) {
    out.push_back('0');
    out.append(decimal_separator);
    out.append(static_cast<std::size_t>(-digits.exponent), '0');
    out.append(digits.digits);
  } else {
    AppendIntegerPart(out, digits);
    const auto e = static_cast<std::size_t>(digits.exponent);
    if (digits.digits.size() > e) {
      out.append(decimal_separator);
      out.append(digits.digits, e);
    }
  }
}

}  // namespace kedrow
