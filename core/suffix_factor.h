// SPDX-License-Identifier: GPL-3.0-or-later
// Unit texts that the conversion to millimetres accepts, and their sizes.
#pragma once

#include <cstddef>
#include <string_view>

namespace kedrow {

// The longest accepted unit text, in bytes ("ｉｎｃｈ" and "ＩＮＣＨ"); any longer
// text names no unit.
constexpr std::size_t kLongestSuffix = 8;

// Millimetres per one unit named by `unit` (CP932 bytes). The text is compared
// whole: no trimming and no folding of case or width beyond the forms in the table.
// Anything else, the empty text included, counts as millimetres and gives 1, so the
// result is always positive. Each factor is the double nearest to the exact size.
//   SuffixFactor("cm") -> 10;  SuffixFactor("MM") -> 1 (megametres are only "Mm");
//   SuffixFactor("M") -> 1852000 (the nautical mile; the metre is only "m");
//   SuffixFactor("\x81\x8D") (″) -> 25.4;  SuffixFactor(" in") -> 1;
//   SuffixFactor("\x8E\xDA") (尺) -> 303.030303030303 (the double nearest 10000/33).
double SuffixFactor(std::string_view unit);

// SuffixFactor, and whether the table holds the text (a text it does not hold gives 1 only
// because it is unknown).
//   LookUpSuffix("cm") -> {10, true};  LookUpSuffix(" in") -> {1, false}.
struct TSuffixLookup {
  double mm;
  bool known;
};
TSuffixLookup LookUpSuffix(std::string_view unit);

}  // namespace kedrow
