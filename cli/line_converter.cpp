#include "cli/line_converter.h"

#include "cli/output.h"
#include "core/float_store.h"
#include "text/cp932_best_fit.h"
#include "text/cp932_char_tables.h"

namespace kedrow::cli {
namespace {

// Length of the ASCII run at the start of `s`.
std::size_t AsciiPrefix(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

bool IsAscii(std::string_view s) {
  return AsciiPrefix(s) == s.size();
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

  // The result goes straight into `out`; in UTF-8 mode a non-ASCII end of it is
  // converted and put back in its place.
  const std::size_t start = out.size();
  try {
    AppendConvert(out, conversion_, cp932);
  } catch (const FloatOverflow&) {
    failed_ = true;
    Report("floating-point overflow");
    return;
  }
  if (!utf8_) return;

  // Back to UTF-8. An ASCII byte never trails a CP932 lead byte, so the text
  // splits into its ASCII start and the rest at a character boundary.
  const std::size_t ascii = start + AsciiPrefix(std::string_view(out).substr(start));
  if (ascii < out.size()) {
    tail_.assign(out, ascii);
    out.resize(ascii);
    AppendCp932ToUtf8(out, tail_);
  }
}

void TLineConverter::Report(std::string_view what) {
  if (messages_ != nullptr) {
    messages_->push_back({line_number_, std::string(what)});
    return;
  }
  WriteAll(diagnostics_fd_, FormatLineMessage(line_number_, what));
}

}  // namespace kedrow::cli
