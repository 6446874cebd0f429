// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/expression_words.h"

#include <algorithm>

#include "words/format_message.h"

namespace kedrow {
namespace {

// Words an expression's fault as one sentence around the quoted piece of text it concerns.
// Sentence picks the format for the fault, ExplainExpression puts the quoted piece in through
// FormatMessage, and BoxExpressionNoteText cuts that piece out of the CP932 text and builds a
// box's note from the result. The table is constant, so no call depends on an earlier one.
constexpr TExpressionWords kJapanese{
    .no_operand_before = "%sの前に数も長さもありません",
    .no_operand_after = "%sの後に数も長さもありません",
    .missing_operator = "%sの前に演算子がありません",
    .unclosed = "%sが閉じられていません",
    .unopened = "%sに対応する開き括弧がありません",
    .division_by_zero = "%sの割る数が 0 です",
    .length_times_length = "%sで長さどうしを掛けています（面積は長さではありません）",
    .plain_by_length = "%sで数を長さで割っています（結果は長さになりません）",
    .too_large = "%sで正確な値の桁が多くなりすぎました",
};

const char* Sentence(const TExpressionWords& w, TExpressionFault fault) {
  switch (fault) {
    case TExpressionFault::NoOperandBefore:
      return w.no_operand_before;
    case TExpressionFault::NoOperandAfter:
      return w.no_operand_after;
    case TExpressionFault::MissingOperator:
      return w.missing_operator;
    case TExpressionFault::UnclosedParenthesis:
      return w.unclosed;
    case TExpressionFault::UnopenedParenthesis:
      return w.unopened;
    case TExpressionFault::DivisionByZero:
      return w.division_by_zero;
    case TExpressionFault::LengthTimesLength:
      return w.length_times_length;
    case TExpressionFault::PlainByLength:
      return w.plain_by_length;
    case TExpressionFault::TooLarge:
      return w.too_large;
  }
  return w.too_large;  // no other fault exists
}

}  // namespace

const TExpressionWords& JapaneseExpressionWords() {
  return kJapanese;
}

std::string ExplainExpression(const TExpressionWords& words, TExpressionFault fault,
                              std::string_view quoted) {
  // The piece goes in as an argument and not as part of the format, so a '%' the user typed is
  // shown as it is.
  return FormatMessage(Sentence(words, fault), {quoted});
}

TReadingNoteText BoxExpressionNoteText(std::string_view box, const TExpressionError& error,
                                       std::string_view cp932) {
  // Clamped because substr throws for a start past the end; a size that runs over is cut by substr
  // itself. In ‹1尺 × 2尺› the sign begins at byte 4 and takes 2, which gives ‹×›.
  const std::size_t begin = std::min(error.begin(), cp932.size());
  const std::string piece = QuotedPiece(JapaneseReadingWords(), cp932.substr(begin, error.size()));
  const std::string sentence = ExplainExpression(kJapanese, error.fault(), piece);
  const std::string named = std::string(box) + "：";
  return {{named + sentence, sentence},
          named + QuotedPiece(JapaneseReadingWords(), cp932) + "\n" + sentence +
              "。\n式に誤りがあるため、結果はありません。"};
}

}  // namespace kedrow
