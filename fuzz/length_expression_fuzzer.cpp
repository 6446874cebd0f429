// SPDX-License-Identifier: GPL-3.0-or-later
// calc's expression reader with a fuzzed text, target, decimals and rule.
//
// Input: byte 0 picks the target (0 to 46: the 鯨 ones too), byte 1 the decimals (0 to 9), byte 2
// the rule; the rest is the text. The checks: the only failures are TExpressionError, naming bytes
// of the text, and FloatOverflow; the reading report changes no outcome; a text without an operator
// is convert's; an expression with a value has the same value in parentheses, and the opposite
// after a minus.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/length_expression.h"
#include "core/reader_chars.h"
#include "core/target_units.h"
#include "fuzz/fuzz_check.h"

namespace {

using kedrow::fuzz::Check;

// The outcome of a call: its result, or which failure ended it.
struct TEnd {
  std::optional<std::string> result;
  bool overflow = false;
  std::optional<kedrow::TExpressionFault> fault;
  bool operator==(const TEnd&) const = default;
};

template <typename F>
TEnd Ended(F&& call) {
  TEnd end;
  try {
    end.result = call();
  } catch (const kedrow::FloatOverflow&) {
    end.overflow = true;
  } catch (const kedrow::TExpressionError& error) {
    end.fault = error.fault();
  }
  return end;
}

std::optional<kedrow::TExpressionValue> Value(std::string_view text) {
  kedrow::TExpressionValue value;
  try {
    if (!kedrow::EvaluateLengthExpression(text, value)) return std::nullopt;
  } catch (const kedrow::FloatOverflow&) {
    return std::nullopt;
  } catch (const kedrow::TExpressionError&) {
    return std::nullopt;
  }
  return value;
}

// Whether a byte put after the text leaves the cutting of the text's characters as it was (a
// lead byte at the very end would take it as its trail byte).
bool EndsWholeCharacter(std::string_view text) {
  std::size_t i = 0, last = 0;
  while (i < text.size()) {
    last = i;
    i += kedrow::ReaderCharLength(text, i);
  }
  const std::string longer = std::string(text) + ")";
  return text.empty() || kedrow::ReaderCharLength(longer, last) == text.size() - last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto request = kedrow::fuzz::FuzzedRequest(data, size, kedrow::kEveryTargetCount);
  if (!request) return 0;
  const int target = request->target;
  const int digits = request->digits;
  const int rule = request->rule;
  const std::string_view text = request->text;
  const kedrow::TConversion calc(kedrow::TDirection::Calc, target, digits, rule);

  kedrow::TReadingReport report;
  const TEnd with_report = Ended([&] { return kedrow::Convert(calc, text, &report); });
  Check(with_report == Ended([&] { return kedrow::Convert(calc, text); }),
        "calc: the reading report changes no outcome");
  try {
    kedrow::TExpressionValue value;
    if (!kedrow::EvaluateLengthExpression(text, value)) {
      const kedrow::TConversion convert(kedrow::TDirection::ToTarget, target, digits, rule);
      Check(with_report == Ended([&] { return kedrow::Convert(convert, text); }),
            "calc: a text without an operator is convert's");
      return 0;
    }
  } catch (const kedrow::TExpressionError& error) {
    Check(error.begin() < text.size() && error.size() > 0 &&
              error.size() <= text.size() - error.begin(),
          "calc: an error names bytes of the text");
    return 0;
  } catch (const kedrow::FloatOverflow&) {
    return 0;
  }

  const auto value = Value(text);
  if (!value || !EndsWholeCharacter(text)) return 0;
  const auto inside = Value("(" + std::string(text) + ")");
  Check(inside && inside->magnitude == value->magnitude && inside->negative == value->negative &&
            inside->plain == value->plain,
        "calc: parentheses change no value");
  const auto negated = Value("-(" + std::string(text) + ")");
  Check(negated && negated->magnitude == value->magnitude && negated->plain == value->plain &&
            (value->magnitude.IsZero() || negated->negative != value->negative),
        "calc: a minus in front negates");
  return 0;
}
