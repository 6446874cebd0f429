// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/every_notation.h"

#include "core/float_store.h"

namespace kedrow {

namespace {

TConversion InTarget(const TConversion& conversion, int target) {
  return TConversion(conversion.direction(), target, conversion.digits(), conversion.rule(),
                     conversion.decimal_separator());
}

// An expression's one value in every target. False, with nothing done, for a text that is no
// expression, which each target reads as convert does.
bool WriteExpressionInEveryTarget(const TConversion& conversion, std::string_view cp932,
                                  TReadingReport* report, TEveryNotation& all) {
  TExpressionValue value;
  try {
    if (!EvaluateLengthExpression(cp932, value, report)) return false;
  } catch (const FloatOverflow&) {
    for (TNotationResult& result : all.results) result.overflow = true;
    return true;
  } catch (const TExpressionError& error) {
    all.error = error;
    all.error_target = 0;
    return true;
  }
  for (int target = 0; target < kEveryNotationTargets; ++target) {
    try {
      AppendExpressionValue(all.results[static_cast<std::size_t>(target)].text,
                            InTarget(conversion, target), value);
    } catch (const FloatOverflow&) {
      all.results[static_cast<std::size_t>(target)].overflow = true;
    }
  }
  return true;
}

}  // namespace

TEveryNotation ConvertInEveryTarget(const TConversion& conversion, std::string_view cp932,
                                    TReadingReport* report) {
  TEveryNotation all;
  all.results.resize(kEveryNotationTargets);
  // Evaluated once, not once a target: the value is the same in each, and a long expression
  // would cost as many evaluations as there are targets.
  if (conversion.direction() == TDirection::Calc &&
      WriteExpressionInEveryTarget(conversion, cp932, report, all)) {
    return all;
  }
  for (int target = 0; target < kEveryNotationTargets; ++target) {
    TNotationResult& result = all.results[static_cast<std::size_t>(target)];
    try {
      AppendConvert(result.text, InTarget(conversion, target), cp932,
                    target == 0 ? report : nullptr);
    } catch (const FloatOverflow&) {
      result.overflow = true;
    } catch (const TExpressionError& error) {
      // Not a fault of one target: no later target has a value either.
      all.error = error;
      all.error_target = target;
      break;
    }
  }
  return all;
}

}  // namespace kedrow
