// SPDX-License-Identifier: GPL-3.0-or-later
// Arithmetic on lengths: sums, differences, products and quotients of length texts, exactly.
//
// Each operand is a length text as convert reads it (ReadExactLengthText: to-mm's pieces, the
// same report), or a plain number (digits, a full stop, thousands commas, a fraction such as
// 1/2 or 3 1/2). A length has a unit; a plain number has none. length ± length and plain ±
// plain keep their kind; length ± plain reads the plain number as millimetres; length × plain,
// plain × length and length ÷ plain are lengths; length ÷ length is a plain count; plain × and ÷
// plain are plain. length × length and plain ÷ length are errors.
//
// Operators (CP932): + ＋; - － (also U+2212 after the crossing) ー; × * ＊; ÷ / ／; ( ) （ ）.
// × and ÷ bind before + and -, and both groups from the left. A '-'-like character directly
// after a feet mark (′ ' ’ or ft) and directly before a digit is the feet-inch separator
// (‹5′-3 1/2″›); otherwise at the start, after '(' or after an operator it is a sign, and
// elsewhere it subtracts. A '/'-like character directly between two digits is a fraction bar
// (‹1/2in›, ‹3 1/2″›); elsewhere it divides (‹6尺/4›). Blanks around operands are dropped.
//   ‹3間 - 2尺› -> 16尺 in mm (160000/33), a length;  ‹3間 ÷ 2尺› -> 9, plain;
//   ‹(1間 + 3尺) × 2› -> 18尺;  ‹1尺 × 2尺› -> throws TExpressionError (LengthTimesLength).
//
// Linear in the text but for the arithmetic: no recursion, so parentheses nest as deep as the
// text goes; a value whose numerator and denominator need more than kMaxExpressionBits bits
// together ends the evaluation, so no chain of operations grows numbers without bound.
#pragma once

#include <cstddef>
#include <exception>
#include <string_view>

#include "core/exact_value.h"
#include "core/reading_report.h"

namespace kedrow {

enum class TExpressionFault {
  NoOperandBefore,      // an operator with no number or length before it: ‹× 2›
  NoOperandAfter,       // an operator with no number or length after it: ‹2 +›, ‹(›
  MissingOperator,      // two operands or parentheses with nothing between: ‹(1)2›, ‹2(1)›
  UnclosedParenthesis,  // ‹(1 + 2›
  UnopenedParenthesis,  // ‹1 + 2)›
  DivisionByZero,       // ‹1尺 ÷ 0›
  LengthTimesLength,    // ‹1尺 × 2尺›: an area, not a length
  PlainByLength,        // ‹2 ÷ 1尺›: no length
  TooLarge,             // an exact value beyond kMaxExpressionBits
};

// Why an expression has no value, and the bytes of the text it is about (an operator, a
// parenthesis or an operand).
class TExpressionError : public std::exception {
 public:
  TExpressionError(TExpressionFault fault, std::size_t begin, std::size_t size)
      : fault_(fault), begin_(begin), size_(size) {}
  TExpressionFault fault() const { return fault_; }
  std::size_t begin() const { return begin_; }
  std::size_t size() const { return size_; }
  const char* what() const noexcept override { return "no value for the expression"; }

 private:
  TExpressionFault fault_;
  std::size_t begin_;
  std::size_t size_;
};

constexpr std::size_t kMaxExpressionBits = std::size_t{1} << 17;

// The value of an expression: its magnitude, its sign, and whether it is a plain count (no
// unit) or a length in millimetres.
struct TExpressionValue {
  TExact magnitude;
  bool negative = false;
  bool plain = false;
};

// Evaluates `cp932_text` into `value`. Returns false, leaving `value` and `report` untouched,
// when the text holds no operator other than signs in front and no parenthesis: such a text is
// a length, which convert reads as it stands (‹-5′-3 1/2″›, ‹1/2›). With `report`, says what the
// readings of the operands could not use, at their places in the whole text. Throws
// TExpressionError for an expression without a value, and FloatOverflow where
// ReadExactLengthText does (a number of more than 400 integer digits).
bool EvaluateLengthExpression(std::string_view cp932_text, TExpressionValue& value,
                              TReadingReport* report = nullptr);

// The signed millimetres of a length text or an expression (a plain count taken as
// millimetres, as a plain number alone is): EvaluateLengthExpression's value, or for a text
// without an operator ReadExactLengthText's. Throws as those do.
//   ‹-5′-3 1/2″› -> -8062/5;  ‹1間 - 1尺› -> 50000/33;  ‹10 ÷ 4› -> 5/2.
TExact ExactMillimetres(std::string_view cp932_text, TReadingReport* report = nullptr);

}  // namespace kedrow
