// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/millimetre_text_report.h"

#include "core/reader_chars.h"
#include "core/suffix_factor.h"

namespace kedrow {

namespace {

// The millimetre reader's blanks; a unit's (reported_piece.h) keep a tab, since it made the unit
// unknown, and DeleteSpaces drops every control byte: three rules on purpose.
bool IsBlank(std::string_view c) {
  return c == " " || c == "\t" || c == kFullWidthSpace;
}

bool IsMillimetreUnit(std::string_view word) {
  const TSuffixLookup unit = LookUpSuffix(word);
  return unit.known && unit.mm == 1.0;
}

// The words (runs of characters between blanks) of text[from, to) are skipped, except a first
// word that is a millimetre unit when `unit_allowed`.
void NoteWords(std::string_view text, std::size_t from, std::size_t to, bool unit_allowed,
               TReadingReport& report) {
  std::size_t word = to;  // start of the current word; `to` while between words
  auto end_word = [&](std::size_t at) {
    if (word == to) return;
    const std::string_view w = text.substr(word, at - word);
    if (!(unit_allowed && IsMillimetreUnit(w))) report.Note(TReadingIssue::Skipped, word, w.size());
    unit_allowed = false;
    word = to;
  };
  for (std::size_t i = from; i < to;) {
    const std::size_t n = ReaderCharLength(text, i);
    if (IsBlank(text.substr(i, n))) {
      end_word(i);
    } else if (word == to) {
      word = i;
    }
    i += n;
  }
  end_word(to);
}

}  // namespace

TReadingReport ReportMillimetreText(std::string_view text) {
  TReadingReport report;
  if (text.empty()) return report;

  // Step 0: most texts are digits with at most one full stop, and clean.
  bool digit = false, point = false;
  std::size_t plain = 0;
  for (; plain < text.size(); ++plain) {
    const char c = text[plain];
    if (IsAsciiDigit(c)) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (plain == text.size() && digit) return report;

  // Step 1: the number runs from the first one-byte digit or full stop to the last.
  std::size_t first = text.size(), end = 0;
  bool any_digit = false;
  int points = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = ReaderCharLength(text, i);
    if (n == 1 && (IsAsciiDigit(text[i]) || text[i] == '.')) {
      if (first == text.size()) first = i;
      end = i + 1;
      any_digit = any_digit || IsAsciiDigit(text[i]);
      points += text[i] == '.';
    }
    i += n;
  }
  if (!any_digit) {
    report.Note(TReadingIssue::NoNumber, 0, text.size());
    return report;
  }
  if (points > 1) report.Note(TReadingIssue::NotANumber, first, end - first);

  // Step 2: in front of the number only blanks.
  NoteWords(text, 0, first, /*unit_allowed=*/false, report);

  // Step 3: within it digits, full stops and thousands commas; each run of anything else is
  // skipped.
  bool after_digit = false, after_point = false;
  std::size_t run = end;  // start of the current run of skipped characters
  for (std::size_t i = first; i < end;) {
    const std::size_t n = ReaderCharLength(text, i);
    bool used = n == 1 && (IsAsciiDigit(text[i]) || text[i] == '.');
    if (n == 1 && text[i] == ',' && after_digit && !after_point && i + 3 < end &&
        IsAsciiDigit(text[i + 1]) && IsAsciiDigit(text[i + 2]) && IsAsciiDigit(text[i + 3]) &&
        (i + 4 == end || !IsAsciiDigit(text[i + 4]))) {
      used = true;
    }
    if (used && run != end) {
      report.Note(TReadingIssue::Skipped, run, i - run);
      run = end;
    } else if (!used && run == end) {
      run = i;
    }
    after_digit = n == 1 && IsAsciiDigit(text[i]);
    after_point = after_point || (n == 1 && text[i] == '.');
    i += n;
  }

  // Step 4: after it blanks and one millimetre unit.
  NoteWords(text, end, text.size(), /*unit_allowed=*/true, report);
  return report;
}

}  // namespace kedrow
