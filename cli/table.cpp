// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/table.h"

#include <unistd.h>

#include <optional>

#include "cli/line_converter.h"
#include "cli/run.h"
#include "cli/terminal_text.h"
#include "core/conversion.h"
#include "core/float_store.h"
#include "core/integer_text.h"
#include "core/length_expression.h"
#include "lines/line_crossing.h"
#include "messages/translation.h"
#include "text/cp932_best_fit.h"

namespace kedrow::cli {

using messages::FormatMessage;
using messages::Translate;

namespace {

// The exact millimetres of one of the three arguments, or the fault in `error`.
std::optional<TExact> ArgumentValue(std::string_view name, std::string_view text,
                                    const TCliOptions& options, std::string& error) {
  // Across into CP932 as a line of calc crosses, its fractions and numerals spelled out.
  TLineCrossing crossing(
      TConversion(TDirection::Calc, 0, 0, rmTruncate),
      options.encoding == TEncoding::Utf8 ? TLineEncoding::Utf8 : TLineEncoding::Cp932);
  bool lossy = false;
  const std::string_view cp932 = crossing.ToCp932(text, nullptr, lossy);
  const std::string shown = QuotedForTerminal(text, 40);
  TReadingReport report;
  try {
    TExact mm = ExactMillimetres(cp932, &report);
    if (!lossy && report.clean()) return mm;
  } catch (const FloatOverflow&) {
  } catch (const TExpressionError&) {
  }
  error = FormatMessage(Translate("%1$s %2$s is not a length kedrow-cli reads whole"),
                        {std::string(name), shown});
  return std::nullopt;
}

}  // namespace

int WriteTable(const TCliOptions& options, TOutput& out, std::string& usage_error) {
  const auto from = ArgumentValue("FROM", options.texts[0], options, usage_error);
  if (!from) return kExitUsage;
  const auto to = ArgumentValue("TO", options.texts[1], options, usage_error);
  if (!to) return kExitUsage;
  const auto step = ArgumentValue("STEP", options.texts[2], options, usage_error);
  if (!step) return kExitUsage;
  if (step->Sign() <= 0) {
    usage_error = Translate("STEP must be more than 0");
    return kExitUsage;
  }
  if (*to < *from) {
    usage_error = Translate("TO must not be less than FROM");
    return kExitUsage;
  }
  // The rows are k = 0 .. floor((TO - FROM) / STEP), exactly.
  const TBigInt last = ((*to - *from) / *step).Floor();
  if (last >= kMaxTableRows) {
    usage_error = FormatMessage(Translate("the table would have more than %s rows"),
                                {IntegerText(kMaxTableRows)});
    return kExitUsage;
  }
  const TConversion source(TDirection::ToTarget, options.source, options.digits, options.rule);
  const TConversion target(TDirection::ToTarget, options.target, options.digits, options.rule);
  const bool utf8 = options.encoding == TEncoding::Utf8;
  bool failed = false;
  std::string row, field;
  TExact value = *from;
  const long rows = static_cast<long>(last) + 1;
  for (long k = 0; k < rows; ++k, value += *step) {
    row.clear();
    for (const TConversion* c : {&source, &target}) {
      field.clear();
      try {
        AppendExactLength(field, *c, value);
      } catch (const FloatOverflow&) {
        failed = true;
        WriteMessage(STDERR_FILENO, FormatLineMessage(k + 1, Translate("floating-point overflow")));
      }
      if (c == &target) row += '\t';
      row += utf8 ? Cp932ToUtf8(field) : field;
    }
    row += '\n';
    out.Append(row);
  }
  if (!out.Flush()) return kExitFailed;
  return failed ? kExitFailed : kExitOk;
}

}  // namespace kedrow::cli
