// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/conversion.h"

#include <stdexcept>
#include <utility>

#include "core/convert_from_mm.h"
#include "core/exact_length_text.h"
#include "core/exact_notation.h"
#include "core/length_expression.h"
#include "core/millimetre_text_report.h"
#include "core/number_readers.h"
#include "core/quantity_text.h"
#include "core/target_units.h"

namespace kedrow {

namespace {

// Looks at the finished text, after rounding, so a value that rounded to "0.00" counts as zero.
bool ShowsNonZeroDigit(std::string_view text) {
  return text.find_first_of("123456789") != std::string_view::npos;
}

void AppendExactMagnitude(std::string& out, const TConversion& c, const TExact& mm, bool negative) {
  if (c.target() == TConversion::kNoTarget) return;
  const std::size_t start = out.size();
  AppendExactInTarget(out, mm, c.target(), c.digits(), c.rule(), c.decimal_separator());
  // The unit labels hold no digit, so a digit other than 0 means a value other than 0.
  if (negative && ShowsNonZeroDigit(std::string_view(out).substr(start))) {
    out.insert(start, 1, '-');
  }
}

// A plain count: the millimetres' notation without its unit, so that it rounds as they do.
void AppendExactCount(std::string& out, const TConversion& c, const TExact& count, bool negative) {
  const TConversion mm(c.direction(), 0, c.digits(), c.rule(), c.decimal_separator());
  AppendExactMagnitude(out, mm, count, negative);
  constexpr std::string_view kUnit = "mm";
  if (std::string_view(out).ends_with(kUnit)) out.resize(out.size() - kUnit.size());
}

}  // namespace

TConversion::TConversion(TDirection direction, int target, int digits, int rule,
                         std::string decimal_separator)
    : direction_(direction),
      target_(target),
      digits_(digits),
      rule_(static_cast<TRoundMode>(rule)),
      decimal_separator_(std::move(decimal_separator)) {
  if (const char* refusal = Refusal(target, digits, rule)) throw std::invalid_argument(refusal);
}

const char* TConversion::Refusal(int target, int digits, int rule) {
  if (target < kNoTarget || target >= kEveryTargetCount) return "no such target";
  if (digits < 0 || digits > kMaxDigits) return "decimals must be 0 to 9";
  if (rule != rmTruncate && rule != rmRoundUp && rule != rmHalfUp) return "no such rounding rule";
  return nullptr;
}

void AppendExactLength(std::string& out, const TConversion& conversion, const TExact& mm) {
  const bool negative = mm.Sign() < 0;
  AppendExactMagnitude(out, conversion, negative ? -mm : mm, negative);
}

std::string Convert(const TConversion& conversion, std::string_view cp932_text,
                    TReadingReport* report) {
  std::string text;
  AppendConvert(text, conversion, cp932_text, report);
  return text;
}

namespace {

// Each direction has a function of its own, of AppendConvert's very parameters, so that
// AppendConvert only jumps to it: the frame and stack check that the exact conversions need
// would otherwise cost every line of to-mm and from-mm as well.

// A text that is not a plain number, and every text for the 鯨 targets.
[[gnu::noinline]] void AppendFromMmText(std::string& out, const TConversion& c,
                                        std::string_view cp932_text, TReadingReport* report) {
  if (report != nullptr) *report = ReportMillimetreText(cp932_text);
  if (c.target() >= kTargetCount) {  // the 鯨 targets, which no double arithmetic fixes
    AppendExactFromMm(out, cp932_text, c.target(), c.digits(), c.rule(), c.decimal_separator());
    return;
  }
  AppendConvertFromMm(out, cp932_text, c.target(), c.digits(), c.rule(), c.decimal_separator());
}

[[gnu::noinline]] void AppendFromMm(std::string& out, const TConversion& c,
                                    std::string_view cp932_text, TReadingReport* report) {
  // Most lines are plain numbers: read once, and clean.
  if (double mm; c.target() < kTargetCount && ReadPlainMillimetres(cp932_text, mm)) {
    if (report != nullptr) *report = {};
    AppendMillimetres(out, mm, c.target(), c.digits(), c.rule(), c.decimal_separator());
    return;
  }
  AppendFromMmText(out, c, cp932_text, report);
}

[[gnu::noinline]] void AppendToMm(std::string& out, const TConversion& c,
                                  std::string_view cp932_text, TReadingReport* report) {
  AppendEvaluateQuantityText(out, cp932_text, c.digits(), c.rule(), c.decimal_separator(), report);
}

[[gnu::noinline]] void AppendToTarget(std::string& out, const TConversion& c,
                                      std::string_view cp932_text, TReadingReport* report) {
  if (c.target() == TConversion::kNoTarget) {
    ReadBoundedLengthText(cp932_text, TLongNumbers::Low, report);  // its report only
    return;
  }
  AppendExactConversion(out, cp932_text, c.target(), c.digits(), c.rule(), c.decimal_separator(),
                        report, c.unit_bytes());
}

[[gnu::noinline]] void AppendCalc(std::string& out, const TConversion& c,
                                  std::string_view cp932_text, TReadingReport* report) {
  if (TExpressionValue value; EvaluateLengthExpression(cp932_text, value, report)) {
    AppendExpressionValue(out, c, value);
    return;
  }
  AppendToTarget(out, c, cp932_text, report);
}

}  // namespace

void AppendExpressionValue(std::string& out, const TConversion& conversion,
                           const TExpressionValue& value) {
  if (value.plain) {
    AppendExactCount(out, conversion, value.magnitude, value.negative);
  } else {
    AppendExactMagnitude(out, conversion, value.magnitude, value.negative);
  }
}

void AppendConvert(std::string& out, const TConversion& conversion, std::string_view cp932_text,
                   TReadingReport* report) {
  switch (conversion.direction()) {
    case TDirection::FromMm:
      return AppendFromMm(out, conversion, cp932_text, report);
    case TDirection::ToMm:
      return AppendToMm(out, conversion, cp932_text, report);
    case TDirection::Calc:
      return AppendCalc(out, conversion, cp932_text, report);
    case TDirection::ToTarget:
      return AppendToTarget(out, conversion, cp932_text, report);
  }
}

}  // namespace kedrow
