// SPDX-License-Identifier: GPL-3.0-or-later
// One line of kedrow-cli: the encoding boundary, the conversion and its report.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "core/conversion.h"
#include "core/length_expression.h"
#include "lines/line_crossing.h"

namespace kedrow::cli {

// A message about one line, kept to be written later in its place.
struct TLineMessage {
  long long line;
  std::string what;
};

// How far ConvertLine over a line's own bytes went before it threw (std::bad_alloc), so that
// the line can be converted again from there with the same result: counted, and crossed into
// CP932 in place (its first `crossed` bytes), which cannot be done twice.
struct TLineProgress {
  static constexpr std::size_t kNotCrossed = static_cast<std::size_t>(-1);
  bool counted = false;
  std::size_t crossed = kNotCrossed;
  bool lossy = false;  // a character became '?' in the crossing
  // convert and calc spell vulgar fractions and kanji numerals, which can make the CP932 text
  // longer than the line: it is kept here, and the line's own bytes stay as they came.
  bool spelled = false;
  std::string spelled_text;
};

// "kedrow-cli: line N: what\n", the form of every message about a line.
std::string FormatLineMessage(long long line, std::string_view what);

// Converts lines one after another with one set of options, numbering them from 1
// for its messages on the diagnostics descriptor. Errors (the line's output is empty
// and failed() turns true):
//   "kedrow-cli: line N: floating-point overflow".
// Warnings, for a line read only in part (the reading report of the core, or UTF-8
// input holding what CP932 cannot, written as '?'); --quiet silences them, and under
// --strict they are errors instead:
//   "kedrow-cli: line 3: 'furlongs' is not a unit; read as millimetres",
//   "kedrow-cli: line 1: '-' skipped; read as 5",
//   "kedrow-cli: line 2: 'banana' holds no number; read as 0".
class TLineConverter {
 public:
  TLineConverter(const TCliOptions& options, int diagnostics_fd);

  // Appends the result of `line` (without its line break) to `out`. An empty line of
  // a stream gives an empty result, so blank lines pass through a filter; a TEXT
  // given explicitly converts even when empty, as the window's boxes do. With
  // --header the first line is appended unchanged.
  void ConvertLine(std::string_view line, std::string& out, bool empty_stays_empty = true);
  // ConvertLine of a line whose bytes it may overwrite: UTF-8 becomes CP932 in place, not in
  // a copy, so a line of a hundred megabytes takes no second hundred.
  void ConvertLine(std::span<char> line, std::string& out) {
    TLineProgress progress;
    ConvertLine(line, out, progress);
  }
  // The same, from where `progress` says an earlier call on this line stopped when it threw,
  // and recording it. The caller drops what the throwing call appended to `out` and the
  // messages it collected about the line (numbered lines()).
  void ConvertLine(std::span<char> line, std::string& out, TLineProgress& progress);

  // Appends the result of `text`, which the messages place on line `line_number` (a
  // field of a record that begins there), and goes on numbering from there. Appends
  // nothing when the text fails.
  void ConvertText(std::string_view text, long long line_number, std::string& out);

  // Says that line `line_number` was copied unchanged, in `message`, which says why and that
  // it was copied: a warning, or an error under --strict.
  //   CopiedUnchanged(4, "no field 3 (1 field); copied unchanged") ->
  //   "kedrow-cli: line 4: no field 3 (1 field); copied unchanged".
  void CopiedUnchanged(long long line_number, std::string_view message);

  // True once any line has failed to convert.
  bool failed() const { return failed_; }

  // Messages go to `messages` (numbered from the last RestartNumbering) instead of
  // the diagnostics descriptor; nullptr writes them there again. For a converter
  // that takes one block of lines after another, each written later in its place.
  void CollectMessages(std::vector<TLineMessage>* messages) { messages_ = messages; }
  // `at_input_start`: the next line is the input's first, the one --header copies.
  void RestartNumbering(bool at_input_start) {
    line_number_ = 0;
    at_input_start_ = at_input_start;
  }
  // The lines taken since the last RestartNumbering.
  long long lines() const { return line_number_; }

 private:
  void Report(std::string_view what);
  // ConvertText, with the text's bytes at `writable` to convert in place when not nullptr.
  void ConvertAt(std::string_view text, char* writable, std::string& out);
  // Why the expression `cp932` has no value, naming the piece the error is about.
  static std::string ExpressionMessage(const TExpressionError& error, std::string_view cp932);
  // --all: `cp932` (crossed from `line`) in every target, one line each, appended to `out`.
  void ConvertInEveryTarget(std::string_view cp932, std::string& out);
  // ConvertAt once the text is in CP932; `lossy` when a character became '?' on the way.
  void ConvertCp932(std::string_view cp932, bool lossy, std::string& out);
  // The message for what the reading of `cp932` left unused.
  std::string ReadingMessage(std::string_view cp932) const;
  // The reading's advice on `cp932` (a '-' that adds two lengths): a warning unless --quiet.
  void Advise(std::string_view cp932);
  // A line read only in part: a warning, or under --strict an error that empties it.
  // Returns true when the line is to be left empty.
  bool ReadInPart(std::string_view message);

  TLineCrossing crossing_;
  bool quiet_;
  bool strict_;
  bool header_;
  bool all_;
  TEncoding encoding_;
  long long blocks_ = 0;  // --all: the blocks written so far
  TReadingReport report_;
  int diagnostics_fd_;
  long long line_number_ = 0;
  bool at_input_start_ = true;  // line 1 is the input's first line
  bool failed_ = false;
  std::vector<TLineMessage>* messages_ = nullptr;
};

}  // namespace kedrow::cli
