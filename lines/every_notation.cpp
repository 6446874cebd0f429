// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/every_notation.h"

#include "core/float_store.h"

namespace kedrow {

TEveryNotation ConvertInEveryTarget(const TConversion& conversion, std::string_view cp932,
                                    TReadingReport* report) {
  TEveryNotation all;
  all.results.resize(kEveryNotationTargets);
  for (int target = 0; target < kEveryNotationTargets; ++target) {
    TNotationResult& result = all.results[static_cast<std::size_t>(target)];
    try {
      AppendConvert(result.text,
                    TConversion(conversion.direction(), target, conversion.digits(),
                                conversion.rule(), conversion.decimal_separator()),
                    cp932, target == 0 ? report : nullptr);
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
