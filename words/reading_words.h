// SPDX-License-Identifier: GPL-3.0-or-later
// What a note says about a text a conversion read only in part: what it could not read and how
// it read the text instead. One describer with one cut-off rule for kedrow-cli's messages, the
// window's status bar and the browser page's; the result stays as the reading made it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "core/reading_report.h"

namespace kedrow {

// The words of the notes in one language, UTF-8 formats for FormatMessage: "%s" is the quoted
// piece, "%1$s"/"%2$s" as each says. Each problem comes in two lengths, the whole sentence and
// what was not read alone (the window's bar falls back to it when the sentence does not fit); a
// brief form left nullptr is the whole sentence.
struct TReadingWords {
  const char* no_number;  // "%s": the piece holds no number
  const char* no_number_brief;
  const char* full_width_digits;  // no number, but full-width digits, which mm are not read in
  const char* full_width_digits_brief;
  const char* not_a_number;
  const char* not_a_number_brief;
  const char* skipped_read_as;  // "%1$s" skipped, "%2$s" what was read instead
  const char* skipped;
  const char* not_a_unit;
  const char* not_a_unit_brief;
  const char* spaced_unit;
  const char* spaced_unit_brief;
  const char* unused_number;
  const char* no_kujira_form;  // a unit after 鯨 that has no 鯨尺 form, read as it stands
  const char* dash_adds;       // advice: "%s" the '-' that separates two lengths and adds them
  const char* dash_adds_brief;
  // "%1$s" the sentence, "%2$s" how many more problems the text has: `more` of them.
  const char* (*more_problems)(unsigned long more);
  const char* ellipsis;  // what ends a piece cut short
  // A piece as the front end quotes it, cut already: UTF-8 in, UTF-8 out.
  std::string (*quote)(std::string_view utf8);
};

// The window's and the page's words, in Japanese: 「…」 quotes with every control character shown
// as U+FFFD, since the status bar would not show it. kedrow-cli's Japanese catalogue says the
// same (tests/cli/cli_test.cpp compares them).
const TReadingWords& JapaneseReadingWords();

// The one cut-off rule: at most kNoteChars characters of a quoted piece or of what was read; a
// longer one shows its first kNoteChars - 1 and the ellipsis. Only that much of a piece is
// decoded, so a line of a hundred megabytes is no copy.
inline constexpr std::size_t kNoteChars = 16;

// A piece of CP932 text as a note quotes it: decoded, cut, quoted.
std::string QuotedPiece(const TReadingWords& words, std::string_view cp932);

// One problem of `report` on `cp932` (read with `direction`) in both lengths; `full` tells how
// many more problems there are.
struct TReadingExplanation {
  std::string full;
  std::string brief;
};
TReadingExplanation ExplainReading(const TReadingWords& words, TDirection direction,
                                   std::string_view cp932, const TReadingReport& report);

// The advice of `report` on `cp932`, which counts as no problem: a '-' read as a separator that
// adds two lengths (TReadingReport::dash_adds), in both lengths; empty texts when there is none.
TReadingExplanation ExplainDash(const TReadingWords& words, std::string_view cp932,
                                const TReadingReport& report);

// A note in the window's words: texts for the status bar, the most detailed first, and the
// details that tell the whole story (the bar's tooltip). Empty texts for a clean reading.
struct TReadingNoteText {
  std::vector<std::string> texts;
  std::string details;
};

// The note for the text `cp932` of a box named `box` (as screen readers name it). Examples:
//   "長さ（mm）", FromMm, ‹１２› -> ‹長さ（mm）：「１２」の全角数字は読めないため、0
//   とみなしました› "単位付きの長さ", ToMm, ‹1間半› ->
//   ‹単位付きの長さ：「間半」は単位ではないため、mm とみなしました›
// More problems in the text add ‹（ほか N か所）›. A text read whole whose '-' adds two lengths
// gets the advice alone (ExplainDash): ‹単位付きの長さ：「-」は区切りとみなし、…›.
TReadingNoteText BoxReadingNoteText(std::string_view box, TDirection direction,
                                    std::string_view cp932, const TReadingReport& report);

// The note after a selection conversion of `line_count` lines of which `misread` were read only
// in part, the first of them line `first_line` with the text `cp932` and its `report`:
//   ‹行数：4　読めない部分のある行：2（3 行目：「間半」は単位ではないため、mm とみなしました）›,
// then shorter forms down to ‹行数：4　読めない部分のある行：2›.
TReadingNoteText SelectionReadingNoteText(std::size_t line_count, std::size_t misread,
                                          std::size_t first_line, TDirection direction,
                                          std::string_view cp932, const TReadingReport& report);

}  // namespace kedrow
