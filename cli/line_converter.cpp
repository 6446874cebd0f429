#include "cli/line_converter.h"

#include "cli/output.h"
#include "core/float_store.h"
#include "text/cp932_best_fit.h"
#include "text/cp932_char_tables.h"

namespace kedrow::cli {
namespace {

bool IsAscii(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string FormatLineMessage(long long line, std::string_view what) {
  std::string message = "kedrow-cli: line ";
  message += std::to_string(line);
  message += ": ";
  message += what;
  message += '\n';
  return message;
}

TLineConverter::TLineConverter(const TCliOptions& options, int diagnostics_fd)
    : conversion_{.direction =
                      options.command == TCommand::ToMm ? TDirection::ToMm : TDirection::FromMm,
                  .target = options.target,
                  .digits = options.digits,
                  .rule = options.rule},
      utf8_(options.encoding == TEncoding::Utf8),
      diagnostics_fd_(diagnostics_fd) {}

void TLineConverter::ConvertLine(std::string_view line, std::string& out, bool empty_stays_empty) {
  ++line_number_;
  if (line.empty() && empty_stays_empty) return;

  // Into CP932. ASCII is the same in both encodings, and most lines are ASCII.
  std::string_view cp932 = line;
  if (utf8_ && !IsAscii(line)) {
    bool lossy = false;
    input_.clear();
    AppendUtf8ToCp932(input_, line, &lossy);
    cp932 = input_;
    if (lossy) Report("character not representable in CP932, read as '?'");
  }

  // In CP932 mode the result goes straight into `out`; in UTF-8 mode it is written
  // into `result_` and converted from there.
  std::string& result = utf8_ ? result_ : out;
  if (utf8_) result_.clear();
  try {
    AppendConvert(result, conversion_, cp932);
  } catch (const FloatOverflow&) {
    failed_ = true;
    Report("floating-point overflow");
    return;
  }
  if (utf8_) AppendCp932ToUtf8(out, result_);
}

void TLineConverter::Report(std::string_view what) {
  if (messages_ != nullptr) {
    messages_->push_back({line_number_, std::string(what)});
    return;
  }
  WriteAll(diagnostics_fd_, FormatLineMessage(line_number_, what));
}

}  // namespace kedrow::cli
