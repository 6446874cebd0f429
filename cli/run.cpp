// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "cli/command_line.h"
#include "cli/field_filter.h"
#include "cli/line_converter.h"
#include "cli/line_filter.h"
#include "cli/output.h"
#include "cli/parallel_filter.h"
#include "cli/table.h"
#include "cli/usage.h"
#include "core/integer_text.h"
#include "core/target_units.h"
#include "messages/terminal_codeset.h"
#include "messages/translation.h"
#include "text/cp932_best_fit.h"

namespace kedrow::cli {
namespace {

using messages::Translate;

// "kedrow-cli: what: the C library's words for the error", as GNU programs write it.
void ReportError(std::string_view what, int error) {
  // The error number arrives by value, so building the string here cannot disturb the code being
  // described.
  std::string message = "kedrow-cli: ";
  message += what;
  message += ": ";
  message += std::strerror(error);
  message += '\n';
  WriteMessage(STDERR_FILENO, message);
}

int Finish(TOutput& out, bool failed) {
  // The flush comes before the status is chosen, because the last buffered bytes may be the ones
  // that fail; a write error gives kExitFailed even when the conversions succeeded.
  if (!out.Flush()) {
    ReportError(Translate("write error"), out.error());
    return kExitFailed;
  }
  return failed ? kExitFailed : kExitOk;
}

int ListTargets(const TCliOptions& options, TOutput& out) {
  // The index i is at once the number printed, the argument of TargetName and the position in
  // EveryTargetUnit(), so these must keep the same order.
  for (int i = 0; i < kEveryTargetCount; ++i) {
    const std::string_view name = TargetName(i);
    out.Append(IntegerText(i));
    out.Append("\t");
    out.Append(options.encoding == TEncoding::Utf8 ? Cp932ToUtf8(name) : std::string(name));
    out.Append("\t");
    out.Append(EveryTargetUnit()[static_cast<std::size_t>(i)].alias);
    out.Append("\n");
  }
  return Finish(out, false);
}

int ReadFailed(TOutput& out) {
  // errno is passed on before Flush, whose writes may change it, so callers come here directly
  // after the failed read. Flush then sends out what was converted earlier; its result is ignored,
  // as the status is kExitFailed either way.
  ReportError(Translate("standard input"), errno);
  out.Flush();
  return kExitFailed;
}

// --field: each TEXT is a record, and so is each line of standard input (or several, where a
// quoted field holds line breaks).
int ConvertFields(const TCliOptions& options, TLineConverter& converter, TOutput& out) {
  TRecordConverter records(options, converter);
  if (options.texts.empty()) {
    if (!FilterFields(STDIN_FILENO, records, out)) return ReadFailed(out);
    return Finish(out, converter.failed());
  }
  std::string result;
  long long number = 0;
  for (const std::string_view text : options.texts) {
    result.clear();
    // Feed comes before open(), so that the state handed to ConvertRecord already takes in this
    // text; record numbers start at 1.
    records.scanner().Feed(text);
    records.ConvertRecord(text, records.scanner().open(), ++number, result);
    result += '\n';
    out.Append(result);
  }
  return Finish(out, converter.failed());
}

int Convert(const TCliOptions& options, TOutput& out) {
  TLineConverter converter(options, STDERR_FILENO);
  if (options.field > 0) return ConvertFields(options, converter, out);
  // With no TEXT, standard input is filtered. A jobs value of 0 takes the hardware thread count,
  // which the standard library may give as 0 when unknown; 0 and 1 both lead to FilterLines, 8 to
  // FilterLinesInParallel.
  if (options.texts.empty()) {
    // --all writes blocks, which a line's own thread could not separate: one thread.
    const int jobs = options.all         ? 1
                     : options.jobs == 0 ? static_cast<int>(std::thread::hardware_concurrency())
                                         : options.jobs;
    bool failed = false;
    const bool read =
        jobs > 1 ? FilterLinesInParallel(STDIN_FILENO, options, jobs, STDERR_FILENO, out, failed)
                 : FilterLines(STDIN_FILENO, converter, out);
    if (!read) return ReadFailed(out);
    // The parallel filter reports through failed, while FilterLines leaves its failures in
    // converter, so both are checked.
    return Finish(out, failed || converter.failed());
  }
  std::string result;
  for (const std::string_view text : options.texts) {
    result.clear();
    converter.ConvertLine(text, result, /*empty_stays_empty=*/false);
    result += '\n';
    out.Append(result);
  }
  return Finish(out, converter.failed());
}

}  // namespace

int Run(std::span<const char* const> args) {
  const TParsedCommandLine parsed = ParseCommandLine(args);
  if (!parsed.error.empty()) {
    WriteMessage(STDERR_FILENO, "kedrow-cli: " + parsed.error + "\n");
    WriteMessage(STDERR_FILENO, UsageText());
    return kExitUsage;
  }
  const TCliOptions& options = parsed.options;
  // Destroying a TOutput does not flush it, so a command that appends must end in Finish or a
  // flush of its own.
  TOutput out(STDOUT_FILENO);
  switch (options.command) {
    case TCommand::Help:
      // Append passes bytes on as given, unlike WriteMessage, so the help text is put into the
      // terminal's character set here.
      out.Append(messages::ForTerminal(HelpText()));
      return Finish(out, false);
    case TCommand::Version:
      out.Append(kVersion);
      return Finish(out, false);
    case TCommand::Targets:
      return ListTargets(options, out);
    case TCommand::FromMm:
    case TCommand::ToMm:
    case TCommand::Convert:
    case TCommand::Calc:
      return Convert(options, out);
    case TCommand::Table: {
      std::string error;
      const int status = WriteTable(options, out, error);
      if (status == kExitUsage) {
        WriteMessage(STDERR_FILENO, "kedrow-cli: " + error + "\n");
        WriteMessage(STDERR_FILENO, UsageText());
      }
      return status;
    }
  }
  return kExitUsage;
}

}  // namespace kedrow::cli
