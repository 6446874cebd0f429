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

void AppendConvert(std::string& out, const TConversion& conversion, std::string_view cp932_text,
                   TReadingReport* report) {
  const TConversion& c = conversion;
  switch (c.direction()) {
    case TDirection::FromMm:
      if (c.target() >= kTargetCount) {  // the 鯨 targets, which no double arithmetic fixes
        if (report != nullptr) *report = ReportMillimetreText(cp932_text);
        AppendExactFromMm(out, cp932_text, c.target(), c.digits(), c.rule(), c.decimal_separator());
        return;
      }
      // Most lines are plain numbers: read once, and clean.
      if (double mm; ReadPlainMillimetres(cp932_text, mm)) {
        if (report != nullptr) *report = {};
        AppendMillimetres(out, mm, c.target(), c.digits(), c.rule(), c.decimal_separator());
        return;
      }
      if (report != nullptr) *report = ReportMillimetreText(cp932_text);
      AppendConvertFromMm(out, cp932_text, c.target(), c.digits(), c.rule(), c.decimal_separator());
      return;
    case TDirection::ToMm:
      AppendEvaluateQuantityText(out, cp932_text, c.digits(), c.rule(), c.decimal_separator(),
                                 report);
      return;
    case TDirection::Calc:
      if (TExpressionValue value; EvaluateLengthExpression(cp932_text, value, report)) {
        if (value.plain) {
          AppendExactCount(out, c, value.magnitude, value.negative);
        } else {
          AppendExactMagnitude(out, c, value.magnitude, value.negative);
        }
        return;
      }
      [[fallthrough]];
    case TDirection::ToTarget:
      if (c.target() == TConversion::kNoTarget) {
        ReadBoundedLengthText(cp932_text, TLongNumbers::Low, report);  // its report only
        return;
      }
      AppendExactConversion(out, cp932_text, c.target(), c.digits(), c.rule(),
                            c.decimal_separator(), report);
      return;
  }
}

}  // namespace kedrow
