// SPDX-License-Identifier: GPL-3.0-or-later
// The exact reading itself shares the cutting rules of to-mm in quantity_text.cpp; here is
// the reader of its numbers.
#include "core/exact_length_text.h"

#include <algorithm>

namespace kedrow {

// A number of up to 38 digits stays in the 128-bit integer; the 39th digit moves them all into a
// string, which takes every later one. Value reads whichever form is in use, while Huge, Long and
// Bound work on the string alone.
void TExactDigitsReader::Spill(char c) {
  if (!digits_) {  // the gathered digits, written out again
    std::string first;
    for (TExactUint128 v = fast_; v != 0; v /= 10) {
      first.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
    }
    // The integer loses leading zeros, but gathered_ counted them; as `first` is reversed, zeros
    // appended here end up in front: 007 gives "7", "700", then "007".
    first.append(static_cast<std::size_t>(gathered_) - first.size(), '0');
    digits_ = std::make_unique<std::string>(first.rbegin(), first.rend());
  }
  digits_->push_back(c);
}

long TExactDigitsReader::LeadingZeros() const {
  const std::size_t first = digits_->find_first_not_of('0');
  return static_cast<long>(first == std::string::npos ? digits_->size() : first);
}

bool TExactDigitsReader::Huge() const {
  if (!points_.matched() || !digits_) return false;  // 38 digits or fewer
  const long whole = static_cast<long>(digits_->size()) - fraction_digits();
  return whole - std::min(LeadingZeros(), whole) > kHugeDigits;
}

bool TExactDigitsReader::Long() const {
  return points_.matched() && digits_ &&
         static_cast<long>(digits_->size()) - LeadingZeros() > kLongDigits;
}

// Call only when Long() is true: digits_ is dereferenced unchecked, and 60 significant digits must
// exist.
TExact TExactDigitsReader::Bound(bool high) const {
  const std::string_view significant =
      std::string_view(*digits_).substr(static_cast<std::size_t>(LeadingZeros()));
  TExact kept = TExact::Decimal(significant.substr(0, kLongDigits));
  if (high) kept += TExact::Integer(1);
  // With 70 significant digits, 4 of them after the point, this is 70 - 60 - 4 = 6.
  const long exponent = static_cast<long>(significant.size()) - kLongDigits - fraction_digits();
  return kept * TExact::PowerOfTen(static_cast<int>(exponent));
}

TExact TExactDigitsReader::Value() const {
  if (!points_.matched()) return TExact();
  const long fraction_digits = points_.fraction_digits();
  if (digits_) return TExact::Decimal(*digits_, fraction_digits);
  if (fraction_digits == 0) return TExact::Ratio(fast_, 1);
  TExactUint128 scale = 1;
  // At most 38 passes, so 10^38 still fits; 12.50 becomes 1250/100.
  for (long i = 0; i < fraction_digits; ++i) scale *= 10;
  return TExact::Ratio(fast_, scale);
}

}  // namespace kedrow
