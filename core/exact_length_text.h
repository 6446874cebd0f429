// SPDX-License-Identifier: GPL-3.0-or-later
// A length written with unit suffixes, read exactly.
//
// The pieces are found exactly as to-mm finds them (the same cutting rules, quantity_text.h, with
// the same reading report), but each number is the exact decimal it writes and each unit its
// exact size (TExactSize, suffix_factor.h): 1 in = 254/10 mm, 1 尺 = 10000/33 mm. Nothing
// rounds, and no magnitude is too large: the value is a TExact of millimetres.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/exact_value.h"
#include "core/reading_report.h"

namespace kedrow {

// An exact length: millimetres, never negative, and the sign the entry's lone minus gives.
struct TExactLength {
  TExact mm;
  bool negative = false;
};

// ReadQuantityText's pieces, exactly; the report is the same as there. The pieces are only
// added, so a number of more than 400 integer digits that is counted in a unit makes the
// value certainly beyond the double range: then FloatOverflow is thrown, without reading
// all of the digits (a line of a million digits costs no more than a pass over it). A number
// that only divides or is divided is read whole.
//   ‹1尺5寸› -> {5000/11, false};  ‹12in› -> {1524/5, false};  ‹-5′-3 1/2″› -> {8062/5, true};
//   ‹1/3› -> {3, false} (a trailing number is added alone, as in to-mm).
TExactLength ReadExactLengthText(std::string_view entry, TReadingReport* report = nullptr);

// A reading in which every number of more than 60 significant digits is cut to its first 60,
// below (Low) or above (High) its value, so that a line of a million digits is read in one
// pass: a conversion whose result is the same from both bounds has that result from the exact
// value too, when the length grows with each such number (it does unless one divides) and the
// numbers that count as present (above 10^-14) are the same from both. Exact cuts nothing.
enum class TLongNumbers { Exact, Low, High };
struct TBoundedReading {
  TExactLength length;
  bool cut = false;             // a number was cut to a bound
  bool divides_by_cut = false;  // a cut number was a mixed fraction's denominator
  std::vector<bool> decisions;  // above 10^-14 or not, each number tested after the first cut
};
TBoundedReading ReadBoundedLengthText(std::string_view entry, TLongNumbers bound,
                                      TReadingReport* report = nullptr);

// The full stops of a number segment given one character at a time, as TDigitsAndPointsReader
// (number_readers.h) reads them: a second one makes the number 0. Counts the digits after the
// first; the exact readers below gather the digits it lets through.  ‹1.2.3› -> not matched.
class TNumberPoints {
 public:
  // Whether `c` ('0'..'9' or '.') is a digit of the number's value.
  bool Counts(char c) {
    if (c == '.') {
      ++points_;
      if (point_) matched_ = false;
      point_ = true;
      return false;
    }
    if (!matched_) return false;
    fraction_digits_ += point_;
    return true;
  }
  bool matched() const { return matched_; }
  int points() const { return points_; }
  long fraction_digits() const { return fraction_digits_; }

 private:
  long fraction_digits_ = 0;
  bool point_ = false;
  bool matched_ = true;
  int points_ = 0;
};

// The exact value of a number segment of digits and full stops given one character at a time,
// read as TDigitsAndPointsReader reads it (number_readers.h): a second full stop makes it 0.
// Up to 38 digits are gathered in a 128-bit integer; a longer number keeps its digits and is
// read once, at the end, in chunks.  ‹12.50› -> 25/2;  ‹1.2.3› -> 0;  ‹.› -> 0.
class TExactDigitsReader {
 public:
  void Add(char c) {
    if (!points_.Counts(c)) return;
    if (!digits_ && gathered_ < kFastDigits) {
      fast_ = fast_ * 10 + static_cast<unsigned>(c - '0');
      ++gathered_;
      return;
    }
    Spill(c);
  }
  TExact Value() const;
  int points() const { return points_.points(); }
  // More than kHugeDigits digits before the point (leading zeros aside): at least 10^400, so
  // far beyond the double range that no unit (the smallest is 10^-9 mm) brings it back. A
  // reader that only adds such numbers need not read their digits.
  bool Huge() const;
  static constexpr long kHugeDigits = 400;
  // More than kLongDigits significant digits: such a number may be cut to them (Bound).
  bool Long() const;
  static constexpr long kLongDigits = 60;
  // A Long number cut to its first kLongDigits significant digits P, times the power of ten
  // that puts them in place: P·10^e, or with `high` (P + 1)·10^e, between which the value lies
  // (at or above the first, below the second).
  TExact Bound(bool high) const;
  // The digits and their count after the point, handed over (the reader is read once).
  std::string TakeDigits() { return digits_ ? std::move(*digits_) : std::string(); }
  long fraction_digits() const { return points_.fraction_digits(); }

 private:
  static constexpr int kFastDigits = 38;  // 10^38 < 2^127
  void Spill(char c);
  // Leading zeros are counted only for a number of more than 38 digits, where it is asked.
  long LeadingZeros() const;

  TExactUint128 fast_ = 0;  // the first 38 digits, while no more came
  int gathered_ = 0;
  // Every digit, once more than 38 came; only such a number allocates.
  std::unique_ptr<std::string> digits_;
  TNumberPoints points_;
};

}  // namespace kedrow
