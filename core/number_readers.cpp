// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/number_readers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/extended_power_of_ten.h"
#include "core/float_store.h"
#include "core/integer_text.h"
#include "core/reader_chars.h"

namespace kedrow {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Step 3 of StrToFloatOrZero for digits gathered exactly in an integer: scaled down by the
// fraction digits in extended, rounded to a double once.
double ScaledWhole(std::uint64_t whole, long fraction_digits) {
  // A whole number below 2^53 is its own double: no extended step to wait for.
  if (fraction_digits == 0 && whole < (std::uint64_t{1} << 53)) return static_cast<double>(whole);
  TExtended value = static_cast<TExtended>(whole);
  if (value != 0 && fraction_digits > 0) value = value / ExtendedPowerOfTen(fraction_digits);
  return StoreDouble(value);
}

}  // namespace

std::int32_t StrToIntOrZero(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == n) return 0;

  bool hex = false;
  if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
    hex = true;
    ++i;
  } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == n) return 0;

  if (hex) {
    std::uint64_t value = 0;
    for (; i < n; ++i) {
      const int h = HexValue(text[i]);
      if (h < 0) return 0;
      value = value * 16 + static_cast<std::uint64_t>(h);
      if (value > 0xFFFFFFFFu) return 0;
    }
    // The 32-bit pattern is taken as signed; a minus negates it (wrapping like the
    // two's-complement register it stands for).
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }

  std::int64_t value = 0;
  for (; i < n; ++i) {
    if (!IsAsciiDigit(text[i])) return 0;
    value = value * 10 + (text[i] - '0');
    if (value > 2147483648LL) return 0;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(value);
}

double StrToFloatOrZero(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
    if (i == n) return 0.0;  // a sign needs something after it
  }

  // Step 1: every digit of the integer and fraction parts, accumulated as
  // value * 10 + digit; the product and the sum are each rounded to extended.
  TExtended value = TExtended(0.0);
  long fraction_digits = 0;
  auto accumulate = [&](char c) {
    value = value * TExtended(10.0);
    value = value + static_cast<TExtended>(c - '0');
    // Infinity stays infinity whatever follows, and overflows below: stop here
    // rather than spend a slow x87 step on each further digit.
    if (IsInf(value)) throw FloatOverflow();
  };
  while (i < n && IsAsciiDigit(text[i])) accumulate(text[i++]);
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsAsciiDigit(text[i])) {
      accumulate(text[i++]);
      if (fraction_digits < std::numeric_limits<int>::max()) ++fraction_digits;
    }
  }

  // Step 2: an optional exponent; it only counts when it has at least one digit.
  long exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      exponent_negative = text[j] == '-';
      ++j;
    }
    if (j < n && IsAsciiDigit(text[j])) {
      for (; j < n && IsAsciiDigit(text[j]); ++j) {
        // Saturate: any exponent this large already leaves the extended range.
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (exponent_negative) exponent = -exponent;
      i = j;
    }
  }
  const bool matched = i == n;
  // Digits beyond the extended range overflow as they are read, fraction digits too:
  // scaling the infinity back down would give NaN.
  if (IsInf(value)) throw FloatOverflow();

  // Step 3: scale by ten to the power (exponent - fraction digits), in extended,
  // negate, and round to a double once. Overflow is decided here, on what was read,
  // before the text is judged.
  if (value != 0) {
    const long power = exponent - fraction_digits;
    if (power > 0) {
      value = value * ExtendedPowerOfTen(power);
    } else if (power < 0) {
      value = value / ExtendedPowerOfTen(-power);
    }
  }
  if (negative) value = -value;
  const double result = StoreDouble(value);
  return matched ? result : 0.0;
}

bool ReadPlainMillimetres(std::string_view text, double& mm) {
  // 19 digits and a point at most: a longer text has more digits, or a second point.
  const char* const p = text.data();
  const std::size_t n = text.size();
  if (n > 20) return false;
  // The digits before the point, then those after it, each one compare: a character that is
  // no digit wraps around to more than 9.
  std::uint64_t whole = 0;
  std::size_t i = 0;
  for (; i < n; ++i) {
    const unsigned digit = static_cast<unsigned char>(p[i]) - unsigned{'0'};
    if (digit > 9) break;
    whole = whole * 10 + digit;
  }
  const std::size_t point = i;
  if (point < n) {
    if (p[point] != '.') return false;
    for (i = point + 1; i < n; ++i) {
      const unsigned digit = static_cast<unsigned char>(p[i]) - unsigned{'0'};
      if (digit > 9) return false;
      whole = whole * 10 + digit;
    }
  }
  const std::size_t digits = point < n ? n - 1 : n;
  // Below 10^19 every step of the extended accumulation is exact, so the integer is it.
  if (digits == 0 || digits > 19) return false;
  mm = ScaledWhole(whole, point < n ? static_cast<long>(n - 1 - point) : 0);
  return true;
}

double ReadDigitsAndPoints(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  // Every digit and full stop in order, other characters skipped as DigitsAndPoints drops
  // them.
  TDigitsAndPointsReader reader;
  while (i < n) {
    const char c = text[i];
    if (IsAsciiDigit(c) || c == '.') {
      reader.Add(c);
      ++i;
    } else {
      i += ReaderCharLength(text, i);
    }
  }
  return reader.Value();
}

void TDigitsAndPointsReader::StartExtended() {
  value_ = static_cast<TExtended>(whole_);
  ++gathered_;
}

double TDigitsAndPointsReader::Value() const {
  // A text that fails still overflows as it would.
  double result;
  if (gathered_ <= kExactDigits) {
    result = ScaledWhole(whole_, fraction_digits_);
  } else {
    // Step 3 of StrToFloatOrZero, without an exponent, on the extended accumulation.
    TExtended value = value_;
    if (value != 0 && fraction_digits_ > 0) value = value / ExtendedPowerOfTen(fraction_digits_);
    result = StoreDouble(value);
  }
  return matched_ ? result : 0.0;
}

std::string DigitsAndPoints(std::string_view text, std::size_t most) {
  std::string out;
  out.reserve(std::min(text.size(), most));
  for (std::size_t i = 0; i < text.size() && out.size() < most;) {
    const std::size_t n = ReaderCharLength(text, i);
    if (n == 1 && (IsAsciiDigit(text[i]) || text[i] == '.')) out.push_back(text[i]);
    i += n;
  }
  return out;
}

}  // namespace kedrow
