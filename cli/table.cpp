// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/table.h"

#include <unistd.h>

#include <optional>

#include "cli/line_converter.h"
#include "cli/run.h"
#include "cli/terminal_text.h"
#include "core/integer_text.h"
#include "messages/translation.h"

namespace kedrow::cli {

using messages::FormatMessage;
using messages::Translate;

namespace {

// The exact millimetres of one of the three arguments, or the fault in `error`.
std::optional<TExact> ArgumentValue(std::string_view name, std::string_view text,
                                    const TCliOptions& options, std::string& error) {
  // Reads the argument with the encoding chosen for the run, the one WriteTable hands to
  // AppendTableField for its output.
  std::optional<TExact> mm = ExactTableArgument(
      text, options.encoding == TEncoding::Utf8 ? TLineEncoding::Utf8 : TLineEncoding::Cp932);
  // `error` is set only here, so it stays as the caller passed it when the text reads whole. At
  // most 40 characters of the text are shown.
  if (!mm) {
    error = FormatMessage(Translate("%1$s %2$s is not a length kedrow-cli reads whole"),
                          {std::string(name), QuotedForTerminal(text, 40)});
  }
  return mm;
}

}  // namespace

// Every check comes before the first Append, which is why bad usage leaves the output empty. FROM,
// TO and STEP are read in that order and the first fault ends the work, so one message is given
// even when several are wrong. The caller must have seen to it that options.texts holds three
// entries.
int WriteTable(const TCliOptions& options, TOutput& out, std::string& usage_error) {
  const auto from = ArgumentValue("FROM", options.texts[0], options, usage_error);
  if (!from) return kExitUsage;
  const auto to = ArgumentValue("TO", options.texts[1], options, usage_error);
  if (!to) return kExitUsage;
  const auto step = ArgumentValue("STEP", options.texts[2], options, usage_error);
  if (!step) return kExitUsage;
  TTableRange range;
  // `range` may be used only after None; each other case returns before the rows begin.
  switch (MakeTableRange(*from, *to, *step, range)) {
    case TTableFault::None:
      break;
    case TTableFault::StepNotPositive:
      usage_error = Translate("STEP must be more than 0");
      return kExitUsage;
    case TTableFault::ToBeforeFrom:
      usage_error = Translate("TO must not be less than FROM");
      return kExitUsage;
    case TTableFault::TooManyRows:
      usage_error = FormatMessage(Translate("the table would have more than %s rows"),
                                  {IntegerText(kMaxTableRows)});
      return kExitUsage;
  }
  // Both requests share the decimals and the rule and differ only in the target. TConversion
  // throws std::invalid_argument for a choice it refuses.
  const TConversion source(TDirection::ToTarget, options.source, options.digits, options.rule);
  const TConversion target(TDirection::ToTarget, options.target, options.digits, options.rule);
  const TLineEncoding encoding =
      options.encoding == TEncoding::Utf8 ? TLineEncoding::Utf8 : TLineEncoding::Cp932;
  bool failed = false;
  std::string row;
  // `row` is cleared and refilled for each row, so its storage is reused.
  ForEachTableRow(range, [&](long k, const TExact& value) {
    row.clear();
    for (const TConversion* c : {&source, &target}) {
      // The tab goes in before the second field whatever became of the first, so an overflow in
      // the source notation still leaves the target's value in its own column.
      if (c == &target) row += '\t';
      if (!AppendTableField(row, *c, value, encoding)) {
        failed = true;
        WriteMessage(STDERR_FILENO, FormatLineMessage(k + 1, Translate("floating-point overflow")));
      }
    }
    row += '\n';
    out.Append(row);
  });
  // Flush comes before the look at `failed`, so the rows that did convert are written out even
  // when others overflowed.
  if (!out.Flush()) return kExitFailed;
  return failed ? kExitFailed : kExitOk;
}

}  // namespace kedrow::cli
