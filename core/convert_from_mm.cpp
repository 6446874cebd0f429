// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/convert_from_mm.h"

#include <array>

#include "core/feet_inch.h"
#include "core/float_store.h"
#include "core/number_readers.h"
#include "core/number_text.h"
#include "core/reader_chars.h"
#include "core/rounded_text.h"
#include "core/target_units.h"
#include "core/unit_chain.h"

namespace kedrow {

namespace {

// The Japanese compound targets 40-43, in list order.
constexpr int kFirstJapaneseTarget = 40;
constexpr const TUnitChain* kJapaneseChains[] = {&ShakuMoChain, &JoMoChain, &RiShakuChain,
                                                 &RiMoChain};

// The unit suffixes, each the label without its spaces, worked out once.
const std::array<std::string, kTargetCount>& Suffixes() {
  static const std::array<std::string, kTargetCount> suffixes = [] {
    std::array<std::string, kTargetCount> s;
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = DeleteSpaces(TargetUnits()[i].label);
    return s;
  }();
  return suffixes;
}

}  // namespace

std::string ConvertFromMm(std::string_view mm_text, int target, int digits, TRoundMode rule,
                          std::string_view decimal_separator) {
  std::string text;
  AppendConvertFromMm(text, mm_text, target, digits, rule, decimal_separator);
  return text;
}

void AppendConvertFromMm(std::string& out, std::string_view mm_text, int target, int digits,
                         TRoundMode rule, std::string_view decimal_separator) {
  // Step 2: no target selected, no result (and nothing read).
  if (target < 0 || target >= kTargetCount) return;

  // Step 6: only one-byte digits and full stops count, so m is never negative.
  const double m = ReadDigitsAndPoints(mm_text);
  AppendMillimetres(out, m, target, digits, rule, decimal_separator);
}

std::string FormatMillimetres(double m, int target, int digits, TRoundMode rule,
                              std::string_view decimal_separator) {
  std::string text;
  AppendMillimetres(text, m, target, digits, rule, decimal_separator);
  return text;
}

void AppendMillimetres(std::string& out, double m, int target, int digits, TRoundMode rule,
                       std::string_view decimal_separator) {
  if (target < 0 || target >= kTargetCount) return;
  const TTargetUnit& unit = TargetUnits()[static_cast<std::size_t>(target)];

  // Steps 3-5: the suffix, the decimals and the rule (-1: the lists' first entries).
  const std::string& suffix = Suffixes()[static_cast<std::size_t>(target)];
  const int d = digits < 0 ? 0 : digits;
  const TRoundMode mode = rule < 0 ? rmTruncate : rule;

  // Step 8: a single unit; the product is rounded to a double before the rounding rule.
  switch (unit.kind) {
    case TTargetKind::Single: {
      const double y = StoreDouble(static_cast<TExtended>(m) * unit.factor);
      AppendRounded(out, y, d, mode, decimal_separator);
      out += suffix;
      return;
    }
    // The compound notations replace step 8 and write their own units.
    case TTargetKind::YardPound:
      return AppendCompound(out, m, d, mode, YardPoundChain, decimal_separator);
    case TTargetKind::FeetInchDecimal:
      return AppendFeetInchDecimal(out, m, d, mode, decimal_separator);
    case TTargetKind::FeetInchFraction:
      return AppendFeetInchFraction(out, m, unit.denominator, decimal_separator);
    case TTargetKind::Japanese:
      return AppendCompound(out, m, d, mode, *kJapaneseChains[target - kFirstJapaneseTarget],
                            decimal_separator);
  }
}

}  // namespace kedrow
