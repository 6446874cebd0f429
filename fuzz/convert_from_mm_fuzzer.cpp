// SPDX-License-Identifier: GPL-3.0-or-later
// ConvertFromMm with a fuzzed millimetre text, target, decimals and rule.
//
// Input: byte 0 picks the target (-1 to 44: nothing selected, the 44 targets, one
// past the list), byte 1 the decimals (0 to 9), byte 2 the rule (one of the three, as a
// request holds them); the rest is the millimetre text. Every result must read back: a single
// unit's number by StrToFloatOrZero, a compound text by EvaluateQuantityText, each to within the
// rounding the decimals and the rule allow. Asking for the reading report changes
// no outcome, and a text it finds clean holds one number.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/convert_from_mm.h"
#include "core/feet_inch.h"
#include "core/millimetre_text_report.h"
#include "core/number_readers.h"
#include "core/quantity_text.h"
#include "core/reader_chars.h"
#include "core/target_units.h"
#include "core/unit_chain.h"
#include "fuzz/fuzz_check.h"

namespace {

using kedrow::fuzz::Check;
using kedrow::fuzz::Outcome;

std::string Replaced(std::string s, char from, std::string_view to) {
  std::string out;
  for (const char c : s) {
    if (c == from) {
      out.append(to);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Millimetres per unit of the last place a compound target rounds at (before the
// decimals), and the factor that takes millimetres into that unit.
struct TCompoundUnit {
  double mm;
  double per_mm;
};

TCompoundUnit CompoundUnit(int target) {
  const kedrow::TTargetUnit& unit = kedrow::TargetUnits()[static_cast<std::size_t>(target)];
  switch (unit.kind) {
    case kedrow::TTargetKind::FeetInchDecimal:
      return {25.4, kedrow::InchesPerMm};
    case kedrow::TTargetKind::FeetInchFraction:
      return {25.4 / unit.denominator, kedrow::InchesPerMm};
    case kedrow::TTargetKind::YardPound:  // the chain's base unit: inches, mō or shaku
    case kedrow::TTargetKind::Japanese:
      return {1.0 / unit.chain->BasePerMm, unit.chain->BasePerMm};
    case kedrow::TTargetKind::Single:
      break;
  }
  return {1.0, unit.factor};
}

// How far below and above the exact value each rule may land, in units of the last
// kept place.
struct TRuleReach {
  double below;
  double above;
};

TRuleReach Reach(int rule) {
  switch (rule) {
    case kedrow::rmRoundUp:
      return {0.1, 0.9};
    case kedrow::rmHalfUp:
      return {0.5, 0.5};
    default:
      return {1.0, 0.0};
  }
}

void CheckSingleUnit(const std::string& result, double m, int target, int d, int rule) {
  const kedrow::TTargetUnit& unit = kedrow::TargetUnits()[static_cast<std::size_t>(target)];
  const std::string suffix = kedrow::DeleteSpaces(unit.label);
  Check(result.size() > suffix.size() && result.ends_with(suffix),
        "ConvertFromMm: a single unit's result ends with its suffix");
  const std::string number = result.substr(0, result.size() - suffix.size());
  Check(number.find('-') == std::string::npos, "ConvertFromMm: a single unit is never negative");
  // 15 digits of a value next to the largest double may lie above it: such a number
  // is checked in extended.
  const auto read = Outcome([&] { return kedrow::StrToFloatOrZero(number); });
  const long double back = read ? *read : std::strtold(number.c_str(), nullptr);
  Check(back != 0.0L || number.find_first_not_of("0.") == std::string::npos,
        "ConvertFromMm: a single unit's number reads back by StrToFloatOrZero");

  const double y = static_cast<double>(static_cast<long double>(m) * unit.factor);
  const double place = std::pow(10.0, -d);
  const TRuleReach reach = Reach(rule);
  // 15 significant digits at most, and the reading's own rounding.
  const double slack = 1e-14 * std::fabs(y) + 1e-300;
  Check(back >= y - reach.below * place - slack && back <= y + reach.above * place + slack,
        "ConvertFromMm: a single unit reads back within the rounding");
}

void CheckCompound(const std::string& result, double m, int target, int d) {
  // Counts of 10^15 and more are written in the scientific form, which is no
  // quantity text; stay well below.
  if (result.empty() || m > 1e11) return;
  const auto back_text =
      Outcome([&] { return kedrow::EvaluateQuantityText(result, 9, kedrow::rmHalfUp); });
  Check(back_text.has_value(), "ConvertFromMm: a compound text reads back without overflow");
  const double back = kedrow::StrToFloatOrZero(*back_text);
  // The inch fractions round to 1/D inch whatever the decimals.
  const bool fraction = kedrow::TargetUnits()[static_cast<std::size_t>(target)].kind ==
                        kedrow::TTargetKind::FeetInchFraction;
  const double place = fraction ? 1.0 : std::pow(10.0, -d);
  const double tolerance = 2 * CompoundUnit(target).mm * place + 1e-12 * m + 1e-8;
  Check(std::fabs(back - m) <= tolerance,
        "ConvertFromMm: a compound text reads back as its millimetres");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int target = data[0] % (kedrow::kTargetCount + 2) - 1;
  const int digits = data[1] % 10;
  const auto rule = static_cast<kedrow::TRoundMode>(data[2] % 3);
  const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);

  auto convert = [&](std::string_view t, std::string_view separator) {
    return Outcome([&] { return kedrow::ConvertFromMm(t, target, digits, rule, separator); });
  };
  const auto result = convert(text, ".");
  Check(result == convert(text, "."), "ConvertFromMm: same outcome on a second call");
  Check(result == convert(kedrow::DigitsAndPoints(text), "."),
        "ConvertFromMm: only the one-byte digits and full stops count");
  const auto comma = convert(text, ",");
  Check(
      result.has_value() == comma.has_value() && (!result || Replaced(*result, '.', ",") == *comma),
      "ConvertFromMm: the separator is the only difference a separator makes");

  kedrow::TReadingReport report;
  if (target < kedrow::kTargetCount) {  // a request holds no target past the list
    const kedrow::TConversion request(kedrow::TDirection::FromMm, target, digits, rule);
    Check(Outcome([&] { return kedrow::Convert(request, text, &report); }) == result,
          "ConvertFromMm: the reading report changes no outcome");
  } else {
    report = kedrow::ReportMillimetreText(text);
  }
  if (report.clean() && !text.empty()) {
    const std::string number = kedrow::DigitsAndPoints(text);
    Check(number.find_first_of("0123456789") != std::string::npos &&
              number.find('.') == number.rfind('.'),
          "ConvertFromMm: a text the report finds clean holds one number");
  }

  if (target < 0 || target >= kedrow::kTargetCount) {
    Check(result && result->empty(), "ConvertFromMm: no target, no result");
    return 0;
  }
  const auto m = Outcome([&] { return kedrow::StrToFloatOrZero(kedrow::DigitsAndPoints(text)); });
  const double per_mm = CompoundUnit(target).per_mm;
  if (!result) {
    Check(!m || static_cast<long double>(*m) * per_mm > DBL_MAX,
          "ConvertFromMm: overflow only where the value leaves the double range");
    return 0;
  }
  Check(m.has_value() && *m >= 0.0, "ConvertFromMm: a result only for a readable millimetre value");
  Check(result->size() < 256, "ConvertFromMm: a short result");

  if (kedrow::TargetUnits()[static_cast<std::size_t>(target)].kind == kedrow::TTargetKind::Single) {
    CheckSingleUnit(*result, *m, target, digits, rule);
  } else {
    CheckCompound(*result, *m, target, digits);
  }
  return 0;
}
