// SPDX-License-Identifier: GPL-3.0-or-later
// The lengths of a range, each in two notations: kedrow-cli table and the page's table. The
// values and their checks only; the messages and the output are each front end's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/exact_value.h"
#include "lines/line_crossing.h"

namespace kedrow {

inline constexpr long kMaxTableRows = 100000;

// The exact millimetres of a bound or the step of a table, `text` read as a line of calc reads
// it (crossed into CP932 from `encoding`, its fractions and numerals spelled out); nothing when
// it has no clean value: read only in part, a character CP932 cannot hold, an expression
// without a value or an overflow.
//   ‹1尺› -> 10000/33;  ‹3間 - 2尺› -> 160000/33;  ‹1尺 × 2尺›, ‹abc› -> nothing.
std::optional<TExact> ExactTableArgument(std::string_view text, TLineEncoding encoding);

enum class TTableFault { None, StepNotPositive, ToBeforeFrom, TooManyRows };

// The rows k = 0, 1, … while from + k·step ≤ to, exactly.
struct TTableRange {
  TExact from;
  TExact step;
  long rows = 0;
};

// The range from `from` to `to` by `step`, or why there is none: step ≤ 0, to < from, or more
// than kMaxTableRows rows (judged exactly, before any row is made).
//   (1尺, 1丈, 1尺) -> 10 rows;  (0, 1, 1e-9mm) -> TooManyRows.
TTableFault MakeTableRange(const TExact& from, const TExact& to, const TExact& step,
                           TTableRange& range);

// Calls row(k, value) for each row of `range` in order, the value in exact millimetres.
template <class TRow>
void ForEachTableRow(const TTableRange& range, TRow&& row) {
  TExact value = range.from;
  for (long k = 0; k < range.rows; ++k, value += range.step) row(k, value);
}

// A row's value in `notation` (ToTarget: its target, decimals and rule), appended to `out` in
// `encoding`. Returns false for a value beyond the double range in that notation, `out` as it
// was.
bool AppendTableField(std::string& out, const TConversion& notation, const TExact& value,
                      TLineEncoding encoding);

}  // namespace kedrow
