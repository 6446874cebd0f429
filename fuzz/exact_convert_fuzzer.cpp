// SPDX-License-Identifier: GPL-3.0-or-later
// The exact reading and writing of convert with a fuzzed entry, target, decimals and rule.
//
// Input: byte 0 picks the target (0 to 43), byte 1 the decimals (0 to 9), byte 2 the rule; the
// rest is the entry. The checks: the only failure is FloatOverflow; the reading report is
// to-mm's; a leading minus negates; and a result without an E form reads back as itself (for ft-in
// an inch part of 12 as one foot more, which then reads back as itself).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/exact_length_text.h"
#include "core/exact_notation.h"
#include "core/target_units.h"
#include "fuzz/fuzz_check.h"

namespace {

using kedrow::fuzz::Check;
using kedrow::fuzz::Outcome;

// Thirteen zeros in a row (one-byte or full-width): a number at or below 10^-13. There to-mm's
// double and the exact value can fall on two sides of what counts: 10^-14 for a fraction's
// numerator, denominator and whole part, and 0 for a number the report calls unused (10^-400
// is 0 as a double). The pieces and the report are compared only without such a number.
bool HoldsATinyNumber(std::string_view entry) {
  int zeros = 0;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    const std::string_view pair = entry.substr(i, 2);
    if (pair == "\x82\x4F" || pair == "\x81\x44") {  // ０ and ．
      if (pair[1] == '\x4F' && ++zeros >= 13) return true;
      ++i;
    } else if (entry[i] == '0') {
      if (++zeros >= 13) return true;
    } else if (entry[i] != '.') {
      zeros = 0;
    }
  }
  return false;
}

bool ShowsNonZeroDigit(std::string_view s) {
  return s.find_first_of("123456789") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto request = kedrow::fuzz::FuzzedRequest(data, size);
  if (!request) return 0;
  const int target = request->target;
  const int digits = request->digits;
  const int rule = request->rule;
  const std::string_view entry = request->text;
  const kedrow::TConversion conversion(kedrow::TDirection::ToTarget, target, digits, rule);

  auto convert = [&](std::string_view e) {
    return Outcome([&] { return kedrow::Convert(conversion, e); });
  };
  kedrow::TReadingReport report;
  const auto result = Outcome([&] { return kedrow::Convert(conversion, entry, &report); });
  Check(result == convert(entry), "convert: the reading report changes no outcome");

  // The same pieces as to-mm, with the same report and advice (where to-mm's doubles do not
  // overflow, and where the text holds nothing that only convert knows: 京間 or 江戸間 as CP932,
  // or a 鯨).
  kedrow::TReadingReport lossy;
  const kedrow::TConversion to_mm(kedrow::TDirection::ToMm, 0, digits, rule);
  const bool beyond_window = entry.find("\x8B\x9E\x8A\xD4") != std::string_view::npos ||
                             entry.find("\x8C\xCB\x8A\xD4") != std::string_view::npos ||
                             entry.find("\x8C\x7E") != std::string_view::npos;
  if (!HoldsATinyNumber(entry) && !beyond_window &&
      Outcome([&] { return kedrow::Convert(to_mm, entry, &lossy); })) {
    Check(report.issue == lossy.issue && report.begin == lossy.begin && report.size == lossy.size &&
              report.count == lossy.count,
          "convert: the reading report is to-mm's");
    Check(report.dash_adds == lossy.dash_adds && report.dash_at == lossy.dash_at &&
              report.dash_size == lossy.dash_size,
          "convert: the advice on a '-' is to-mm's");
  }

  // The writer alone gives convert's bytes, but for the sign.
  const auto read = Outcome([&] { return kedrow::ReadExactLengthText(entry); });
  if (!read) {  // a huge number counted in a unit
    Check(!result.has_value(), "convert: an overflow of the reading is convert's");
    return 0;
  }
  const kedrow::TExactLength& length = *read;
  auto written = [&](const kedrow::TExact& mm) {
    return Outcome([&] {
      return kedrow::FormatExactInTarget(mm, target, digits, static_cast<kedrow::TRoundMode>(rule));
    });
  };
  const auto fast = written(length.mm);
  Check(result.has_value() == fast.has_value(), "convert: the reading overflowed, or the writer");
  if (!result) return 0;
  Check(*result == ((length.negative && ShowsNonZeroDigit(*fast)) ? "-" + *fast : *fast),
        "convert: a negative entry gets a minus in front of a digit other than 0");

  if (result->find('E') != std::string::npos) return 0;
  const auto again = convert(*result);
  Check(again.has_value(), "convert: a result reads back without overflow");
  if (*again == *result) return 0;
  const auto& unit = kedrow::TargetUnits()[static_cast<std::size_t>(target)];
  const std::size_t feet_mark = result->find("\x81\x8C-");
  Check(unit.kind == kedrow::TTargetKind::FeetInchDecimal && feet_mark != std::string::npos &&
            result->compare(feet_mark + 3, 2, "12") == 0,
        "convert: a result reads back as itself");
  Check(convert(*again) == again, "convert: one foot more reads back as itself");
  return 0;
}
