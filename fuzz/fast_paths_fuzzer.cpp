// SPDX-License-Identifier: GPL-3.0-or-later
// The fast paths against the general ones, on any bytes: the millimetre reader,
// fixed-point writing of any double with any decimals (a rounded result of it too), and
// whole conversions in both directions against their step-by-step reference.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/number_readers.h"
#include "core/number_text.h"
#include "core/rounding.h"
#include "core/target_units.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/reference_conversion.h"

namespace {

using kedrow::fuzz::Check;
using kedrow::fuzz::Outcome;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const auto fast =
      Outcome([&] { return std::bit_cast<std::uint64_t>(kedrow::ReadDigitsAndPoints(bytes)); });
  const auto general = Outcome([&] {
    return std::bit_cast<std::uint64_t>(kedrow::StrToFloatOrZero(kedrow::DigitsAndPoints(bytes)));
  });
  Check(fast == general, "ReadDigitsAndPoints reads as StrToFloatOrZero(DigitsAndPoints)");

  // The first nine bytes as a double and a number of decimals.
  if (size >= 9) {
    double v = 0;
    std::memcpy(&v, data, sizeof v);
    const int d = data[8] % 10;
    Check(kedrow::FormatFixed(v, d) == kedrow::FormatFixedByDigits(v, d),
          "FormatFixed writes what the 18 digits give");
    if (v >= 0) {
      const auto rule = static_cast<kedrow::TRoundMode>((data[8] / 10) % 3);
      const auto r = Outcome([&] { return kedrow::RoundToDigits(v, d, rule); });
      if (r) {
        Check(kedrow::FormatFixed(*r, d) == kedrow::FormatFixedByDigits(*r, d),
              "FormatFixed writes a rounded result as the 18 digits give");
      }
    }
  }

  // The first three bytes choose a target, decimals and a rule; the rest is the text.
  if (size >= 3) {
    const int target = data[0] % kedrow::kTargetCount;
    const int d = data[1] % 10;
    const auto rule = static_cast<kedrow::TRoundMode>(data[2] % 3);
    const std::string_view text = bytes.substr(3);
    const kedrow::TConversion from_mm(kedrow::TDirection::FromMm, target, d, rule);
    Check(Outcome([&] { return kedrow::Convert(from_mm, text); }) ==
              Outcome([&] { return kedrow::ReferenceConvertFromMm(text, target, d, rule); }),
          "ConvertFromMm writes what its reference writes");
    const kedrow::TConversion to_mm(kedrow::TDirection::ToMm, 0, d, rule);
    Check(Outcome([&] { return kedrow::Convert(to_mm, text); }) ==
              Outcome([&] { return kedrow::ReferenceEvaluateQuantityText(text, d, rule); }),
          "EvaluateQuantityText writes what its reference writes");
  }

  return 0;
}
