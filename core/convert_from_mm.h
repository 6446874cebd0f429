// SPDX-License-Identifier: GPL-3.0-or-later
// Millimetres to one of the 44 target notations.
#pragma once

#include <string>
#include <string_view>

#include "core/rounding.h"

namespace kedrow {

// Reads the millimetre text with DigitsAndPoints and StrToFloatOrZero (so the value
// is never negative), converts it to the target, rounds it to `digits` decimals by
// `rule` and returns the text. A target outside 0..43 (-1: nothing selected) gives
// the empty text. `digits` is 0..9 and `rule` one of the three, as a TConversion
// holds them (a list with nothing selected is read as its first entry there).
//   ConvertFromMm("15", 1, 2, rmTruncate) -> ‹1.50cm›;  ConvertFromMm("1e3", 0, 0, rmTruncate) ->
//   ‹13mm›; ConvertFromMm("25.4", 13, 0, rmTruncate) -> ‹0in› (25.4 * the inch factor is just below
//   1).
// Throws FloatOverflow when the value or a stored product leaves the double range.
std::string ConvertFromMm(std::string_view mm_text, int target, int digits, TRoundMode rule,
                          std::string_view decimal_separator = ".");

// The writing half of ConvertFromMm: `m` millimetres (not negative) in the target notation,
// rounded once, as ConvertFromMm writes the value it reads.
//   FormatMillimetres(3727.2727272727275, 26, 0, rmTruncate) -> ‹12′-2 3/4″›.
// Throws FloatOverflow as ConvertFromMm does.
std::string FormatMillimetres(double m, int target, int digits, TRoundMode rule,
                              std::string_view decimal_separator = ".");

// FormatMillimetres appended to `out`; on an exception `out` is left as it was.
void AppendMillimetres(std::string& out, double m, int target, int digits, TRoundMode rule,
                       std::string_view decimal_separator = ".");

// ConvertFromMm appended to `out`; on an exception `out` is left as it was.
void AppendConvertFromMm(std::string& out, std::string_view mm_text, int target, int digits,
                         TRoundMode rule, std::string_view decimal_separator = ".");

}  // namespace kedrow
