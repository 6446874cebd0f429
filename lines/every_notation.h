// SPDX-License-Identifier: GPL-3.0-or-later
// One text in every target notation at once: kedrow-cli's --all, the page's and the window's
// 一覧. The results only; the labels, the messages and the output are each front end's own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "core/length_expression.h"
#include "core/target_units.h"

namespace kedrow {

// The targets a text is written in at once, in list order.
inline constexpr int kEveryNotationTargets = kEveryTargetCount;

// One target's result: CP932, empty when the target overflowed or was not reached.
struct TNotationResult {
  std::string text;
  bool overflow = false;  // the value leaves the double range in this target's unit
};

struct TEveryNotation {
  std::vector<TNotationResult> results;  // one per target, in list order
  // The expression has no value; found at target `error_target`, whose result and every later
  // one is empty.
  std::optional<TExpressionError> error;
  int error_target = -1;
};

// `cp932` converted with `conversion`'s direction, decimals, rule and separator into every
// target. The reading is the same in every target, so `report`, when not nullptr, gets the
// first target's reading only.
//   ConvertInEveryTarget({Calc, 0, 0, rmTruncate}, ‹1尺›).results[9].text -> ‹1尺›.
TEveryNotation ConvertInEveryTarget(const TConversion& conversion, std::string_view cp932,
                                    TReadingReport* report = nullptr);

}  // namespace kedrow
