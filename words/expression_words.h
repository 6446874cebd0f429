// SPDX-License-Identifier: GPL-3.0-or-later
// What a front end says of an expression without a value (core/length_expression.h): one
// sentence per fault, in the words a front end gives, about the piece of the text it names.
#pragma once

#include <string>
#include <string_view>

#include "core/length_expression.h"
#include "words/reading_words.h"

namespace kedrow {

// The sentences in one language, UTF-8 formats for FormatMessage with "%s" the quoted piece.
struct TExpressionWords {
  const char* no_operand_before;
  const char* no_operand_after;
  const char* missing_operator;
  const char* unclosed;
  const char* unopened;
  const char* division_by_zero;
  const char* length_times_length;
  const char* plain_by_length;
  const char* too_large;
};

// The window's and the page's words; kedrow-cli's Japanese catalogue says the same.
const TExpressionWords& JapaneseExpressionWords();

// The sentence for `fault` about `quoted`, the piece as the front end quotes it.
//   ExplainExpression(JapaneseExpressionWords(), DivisionByZero, "「÷」") -> ‹「÷」の割る数が 0
//   です›
std::string ExplainExpression(const TExpressionWords& words, TExpressionFault fault,
                              std::string_view quoted);

// The status bar's note for `error` in the text `cp932` of a box named `box`, as
// BoxReadingNoteText gives one: the most detailed text first, and the details.
//   "計算式", ‹1尺 × 2尺› with LengthTimesLength at ‹×› ->
//   ‹計算式：「×」で長さどうしを掛けています（面積は長さではありません）›
TReadingNoteText BoxExpressionNoteText(std::string_view box, const TExpressionError& error,
                                       std::string_view cp932);

}  // namespace kedrow
