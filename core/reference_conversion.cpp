// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reference_conversion.h"

#include <algorithm>
#include <cmath>

#include "core/feet_inch.h"
#include "core/float_store.h"
#include "core/number_readers.h"
#include "core/number_text.h"
#include "core/quantity_text.h"
#include "core/reader_chars.h"
#include "core/target_units.h"
#include "core/unit_chain.h"

namespace kedrow {

namespace {

// Judges the written text, not the value: 0.004 written as 0.00 counts as zero.
bool ShowsNonZeroDigit(std::string_view text) {
  return text.find_first_of("123456789") != std::string_view::npos;
}

// Rounds once, in the chain's base unit, then splits the rounded value, so a carry reaches the
// larger units. A value that rounds to zero gives an empty text.
std::string Compound(double m, int d, TRoundMode rule, const TUnitChain& chain) {
  double x = StoreDouble(static_cast<TExtended>(m) * chain.BasePerMm);
  x = ReferenceRoundToDigits(x, d, rule);
  std::string text;
  for (const TChainStep& step : chain.Steps) {
    const TExtended q = static_cast<TExtended>(x) / step.Size;
    // Skips a unit with no whole count; the negated test also skips a NaN.
    if (!(q >= 1)) continue;
    const TExtended count = Trunc(q);
    text += FormatGeneral(static_cast<double>(count));
    text += step.Suffix;
    // The next step divides only what this one left, so the steps depend on running from the
    // largest unit down.
    x = StoreDouble(x - count * step.Size);
  }
  const std::string rest = FormatFixedByDigits(x, d);
  if (ShowsNonZeroDigit(rest)) text += rest + std::string(chain.LastSuffix);
  return text;
}

constexpr std::string_view kFeetMark = "\x81\x8C-";  // ′-
constexpr std::string_view kInchMark = "\x81\x8D";   // ″

std::string FeetInchDecimal(double m, int d, TRoundMode rule) {
  double x = StoreDouble(static_cast<TExtended>(m) * InchesPerMm);
  const TExtended feet = Trunc(static_cast<TExtended>(x) / 12);
  std::string text = FormatGeneral(static_cast<double>(feet)) + std::string(kFeetMark);
  x = StoreDouble(x - feet * 12);
  x = ReferenceRoundToDigits(x, d, rule);
  return text + FormatFixedByDigits(x, d) + std::string(kInchMark);
}

std::string FeetInchFraction(double m, int D) {
  double x = StoreDouble(static_cast<TExtended>(m) * InchesPerMm);
  x = StoreDouble(Trunc(static_cast<TExtended>(x) * D + TExtended(0.5)) / D);
  const TExtended feet = Trunc(static_cast<TExtended>(x) / 12);
  std::string text = FormatGeneral(static_cast<double>(feet)) + std::string(kFeetMark);
  x = StoreDouble(x - feet * 12);
  const double inches = std::trunc(x);
  text += FormatGeneral(inches);
  if (D > 1) {
    x = StoreDouble(static_cast<TExtended>(x) - inches);
    const double step = StoreDouble(TExtended(1.0) / D);
    const TExtended steps = Trunc(static_cast<TExtended>(x) / step);
    if (steps >= 1) {
      long long n = Llrint(steps);
      long long e = D;
      // Halving both terms reduces the fraction fully only because D is taken to be a power of
      // two: 6/8 becomes 3/4.
      while (n % 2 == 0 && n > 1) {
        n /= 2;
        e /= 2;
      }
      text += " " + std::to_string(n) + "/" + std::to_string(e);
    }
  }
  return text + std::string(kInchMark);
}

}  // namespace

// Scales, adds the rule's constant and cuts in extended precision, storing to a double only at the
// end. For 2.25 and d = 1 the product is 22.5: truncation gives 2.2, the other two rules 2.3. A d
// outside 0 to 9 scales by 1.
double ReferenceRoundToDigits(double x, int d, TRoundMode rule) {
  const double scale = d >= 0 && d <= 9 ? std::pow(10.0, d) : 1.0;
  TExtended t = static_cast<TExtended>(x) * scale;
  switch (rule) {
    case rmTruncate:
      break;
    case rmRoundUp:
      t = t + ExtendedFromBits(0x3FFE, 0xE666666666666666);  // the extended value nearest to 0.9
      break;
    case rmHalfUp:
      t = t + TExtended(0.5);
      break;
    default:
      // An unknown rule leaves x unrounded.
      return x;
  }
  return StoreDouble(Trunc(t) / scale);
}

// A target outside the table gives an empty text. Negative digits count as 0 and a negative rule
// as truncation; the fraction targets use neither, only their denominator.
std::string ReferenceConvertFromMm(std::string_view mm_text, int target, int digits,
                                   TRoundMode rule) {
  if (target < 0 || target >= kTargetCount) return {};
  const double m = StrToFloatOrZero(DigitsAndPoints(mm_text));
  const TTargetUnit& unit = TargetUnits()[static_cast<std::size_t>(target)];
  const int d = std::max(digits, 0);
  const TRoundMode mode = rule < 0 ? rmTruncate : rule;
  switch (unit.kind) {
    case TTargetKind::Single: {
      const double y = StoreDouble(static_cast<TExtended>(m) * unit.factor);
      return FormatFixedByDigits(ReferenceRoundToDigits(y, d, mode), d) + DeleteSpaces(unit.label);
    }
    case TTargetKind::YardPound:
      return Compound(m, d, mode, YardPoundChain);
    case TTargetKind::FeetInchDecimal:
      return FeetInchDecimal(m, d, mode);
    case TTargetKind::FeetInchFraction:
      return FeetInchFraction(m, unit.denominator);
    case TTargetKind::Japanese: {
      const TUnitChain* const chains[] = {&ShakuMoChain, &JoMoChain, &RiShakuChain, &RiMoChain};
      // The four chains must stay in the order of targets 40 to 43, since the target number is the
      // index.
      return Compound(m, d, mode, *chains[target - 40]);
    }
  }
  return {};
}

std::string ReferenceEvaluateQuantityText(std::string_view entry, int digits, TRoundMode rule) {
  const int d = std::clamp(digits, 0, 9);
  const TRoundMode mode = rule < 0 ? rmTruncate : rule;
  const TQuantity quantity = ReadQuantityText(entry);
  // The magnitude is rounded before the sign is applied, so -2.5 at 0 digits under rmHalfUp gives
  // -3, mirroring 2.5.
  double value = ReferenceRoundToDigits(quantity.mm, d, mode);
  if (quantity.negative) value = -value;
  return FormatFixedByDigits(value, d);
}

}  // namespace kedrow
