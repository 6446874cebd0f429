// One line of kedrow-cli: the encoding boundary, the conversion and its report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "core/conversion.h"

namespace kedrow::cli {

// A message about one line, kept to be written later in its place.
struct TLineMessage {
  long long line;
  std::string what;
};

// "kedrow-cli: line N: what\n", the form of every message about a line.
std::string FormatLineMessage(long long line, std::string_view what);

// Converts lines one after another with one set of options, numbering them from 1
// for its messages on the diagnostics descriptor:
//   "kedrow-cli: line N: floating-point overflow" (the line's output is empty), and
//   "kedrow-cli: line N: ..." when UTF-8 input held what CP932 cannot (written as '?').
class TLineConverter {
 public:
  TLineConverter(const TCliOptions& options, int diagnostics_fd);

  // Appends the result of `line` (without its line break) to `out`. An empty line of
  // a stream gives an empty result, so blank lines pass through a filter; a TEXT
  // given explicitly converts even when empty, as the window's boxes do.
  void ConvertLine(std::string_view line, std::string& out, bool empty_stays_empty = true);

  // True once any line has failed to convert.
  bool failed() const { return failed_; }

  // Messages go to `messages` (numbered from the last RestartNumbering) instead of
  // the diagnostics descriptor; nullptr writes them there again. For a converter
  // that takes one block of lines after another, each written later in its place.
  void CollectMessages(std::vector<TLineMessage>* messages) { messages_ = messages; }
  void RestartNumbering() { line_number_ = 0; }
  // The lines taken since the last RestartNumbering.
  long long lines() const { return line_number_; }

 private:
  void Report(std::string_view what);

  TConversion conversion_;
  bool utf8_;
  int diagnostics_fd_;
  long long line_number_ = 0;
  bool failed_ = false;
  std::string input_;  // the line in CP932, reused to spare an allocation per line
  std::vector<TLineMessage>* messages_ = nullptr;
  std::string result_;  // a result in CP932 on its way to UTF-8
};

}  // namespace kedrow::cli
