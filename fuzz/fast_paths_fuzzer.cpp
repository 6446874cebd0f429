// SPDX-License-Identifier: GPL-3.0-or-later
// The fast paths against the general ones, on any bytes: the millimetre reader,
// and fixed-point writing of any double with any decimals (a rounded result of it too).
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/number_readers.h"
#include "core/number_text.h"
#include "core/rounding.h"
#include "fuzz/fuzz_check.h"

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

  return 0;
}
