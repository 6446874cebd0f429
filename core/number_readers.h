// SPDX-License-Identifier: GPL-3.0-or-later
// The number readers over CP932 byte strings (characters as reader_chars.h cuts them).
//
// None of these functions reports a malformed text: the
// number readers return 0 for it. Only a magnitude beyond the double range fails,
// with FloatOverflow (float_store.h).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/float_store.h"

namespace kedrow {

// Blanks, an optional sign, then decimal digits within int32 or a hexadecimal
// number ("$", "x", "X", "0x", "0X") of at most 32 bits taken as signed; nothing
// after. ‹  42› -> 42, ‹42 › -> 0, ‹$FFFFFFFF› -> -1, ‹-$10› -> -16, ‹1.0› -> 0.
std::int32_t StrToIntOrZero(std::string_view text);

// Blanks, an optional sign, digits, an optional fraction and exponent; nothing
// after. Digits accumulate in extended precision and the value is rounded to a
// double once. ‹ 2.5› -> 2.5, ‹2.5 › -> 0, ‹1e3› -> 1000, ‹.› -> 0, ‹1.2.3› -> 0.
// Throws FloatOverflow when the digits read (even of a text that then fails to
// match) exceed the double range.
double StrToFloatOrZero(std::string_view text);

// StrToFloatOrZero(DigitsAndPoints(text)), bit for bit, overflow included, without
// the copy and faster: up to 19 digits are gathered in a 64-bit integer, where
// every step of the extended accumulation is exact, and loaded into extended once.
//   ‹1,234.5 mm› -> 1234.5;  ‹› -> 0;  ‹.› -> 0;  ‹1.2.3› -> 0;  ‹-1e3› -> 13.
double ReadDigitsAndPoints(std::string_view text);

// ReadDigitsAndPoints of a text of digits and full stops given one character at a time: the
// same value, bit for bit, and the same FloatOverflow, without keeping the text (a number of
// a hundred megabytes takes no copy of itself).
class TDigitsAndPointsReader {
 public:
  // Takes the next digit or full stop. Throws FloatOverflow as soon as the digits read
  // leave the extended range.
  void Add(char c) {
    if (c == '.') {
      ++points_;
      if (point_) matched_ = false;  // a second full stop ends the number
      point_ = true;
      return;
    }
    if (!matched_) return;
    fraction_digits_ += point_;
    // Below 10^19 < 2^64 every value * 10 + digit is a whole number that the extended
    // significand holds exactly, so the integer is the extended value, step for step.
    if (gathered_ < kExactDigits) {
      whole_ = whole_ * 10 + static_cast<std::uint64_t>(c - '0');
      ++gathered_;
      return;
    }
    // Past 19 digits, on as the extended accumulation of StrToFloatOrZero goes.
    if (gathered_ == kExactDigits) StartExtended();
    value_ = value_ * TExtended(10.0);
    value_ = value_ + static_cast<TExtended>(c - '0');
    if (value_ > kLargest) throw FloatOverflow();  // infinity, as in StrToFloatOrZero
    // The count stops where it could not grow; the scaling has long left the range by then.
    if (fraction_digits_ > kMaxFractionDigits) fraction_digits_ = kMaxFractionDigits;
  }
  // The value of the digits so far; 0 when a second full stop came.
  double Value() const;
  // How many full stops came.
  int points() const { return points_; }

 private:
  static constexpr int kExactDigits = 19;
  static constexpr long kMaxFractionDigits = std::numeric_limits<int>::max();
  static constexpr TExtended kLargest = kExtendedMax;
  void StartExtended();

  std::uint64_t whole_ = 0;  // the first 19 digits
  int gathered_ = 0;
  TExtended value_ = 0;  // past 19 digits: the extended accumulation
  long fraction_digits_ = 0;
  bool point_ = false;
  bool matched_ = true;  // false once a second full stop ends the number
  int points_ = 0;
};

// The usual millimetre text, nothing but 1 to 19 digits and at most one full stop: its
// ReadDigitsAndPoints in `mm`, and true. False for any other text, `mm` left alone.
//   ‹1234.5› -> true, 1234.5;  ‹.› -> false;  ‹1,234› -> false.
bool ReadPlainMillimetres(std::string_view text, double& mm);

// Keeps only the one-byte digits and full stops, in order; two-byte characters
// are skipped whole. ‹1,234.5 mm› -> ‹1234.5›, ‹-1e3› -> ‹13›, ‹１２› -> ‹›.
// With `most`, the first `most` of them: a message quotes what was read of a long line
// without a copy of it. DigitsAndPoints("1a2b3", 2) -> ‹12›.
std::string DigitsAndPoints(std::string_view text,
                            std::size_t most = std::numeric_limits<std::size_t>::max());

}  // namespace kedrow
