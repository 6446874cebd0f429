// SPDX-License-Identifier: GPL-3.0-or-later
// One conversion request: which converter, which target, how many decimals, which rule, which
// decimal separator. The window's first page, its selection conversion and kedrow-cli each make
// one and hand it to Convert.
#pragma once

#include <string>
#include <string_view>

#include "core/exact_notation.h"
#include "core/exact_value.h"
#include "core/reading_report.h"
#include "core/rounding.h"

namespace kedrow {

enum class TDirection {
  FromMm,    // millimetres into the target notation (ConvertFromMm)
  ToMm,      // a length with unit suffixes into millimetres (EvaluateQuantityText)
  ToTarget,  // a length with unit suffixes into the target notation, rounded once at the end
  Calc,      // an expression of lengths (length_expression.h), exactly, rounded once at the end
};

// A request is checked once, where it is made: every TConversion holds choices that the lists
// offer, and the converters take them as they are.
class TConversion {
 public:
  // The target list with nothing selected: FromMm and ToTarget give the empty text.
  static constexpr int kNoTarget = -1;
  // Why the constructor refuses these choices, or nullptr when it takes them: the one check of a
  // request, which a front end that must not throw asks first.
  static const char* Refusal(int target, int digits, int rule);

  // The lists' first entries: millimetres, no decimals, truncated, written with '.'.
  TConversion() = default;

  // Throws std::invalid_argument for a choice no list offers: a target other than 0..46
  // (EveryTargetUnit(): the window's 44 and the 鯨 ones) and kNoTarget, digits other than 0..9, a
  // rule other than the three. ToMm reads no target.
  //   TConversion(FromMm, 1, 2, rmTruncate) -> centimetres, 2 decimals;
  //   TConversion(FromMm, 1, 10, rmTruncate) -> throws.
  TConversion(TDirection direction, int target, int digits, int rule,
              std::string decimal_separator = ".");

  TDirection direction() const { return direction_; }
  int target() const { return target_; }  // index into EveryTargetUnit(), or kNoTarget
  int digits() const { return digits_; }  // decimals, 0..9
  TRoundMode rule() const { return rule_; }
  const std::string& decimal_separator() const { return decimal_separator_; }  // CP932 bytes
  // The bytes ToTarget writes a Japanese compound's unit names in (TUnitBytes): CP932 unless a
  // caller whose output is UTF-8 asks for UTF-8 where WritesUnitsInUtf8.
  TUnitBytes unit_bytes() const { return unit_bytes_; }
  void set_unit_bytes(TUnitBytes bytes) { unit_bytes_ = bytes; }

 private:
  TDirection direction_ = TDirection::FromMm;
  int target_ = 0;
  int digits_ = 0;
  TRoundMode rule_ = rmTruncate;
  std::string decimal_separator_ = ".";
  TUnitBytes unit_bytes_ = TUnitBytes::Cp932;
};

// The result text of `cp932_text` by the request's converter, in CP932 bytes.
//   Convert({FromMm, 1, 2, rmTruncate}, "15") -> ‹1.50cm›;
//   Convert({ToMm, 0, 1, rmHalfUp}, ‹5′-3 1/2″›) -> ‹1612.9›;
//   Convert({ToTarget, 26, 0, rmTruncate}, ‹1丈2尺3寸›) -> ‹12′-2 3/4″›.
// ToTarget finds the pieces as ToMm does but reads them exactly (ReadExactLengthText) and
// writes the exact value in the target's notation (AppendExactInTarget), rounding only where
// the notation rounds: ‹12in› at {ToTarget, ft, 1} -> ‹1.0ft›, where from-mm's doubles would
// give ‹0.9ft›. A negative entry gets a minus in front of a result that shows a digit other
// than 0 (‹-5′-3 1/2″›), and the rule acts on the magnitude, as in ToMm. kNoTarget gives the
// empty text, as ConvertFromMm does. Throws FloatOverflow when a value leaves the double range
// (for ToTarget: the final value, in millimetres or in the target's unit).
//
// Calc evaluates the text as an expression (EvaluateLengthExpression) and writes a length as
// ToTarget does, and a plain count (‹3間 ÷ 2尺› -> ‹9›) with the digits and the rule but no unit;
// a text without an operator is ToTarget's. Throws TExpressionError for an expression without a
// value.
//
// With `report`, also says what the reading could not use (ReportMillimetreText for FromMm,
// ReadQuantityText's report otherwise); the result never depends on it.
std::string Convert(const TConversion& conversion, std::string_view cp932_text,
                    TReadingReport* report = nullptr);

// An exact length of `mm` millimetres (of any sign) written in the request's target as ToTarget
// writes it: a minus in front of a result that shows a digit other than 0, the rule acting on
// the magnitude; nothing for kNoTarget. Throws FloatOverflow as ToTarget does, `out` as it was.
//   AppendExactLength(out, {ToTarget, shaku, 0, rmTruncate}, -10000/33) -> ‹-1尺›.
void AppendExactLength(std::string& out, const TConversion& conversion, const TExact& mm);

// An expression's value (EvaluateLengthExpression) written as Calc writes it: a length in the
// request's target, a plain count without a unit. Throws FloatOverflow as Calc does, `out` as it
// was. Lets a front end that writes one expression in many targets evaluate it once.
struct TExpressionValue;
void AppendExpressionValue(std::string& out, const TConversion& conversion,
                           const TExpressionValue& value);

// Convert appended to `out`; on an exception `out` is left as it was.
void AppendConvert(std::string& out, const TConversion& conversion, std::string_view cp932_text,
                   TReadingReport* report = nullptr);

}  // namespace kedrow
