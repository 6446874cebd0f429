// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/range_table.h"

#include "core/float_store.h"
#include "core/length_expression.h"
#include "text/cp932_best_fit.h"

namespace kedrow {

// Turns a table's written bounds and step into exact millimetres, checks them into a counted
// range, and prints single values in a notation. Bounds are read through the same crossing as a
// calc line, and the row count comes from exact arithmetic. A length that overflows is reported as
// nullopt or false, not as an exception.
std::optional<TExact> ExactTableArgument(std::string_view text, TLineEncoding encoding) {
  // The crossing of a line of calc; the conversion's other choices play no part.
  TLineCrossing crossing(TConversion(TDirection::Calc, 0, 0, rmTruncate), encoding);
  bool lossy = false;
  const std::string_view cp932 = crossing.ToCp932(text, nullptr, lossy);
  TReadingReport report;
  try {
    TExact mm = ExactMillimetres(cp932, &report);
    if (!lossy && report.clean()) return mm;
  } catch (const FloatOverflow&) {
  } catch (const TExpressionError&) {
  }
  return std::nullopt;
}

TTableFault MakeTableRange(const TExact& from, const TExact& to, const TExact& step,
                           TTableRange& range) {
  // Checked before the division below, which a zero step would break.
  if (step.Sign() <= 0) return TTableFault::StepNotPositive;
  if (to < from) return TTableFault::ToBeforeFrom;
  // The rows are k = 0 .. floor((to - from) / step), exactly.
  const TBigInt last = ((to - from) / step).Floor();
  // `last` counts from 0, so 99999 passes as 100000 rows and 100000 is refused; the bound also
  // keeps the cast to long in range.
  if (last >= kMaxTableRows) return TTableFault::TooManyRows;
  range.from = from;
  range.step = step;
  range.rows = static_cast<long>(last) + 1;
  return TTableFault::None;
}

bool AppendTableField(std::string& out, const TConversion& notation, const TExact& value,
                      TLineEncoding encoding) {
  const std::size_t size = out.size();
  try {
    AppendExactLength(out, notation, value);  // on FloatOverflow, `out` as it was
  } catch (const FloatOverflow&) {
    return false;
  }
  if (encoding == TLineEncoding::Utf8) {
    // A copy, since the resize drops these bytes from `out`.
    const std::string cp932 = out.substr(size);
    out.resize(size);
    AppendCp932ToUtf8(out, cp932);
  }
  return true;
}

}  // namespace kedrow
