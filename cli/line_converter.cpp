// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/line_converter.h"

#include "cli/output.h"
#include "cli/terminal_text.h"
#include "core/float_store.h"
#include "core/integer_text.h"
#include "core/length_expression.h"
#include "core/reader_chars.h"
#include "lines/every_notation.h"
#include "messages/translation.h"
#include "text/cp932_best_fit.h"
#include "words/expression_words.h"
#include "words/reading_words.h"

namespace kedrow::cli {

using messages::FormatMessage;
using messages::Translate;
using messages::TranslateInContext;
using messages::TranslatePlural;

namespace {

std::string TerminalQuote(std::string_view utf8);

// A piece of a line in a message, quoted as the reading messages quote theirs and cut after 40
// characters.
std::string Shown(std::string_view cp932) {
  constexpr int kShownChars = 40;
  std::size_t end = 0;
  for (int n = 0; end < cp932.size() && n < kShownChars; ++n) end += ReaderCharLength(cp932, end);
  std::string shown = TerminalQuote(Cp932ToUtf8(cp932.substr(0, end)));
  if (end < cp932.size()) shown += Translate("...");
  return shown;
}

const char* MoreProblems(unsigned long more) {
  return TranslatePlural("%1$s (%2$s more problem in the line)",
                         "%1$s (%2$s more problems in the line)", more);
}

// A piece of a line, quoted for the terminal; messages are UTF-8 in either encoding.
std::string TerminalQuote(std::string_view utf8) {
  // TRANSLATORS: how a message quotes a piece of a line (the window writes 「%s」).
  return FormatMessage(Translate("'%s'"), {EscapedForTerminal(utf8)});
}

// The sentences of the line messages, looked up once for the process: its catalogue is
// gettext's, opened once before anything converts, and an input of many misread lines then
// costs no lookup per line.
struct TLineWords {
  const char* line = Translate("line %1$s: %2$s");
  const char* not_cp932 = Translate("character not representable in CP932, read as '?'");
  const char* overflow = Translate("floating-point overflow");
  // What calc says of an expression without a value, by the describer the window uses.
  TExpressionWords expression{
      .no_operand_before = Translate("%s has no number or length before it"),
      .no_operand_after = Translate("%s has no number or length after it"),
      .missing_operator = Translate("an operator is missing before %s"),
      .unclosed = Translate("%s is not closed"),
      .unopened = Translate("%s closes no parenthesis"),
      .division_by_zero = Translate("%s divides by zero"),
      .length_times_length = Translate("%s multiplies two lengths; an area is no length"),
      .plain_by_length = Translate("%s divides a number by a length; that is no length"),
      .too_large = Translate("the exact value grows too large at %s"),
  };
  const char* in_target = Translate("target %1$s: %2$s");
  // What the line converter says of a line read in part, by the describer the window uses;
  // the brief forms are the window's alone, for its status bar.
  TReadingWords reading{
      .no_number = Translate("%s holds no number; read as 0"),
      .full_width_digits = TranslateInContext("full-width digits", "%s holds no number; read as 0"),
      .not_a_number = Translate("%s is not a number; read as 0"),
      .skipped_read_as = Translate("%1$s skipped; read as %2$s"),
      .skipped = Translate("%s skipped"),
      .not_a_unit = Translate("%s is not a unit; read as millimetres"),
      .spaced_unit = Translate("%s after a space is not a unit; read as millimetres"),
      .unused_number = Translate("number %s is not used"),
      .no_kujira_form = Translate("%s has no kujira-shaku form; read in the carpenter's measure"),
      .dash_adds = Translate(
          "%s is read as a separator and the lengths are added; kedrow-cli calc subtracts"),
      .more_problems = MoreProblems,
      // TRANSLATORS: what ends a piece of a line cut short in a message.
      .ellipsis = Translate("..."),
      .quote = TerminalQuote,
  };
};

const TLineWords& Words() {
  static const TLineWords words;
  return words;
}

TDirection DirectionOf(TCommand command) {
  switch (command) {
    case TCommand::ToMm:
      return TDirection::ToMm;
    case TCommand::Convert:
      return TDirection::ToTarget;
    case TCommand::Calc:
      return TDirection::Calc;
    default:
      return TDirection::FromMm;
  }
}

}  // namespace

std::string FormatLineMessage(long long line, std::string_view what) {
  std::string message = "kedrow-cli: ";
  message += FormatMessage(Words().line, {IntegerText(line), what});
  message += '\n';
  return message;
}

TLineConverter::TLineConverter(const TCliOptions& options, int diagnostics_fd)
    : crossing_(
          TConversion(DirectionOf(options.command), options.target, options.digits, options.rule),
          options.encoding == TEncoding::Utf8 ? TLineEncoding::Utf8 : TLineEncoding::Cp932),
      quiet_(options.quiet),
      strict_(options.strict),
      header_(options.header),
      all_(options.all),
      encoding_(options.encoding),
      diagnostics_fd_(diagnostics_fd) {}

void TLineConverter::ConvertLine(std::string_view line, std::string& out, bool empty_stays_empty) {
  ++line_number_;
  if (line_number_ == 1 && header_ && at_input_start_) {
    out += line;
    return;
  }
  if (line.empty() && empty_stays_empty) return;
  ConvertAt(line, nullptr, out);
}

void TLineConverter::ConvertLine(std::span<char> line, std::string& out, TLineProgress& progress) {
  const std::string_view text(line.data(), line.size());
  if (!progress.counted) {
    ++line_number_;
    progress.counted = true;
  }
  if (line_number_ == 1 && header_ && at_input_start_) {
    out += text;
    return;
  }
  if (text.empty()) return;
  if (progress.crossed == TLineProgress::kNotCrossed) {
    bool lossy = false;
    const TDirection direction = crossing_.conversion().direction();
    if (direction == TDirection::ToTarget || direction == TDirection::Calc) {
      // Over the line's own bytes too, but a spelled text, which may be longer (‹2間半› ->
      // ‹2間0.5間›), comes back in the crossing's own buffer: it is kept with the progress.
      const std::string_view cp932 = crossing_.ToCp932(text, line.data(), lossy);
      if (cp932.data() != line.data()) {
        progress.spelled_text.assign(cp932);
        progress.spelled = true;
      }
      progress.crossed = cp932.size();
    } else {
      // Over the line's own bytes: the CP932 text begins where the line does.
      progress.crossed = crossing_.ToCp932(text, line.data(), lossy).size();
    }
    progress.lossy = lossy;
  }
  ConvertCp932(progress.spelled ? std::string_view(progress.spelled_text)
                                : std::string_view(line.data(), progress.crossed),
               progress.lossy, out);
}

void TLineConverter::ConvertText(std::string_view line, long long line_number, std::string& out) {
  line_number_ = line_number;
  ConvertAt(line, nullptr, out);
}

void TLineConverter::ConvertAt(std::string_view line, char* writable, std::string& out) {
  // Into CP932. ASCII is the same in both encodings, and most lines are ASCII.
  bool lossy = false;
  ConvertCp932(crossing_.ToCp932(line, writable, lossy), lossy, out);
}

// Inlined into its two callers: one call more per line cost 2% of -j 1's time on short lines.
[[gnu::always_inline]] inline void TLineConverter::ConvertCp932(std::string_view cp932, bool lossy,
                                                                std::string& out) {
  if (lossy && ReadInPart(Words().not_cp932)) return;
  if (all_) {
    ConvertInEveryTarget(cp932, out);
    return;
  }

  // The report costs a look at the line's text; nobody reads it under --quiet alone.
  TReadingReport* report = quiet_ && !strict_ ? nullptr : &report_;
  // The result goes straight into `out`; in UTF-8 mode only a result that is not ASCII, most
  // are, takes a second step.
  const std::size_t out_size = out.size();
  try {
    crossing_.AppendConverted(cp932, out, report);
  } catch (const FloatOverflow&) {
    failed_ = true;  // nothing of the line is in `out`
    Report(Words().overflow);
    return;
  } catch (const TExpressionError& error) {
    failed_ = true;  // as an overflow: nothing of the line is in `out`
    Report(ExpressionMessage(error, cp932));
    return;
  }
  if (report != nullptr && !report->clean() && ReadInPart(ReadingMessage(cp932))) {
    out.resize(out_size);
  }
  if (report != nullptr && report->dash_adds) Advise(cp932);
}

void TLineConverter::Advise(std::string_view cp932) {
  // Advice, not a misread: --strict neither fails nor empties the line for it.
  if (!quiet_) Report(ExplainDash(Words().reading, cp932, report_).full);
}

std::string TLineConverter::ReadingMessage(std::string_view cp932) const {
  return ExplainReading(Words().reading, crossing_.conversion().direction(), cp932, report_).full;
}

void TLineConverter::ConvertInEveryTarget(std::string_view cp932, std::string& out) {
  if (blocks_++ > 0) out += '\n';
  // The reading is the same in every target: it is reported once, and under --strict a text
  // read in part leaves every result empty.
  TReadingReport* report = quiet_ && !strict_ ? nullptr : &report_;
  const TEveryNotation all = kedrow::ConvertInEveryTarget(crossing_.conversion(), cp932, report);
  bool empty = false;
  for (int target = 0; target < kEveryNotationTargets; ++target) {
    const std::string_view label = TargetName(target);
    out += encoding_ == TEncoding::Utf8 ? Cp932ToUtf8(label) : std::string(label);
    out += '\t';
    const TNotationResult& result = all.results[static_cast<std::size_t>(target)];
    if (!empty) {
      if (result.overflow) {
        failed_ = true;
        Report(FormatMessage(Words().in_target, {Shown(label), Words().overflow}));
      } else if (target == all.error_target) {
        failed_ = true;  // no target has a value
        Report(ExpressionMessage(*all.error, cp932));
        empty = true;
      }
      if (target == 0 && report != nullptr && !report->clean() &&
          ReadInPart(ReadingMessage(cp932))) {
        empty = true;
      }
      if (target == 0 && report != nullptr && report->dash_adds) Advise(cp932);
    }
    if (!empty) out += encoding_ == TEncoding::Utf8 ? Cp932ToUtf8(result.text) : result.text;
    if (target + 1 < kEveryNotationTargets) out += '\n';
  }
}

std::string TLineConverter::ExpressionMessage(const TExpressionError& error,
                                              std::string_view cp932) {
  return ExplainExpression(Words().expression, error.fault(),
                           Shown(cp932.substr(error.begin(), error.size())));
}

void TLineConverter::CopiedUnchanged(long long line_number, std::string_view message) {
  line_number_ = line_number;
  ReadInPart(message);
}

bool TLineConverter::ReadInPart(std::string_view message) {
  if (strict_) {
    failed_ = true;
    Report(message);
    return true;
  }
  if (!quiet_) Report(message);
  return false;
}

void TLineConverter::Report(std::string_view what) {
  if (messages_ != nullptr) {
    messages_->push_back({line_number_, std::string(what)});
    return;
  }
  WriteMessage(diagnostics_fd_, FormatLineMessage(line_number_, what));
}

}  // namespace kedrow::cli
