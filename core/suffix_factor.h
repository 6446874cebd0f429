// SPDX-License-Identifier: GPL-3.0-or-later
// Unit texts that the conversion to millimetres accepts, and their sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kedrow {

// The longest accepted unit text, in bytes ("ｉｎｃｈ" and "ＩＮＣＨ"); any longer
// text names no unit.
constexpr std::size_t kLongestSuffix = 8;

// A unit's exact size: numerator / denominator millimetres.  ″ -> 254/10; 尺 -> 10000/33.
struct TExactSize {
  std::uint64_t numerator;
  std::uint64_t denominator;
  // The double nearest to the size: one IEEE division of two whole numbers that doubles hold
  // exactly is rounded once, to nearest. {10000, 33} -> 303.030303030303.
  constexpr double Nearest() const {
    return static_cast<double>(numerator) / static_cast<double>(denominator);
  }
};

// Millimetres per one unit named by `unit` (CP932 bytes). The text is compared
// whole: no trimming and no folding of case or width beyond the forms in the table.
// Anything else, the empty text included, counts as millimetres and gives 1, so the
// result is always positive. Each factor is the double nearest to the exact size.
//   SuffixFactor("cm") -> 10;  SuffixFactor("MM") -> 1 (megametres are only "Mm");
//   SuffixFactor("M") -> 1852000 (the nautical mile; the metre is only "m");
//   SuffixFactor("\x81\x8D") (″) -> 25.4;  SuffixFactor(" in") -> 1;
//   SuffixFactor("\x8E\xDA") (尺) -> 303.030303030303 (the double nearest 10000/33).
double SuffixFactor(std::string_view unit);

// SuffixFactor, whether the table holds the text (a text it does not hold gives 1 only
// because it is unknown), and the exact size the factor is nearest to.
//   LookUpSuffix("cm") -> {10, true, {10, 1}};  LookUpSuffix(" in") -> {1, false, {1, 1}}.
struct TSuffixLookup {
  double mm;
  bool known;
  TExactSize size;
};
TSuffixLookup LookUpSuffix(std::string_view unit);

// LookUpSuffix, and the units only convert and calc read, which the window's reader (and so
// to-mm) leaves unknown: the kinds of 間 and the words of 鯨尺 (鯨尺 鯨寸 鯨分 鯨厘).
//   LookUpSuffixBeyondWindow("京間") (CP932) -> {1969.69…, true, {65000, 33}};
//   LookUpSuffixBeyondWindow("鯨尺") -> {378.78…, true, {12500, 33}};
//   LookUpSuffix("京間") -> {1, false, {1, 1}}.
TSuffixLookup LookUpSuffixBeyondWindow(std::string_view unit);

// A piece 丈 尺 寸 分 厘 毛 of a compound read in 鯨尺, as a 鯨 in front of the compound reads
// it; any other text is not known.  LookUpKujiraPiece("寸") -> {37.87…, true, {1250, 33}};
// LookUpKujiraPiece("間") -> {1, false, {1, 1}} (間 has no 鯨尺 form).
TSuffixLookup LookUpKujiraPiece(std::string_view unit);

}  // namespace kedrow
