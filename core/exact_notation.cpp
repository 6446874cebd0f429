// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exact_notation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cfloat>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "core/exact_length_text.h"
#include "core/feet_inch.h"
#include "core/float_store.h"
#include "core/integer_text.h"
#include "core/number_text.h"
#include "core/reader_chars.h"
#include "core/suffix_factor.h"
#include "core/target_units.h"
#include "core/unit_chain.h"

namespace kedrow {

namespace {

using TUint = TExactUint128;

constexpr std::string_view kInch = "in";
constexpr std::string_view kFeetMark = "\x81\x8C-";  // ′-
constexpr std::string_view kInchMark = "\x81\x8D";   // ″

TExact SizeOf(std::string_view suffix) {
  const TSuffixLookup unit = LookUpSuffixBeyondWindow(suffix);
  return TExact::Fraction(unit.size.numerator, unit.size.denominator);
}

// Every decimal digit of n, in order, in `buffer` (room for 40) or, for cpp_int, in `big`.
std::string_view DigitsOf(std::uint64_t n, char* buffer, std::string&) {
  return {buffer, static_cast<std::size_t>(WriteDigits(buffer, n) - buffer)};
}
std::string_view DigitsOf(TUint n, char* buffer, std::string& big) {
  constexpr std::uint64_t kChunk = 10000000000000000000ULL;  // 10^19
  if (n <= UINT64_MAX) return DigitsOf(static_cast<std::uint64_t>(n), buffer, big);
  std::string_view high = DigitsOf(n / kChunk, buffer, big);
  char* low = buffer + high.size();
  char digits[20];
  const std::size_t length = static_cast<std::size_t>(
      WriteDigits(digits, static_cast<std::uint64_t>(n % kChunk)) - digits);
  std::fill(low, low + 19 - length, '0');
  std::copy(digits, digits + length, low + 19 - length);
  return {buffer, high.size() + 19};
}
std::string_view DigitsOf(const TBigInt& n, char*, std::string& big) {
  big = n.str();
  return big;
}

// The integer W holding `d` decimals, written with all of them: below 10^15 in fixed form
// (‹0.05› for 5 at d 2), from 10^15 up in the E form with 15 significant digits, half up.
template <class TInt>
void AppendScaled(std::string& out, const TInt& w, int d, std::string_view separator) {
  if constexpr (std::is_same_v<TInt, std::uint64_t>) {
    // Below 10^(15+d) (every 64-bit integer from d = 5 up) the fixed form, as from-mm writes it.
    if (d >= 5 || w < kPowersOfTen[static_cast<std::size_t>(d) + 15]) {
      AppendScaledInteger(out, w, d, separator);
      return;
    }
  }
  char buffer[40];
  std::string big;
  const std::string_view digits = DigitsOf(w, buffer, big);
  const std::size_t decimals = static_cast<std::size_t>(d);
  if (digits.size() <= decimals) {  // below 1: ‹0.05›
    out += '0';
    out += separator;
    out.append(decimals - digits.size(), '0');
    out += digits;
    return;
  }
  if (digits.size() <= decimals + 15) {
    const std::size_t whole = digits.size() - decimals;
    out += digits.substr(0, whole);
    if (decimals > 0) {
      out += separator;
      out += digits.substr(whole);
    }
    return;
  }
  // The E form: 16 or more integer digits, kept to 15 half up on the exact digits.
  long exponent = static_cast<long>(digits.size() - decimals);  // integer digits
  std::string kept(digits.substr(0, 15));
  if (digits[15] >= '5') {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++exponent;
    } else {
      ++kept[i - 1];
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  out += kept[0];
  if (kept.size() > 1) {
    out += separator;
    out.append(kept, 1);
  }
  out += 'E';
  AppendInteger(out, exponent - 1);
}

// A whole count as FormatGeneral writes it.
template <class TInt>
void AppendCount(std::string& out, const TInt& n, std::string_view separator) {
  AppendScaled(out, n, 0, separator);
}
void AppendCount(std::string& out, std::uint64_t n, std::string_view separator) {
  if (n < 1000000000000000) {  // below 10^15: the digits themselves
    char digits[20];
    out.append(digits, static_cast<std::size_t>(WriteDigits(digits, n) - digits));
    return;
  }
  AppendScaled(out, n, 0, separator);
}

const TExact& RuleConstant(TRoundMode rule) {
  static const TExact kNone, kRoundUp = TExact::Fraction(9, 10), kHalf = TExact::Fraction(1, 2);
  switch (rule) {
    case rmRoundUp:  // the first dropped digit 1 or more raises the last kept one
      return kRoundUp;
    case rmHalfUp:
      return kHalf;
    default:
      return kNone;
  }
}

// For each target, 10^d of its (base) unit per millimetre, d = 0..9: the one multiplication
// that takes millimetres to the whole number the rule rounds.
const TExact& Scale(int target, int d) {
  static const auto kScales = [] {
    std::array<std::array<TExact, 10>, kEveryTargetCount> scales;
    for (int t = 0; t < kEveryTargetCount; ++t) {
      for (int i = 0; i < 10; ++i) {
        scales[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)] =
            TExact::PowerOfTen(i) / ExactTargetUnitMm(t);
      }
    }
    return scales;
  }();
  return kScales[static_cast<std::size_t>(target)][static_cast<std::size_t>(d)];
}

// D inches per millimetre, for the fractions of an inch of denominator D.
const TExact& FractionScale(int target) {
  static const auto kScales = [] {
    std::array<TExact, kEveryTargetCount> scales;
    for (int t = 0; t < kEveryTargetCount; ++t) {
      const int denominator = EveryTargetUnit()[static_cast<std::size_t>(t)].denominator;
      scales[static_cast<std::size_t>(t)] =
          TExact::Integer(static_cast<std::uint64_t>(denominator)) / ExactTargetUnitMm(t);
    }
    return scales;
  }();
  return kScales[static_cast<std::size_t>(target)];
}

// floor(v), the one place the value is rounded, handed to `write` as a 64-bit integer when it
// fits there (the usual case: one machine division per step of a split), as 128 bits, or as
// cpp_int.
template <class F>
void WithFloor(const TExact& v, F&& write) {
  if (TUint whole; v.FloorFits(whole)) {
    if (whole <= UINT64_MAX) {
      write(static_cast<std::uint64_t>(whole));
    } else {
      write(whole);
    }
  } else {
    write(v.Floor());
  }
}

TUint Quotient(TUint n, TUint d) {
  if ((n | d) >> 64 == 0) return static_cast<std::uint64_t>(n) / static_cast<std::uint64_t>(d);
  return n / d;
}

// floor(mm × scale + the rule's constant): the rounding of a notation, handed to `write` as
// WithFloor does. Small values take one division of 64 or 128 bits: with n/d the product,
// floor(n/d + 1/2) = floor((2n + d) / 2d) and floor(n/d + 9/10) = floor((10n + 9d) / 10d).
template <class F>
void WithRounded(const TExact& mm, const TExact& scale, TRoundMode rule, F&& write) {
  TUint a, b, p, q;
  if (mm.FastParts(a, b) && scale.FastParts(p, q) && ((a | b | p | q) >> 61) == 0) {
    const TUint n = a * p, d = b * q;  // below 2^122
    TUint w;
    switch (rule) {
      case rmRoundUp:
        w = Quotient(10 * n + 9 * d, 10 * d);
        break;
      case rmHalfUp:
        w = Quotient(2 * n + d, 2 * d);
        break;
      default:
        w = Quotient(n, d);
        break;
    }
    if (w <= UINT64_MAX) {
      write(static_cast<std::uint64_t>(w));
    } else {
      write(w);
    }
    return;
  }
  WithFloor(mm * scale + RuleConstant(rule), write);
}

// v × scale (v in some unit, scale 10^d of the written unit per that unit) rounded by the
// rule and written with its d decimals.
void AppendRoundedNumber(std::string& out, const TExact& v, const TExact& scale, int d,
                         TRoundMode rule, std::string_view separator) {
  WithRounded(v, scale, rule, [&](const auto& w) { AppendScaled(out, w, d, separator); });
}

bool BeyondDoubles(const TExact& v) {
  static const TExact kLargest = TExact::Integer(TBigInt(DBL_MAX));
  return v.general() && v > kLargest;
}

template <class TInt>
void AppendChain(std::string& out, TInt w, int d, const TUnitChain& chain,
                 std::string_view separator) {
  if constexpr (std::is_same_v<TInt, std::uint64_t>) {
    if (w < kPowersOfTen[15]) {  // the usual length: from-mm's own split of whole steps
      AppendChainSteps(out, w, d, chain, separator);
      return;
    }
  }
  TInt scale = 1;
  for (int i = 0; i < d; ++i) scale *= 10;
  for (const TChainStep& step : chain.Steps) {
    const TInt unit = TInt(static_cast<std::uint64_t>(step.Size)) * scale;
    TInt count;
    if constexpr (std::is_same_v<TInt, std::uint64_t>) {
      // Below 2^50 the chain's own divisors divide by a multiplication (unit_chain.h).
      count = w < (std::uint64_t{1} << TWholeDivisor::kNumeratorBits)
                  ? step.divisors_by_digits[static_cast<std::size_t>(d)].Divide(w)
                  : w / unit;
    } else {
      count = w / unit;
    }
    if (count == 0) continue;
    AppendCount(out, count, separator);
    out += step.Suffix;
    w -= count * unit;
  }
  if (w != 0) {
    AppendScaled(out, w, d, separator);
    out += chain.LastSuffix;
  }
}

// The denominators are powers of two (1 to 256), so the inch and its fraction are a shift
// and a mask, and the fraction's lowest terms the trailing zeros of its numerator.
template <class TInt>
void AppendFeetInchFraction(std::string& out, const TInt& w, int denominator,
                            std::string_view separator) {
  if constexpr (std::is_same_v<TInt, std::uint64_t>) {
    if (w < std::uint64_t{1} << 53) {  // the usual length: from-mm's own writer of whole steps
      AppendFeetInchSteps(out, w, denominator);
      return;
    }
  }
  const int shift = std::countr_zero(static_cast<unsigned>(denominator));
  const TInt inches_total = w >> shift;
  const TInt feet = inches_total / 12;
  AppendCount(out, feet, separator);
  out += kFeetMark;
  AppendCount(out, inches_total - feet * 12, separator);
  const auto n = static_cast<unsigned>(w & TInt(static_cast<unsigned>(denominator - 1)));
  if (n != 0) {
    const int halvings = std::countr_zero(n);
    out += ' ';
    AppendInteger(out, n >> halvings);
    out += '/';
    AppendInteger(out, denominator >> halvings);
  }
  out += kInchMark;
}

}  // namespace

TExact ExactTargetUnitMm(int target) {
  const TTargetUnit& unit = EveryTargetUnit()[static_cast<std::size_t>(target)];
  switch (unit.kind) {
    case TTargetKind::Single:
      return SizeOf(unit.label.substr(kFullWidthSpace.size()));
    case TTargetKind::FeetInchDecimal:
    case TTargetKind::FeetInchFraction:
      return SizeOf(kInch);
    case TTargetKind::YardPound:
    case TTargetKind::Japanese: {
      std::string_view last = unit.chain->LastSuffix;  // "in", "毛", "尺 ", 鯨's "厘"
      if (last.ends_with(' ')) last.remove_suffix(1);
      return SizeOf(std::string(unit.prefix) + std::string(last));
    }
  }
  return TExact::Integer(1);
}

bool WritesUnitsInUtf8(int target) {
  return target >= 0 && target < kEveryTargetCount &&
         EveryTargetUnit()[static_cast<std::size_t>(target)].kind == TTargetKind::Japanese;
}

void AppendExactInTarget(std::string& out, const TExact& mm, int target, int d, TRoundMode rule,
                         std::string_view separator, TUnitBytes bytes) {
  const TTargetUnit& unit = EveryTargetUnit()[static_cast<std::size_t>(target)];
  assert(bytes == TUnitBytes::Cp932 || WritesUnitsInUtf8(target));
  // A value in the fast form is below 2^127 mm, and below 2^151 in every target's unit.
  if (mm.general() && (BeyondDoubles(mm) || BeyondDoubles(mm * Scale(target, 0)))) {
    throw FloatOverflow();
  }
  const std::size_t size = out.size();
  try {
    switch (unit.kind) {
      case TTargetKind::Single:
        AppendRoundedNumber(out, mm, Scale(target, d), d, rule, separator);
        out += unit.label.substr(kFullWidthSpace.size());
        return;
      case TTargetKind::YardPound:
      case TTargetKind::Japanese: {
        const bool utf8 = bytes == TUnitBytes::Utf8;
        // 鯨 (8C 7E) is the one prefix.
        const std::string_view prefix = utf8 && !unit.prefix.empty() ? "鯨" : unit.prefix;
        const TUnitChain& chain = utf8 ? Utf8Chain(*unit.chain) : *unit.chain;
        if (!prefix.empty()) out += prefix;  // ‹鯨4尺 2寸 ›, so that it reads back in 鯨尺
        WithRounded(mm, Scale(target, d), rule,
                    [&](const auto& w) { AppendChain(out, w, d, chain, separator); });
        if (out.size() == size + prefix.size()) out.resize(size);  // nothing but 鯨
        return;
      }
      case TTargetKind::FeetInchDecimal: {
        // The whole feet first, the inch remainder rounded afterwards: it may read 12.
        const TExact x = mm * Scale(target, 0);
        const TExact foot = TExact::Integer(12);
        const TExact feet = TExact::Integer((x / foot).Floor());
        WithFloor(feet, [&](const auto& f) { AppendCount(out, f, separator); });
        out += kFeetMark;
        WithFloor((x - feet * foot) * TExact::PowerOfTen(d) + RuleConstant(rule),
                  [&](const auto& w) { AppendScaled(out, w, d, separator); });
        out += kInchMark;
        return;
      }
      case TTargetKind::FeetInchFraction:
        WithRounded(mm, FractionScale(target), rmHalfUp, [&](const auto& w) {
          AppendFeetInchFraction(out, w, unit.denominator, separator);
        });
        return;
    }
  } catch (...) {
    out.resize(size);
    throw;
  }
}

namespace {

bool ShowsNonZeroDigit(std::string_view text) {
  return text.find_first_of("123456789") != std::string_view::npos;
}

// The unsigned text of a length, or nullopt for an overflow.
std::optional<std::string> Written(const TExact& mm, int target, int d, TRoundMode rule,
                                   std::string_view separator, TUnitBytes bytes) {
  try {
    return FormatExactInTarget(mm, target, d, rule, separator, bytes);
  } catch (const FloatOverflow&) {
    return std::nullopt;
  }
}

}  // namespace

void AppendExactConversion(std::string& out, std::string_view cp932_text, int target, int d,
                           TRoundMode rule, std::string_view separator, TReadingReport* report,
                           TUnitBytes bytes) {
  TBoundedReading low = ReadBoundedLengthText(cp932_text, TLongNumbers::Low, report);
  if (!low.cut) {  // every number read whole: the exact value itself, the usual case
    const std::size_t start = out.size();
    AppendExactInTarget(out, low.length.mm, target, d, rule, separator, bytes);
    // The unit labels hold no digit, so a digit other than 0 means a value other than 0.
    if (low.length.negative && ShowsNonZeroDigit(std::string_view(out).substr(start))) {
      out.insert(start, 1, '-');
    }
    return;
  }
  std::optional<std::string> text;
  {
    // The length grows with every cut number unless one divides, and each notation's text is
    // made of floors that grow with the length: one text from both bounds (that no E form
    // shortens) is the text of every value between them.
    bool settled = false;
    if (!low.divides_by_cut) {
      const TBoundedReading high = ReadBoundedLengthText(cp932_text, TLongNumbers::High);
      if (!high.divides_by_cut && high.decisions == low.decisions) {
        text = Written(low.length.mm, target, d, rule, separator, bytes);
        const std::optional<std::string> from_high =
            Written(high.length.mm, target, d, rule, separator, bytes);
        settled = text == from_high && (!text || text->find('E') == std::string::npos);
      }
    }
    if (!settled) {
      text = Written(ReadExactLengthText(cp932_text).mm, target, d, rule, separator, bytes);
    }
  }
  if (!text) throw FloatOverflow();
  if (low.length.negative && ShowsNonZeroDigit(*text)) out += '-';
  out += *text;
}

void AppendExactFromMm(std::string& out, std::string_view mm_text, int target, int d,
                       TRoundMode rule, std::string_view separator) {
  // The digits and full stops from-mm reads of the text, in order.
  TExactDigitsReader number;
  for (std::size_t i = 0; i < mm_text.size();) {
    const std::size_t n = ReaderCharLength(mm_text, i);
    if (n == 1 && ((mm_text[i] >= '0' && mm_text[i] <= '9') || mm_text[i] == '.')) {
      number.Add(mm_text[i]);
    }
    i += n;
  }
  if (number.Huge()) throw FloatOverflow();  // 10^400 mm and more: beyond doubles in any unit
  if (number.Long()) {
    // As convert does: where both bounds of a long number write one text without an E form,
    // that is the value's text, and a million digits cost one pass.
    const std::optional<std::string> low =
        Written(number.Bound(false), target, d, rule, separator, TUnitBytes::Cp932);
    const std::optional<std::string> high =
        Written(number.Bound(true), target, d, rule, separator, TUnitBytes::Cp932);
    if (low && low == high && low->find('E') == std::string::npos) {
      out += *low;
      return;
    }
  }
  AppendExactInTarget(out, number.Value(), target, d, rule, separator);
}

void AppendExactNumber(std::string& out, const TExact& v, int d, TRoundMode rule,
                       std::string_view separator) {
  AppendRoundedNumber(out, v, TExact::PowerOfTen(d), d, rule, separator);
}

std::string FormatExactInTarget(const TExact& mm, int target, int d, TRoundMode rule,
                                std::string_view separator, TUnitBytes bytes) {
  std::string text;
  AppendExactInTarget(text, mm, target, d, rule, separator, bytes);
  return text;
}

}  // namespace kedrow
