#include "core/convert_from_mm.h"

#include "core/feet_inch.h"
#include "core/float_store.h"
#include "core/func.h"
#include "core/number_text.h"
#include "core/rounding.h"
#include "core/target_units.h"
#include "core/unit_chain.h"

namespace kedrow {

namespace {

// The Japanese compound targets 40-43, in list order.
constexpr int kFirstJapaneseTarget = 40;
constexpr const TUnitChain* kJapaneseChains[] = {&ShakuMoChain, &JoMoChain, &RiShakuChain,
                                                 &RiMoChain};

}  // namespace

std::string ConvertFromMm(std::string_view mm_text, int target, int digits, int rule,
                          std::string_view decimal_separator) {
  // Step 2: no target selected, no result.
  if (target < 0 || target >= kTargetCount) return {};
  const TTargetUnit& unit = TargetUnits()[static_cast<std::size_t>(target)];

  // Steps 3-5: the suffix, the decimals and the rule (-1: the lists' first entries).
  const std::string suffix = DeleteSpaces(unit.label);
  const int d = digits < 0 ? 0 : digits;
  const auto mode = static_cast<TRoundMode>(rule < 0 ? rmTruncate : rule);

  // Step 6: only one-byte digits and full stops count, so m is never negative.
  const double m = StrToFloatOrZero(DigitsAndPoints(mm_text));

  // Step 8: a single unit; the product is rounded to a double before the rounding rule.
  switch (unit.kind) {
    case TTargetKind::Single: {
      const double y = StoreDouble(static_cast<long double>(m) * unit.factor);
      return FormatFixed(RoundToDigits(y, d, mode), d, decimal_separator) + suffix;
    }
    // The compound notations replace step 8 and write their own units.
    case TTargetKind::YardPound:
      return FormatCompound(m, d, mode, YardPoundChain, decimal_separator);
    case TTargetKind::FeetInchDecimal:
      return FormatFeetInchDecimal(m, d, mode, decimal_separator);
    case TTargetKind::FeetInchFraction:
      return FormatFeetInchFraction(m, unit.denominator, decimal_separator);
    case TTargetKind::Japanese:
      return FormatCompound(m, d, mode, *kJapaneseChains[target - kFirstJapaneseTarget],
                            decimal_separator);
  }
  return {};
}

}  // namespace kedrow
