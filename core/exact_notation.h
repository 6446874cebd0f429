// SPDX-License-Identifier: GPL-3.0-or-later
// An exact length written in a target's notation, rounded only where the notation rounds.
//
// The notations are from-mm's (convert_from_mm.h, unit_chain.h, feet_inch.h): the single units
// round the value in their unit to d decimals by the rule; entry 20 (yd-lb) rounds the inch
// total before the split; entry 21 (ft-in) takes the whole feet off first and rounds the inch
// remainder; entries 22-30 round half up to 1/D inch, ignoring d and the rule; the Japanese
// compounds round in their base unit (mō, or shaku for ri-shaku) and split along their chains.
// Here each of those steps is exact: the rules are floor(x·10^d), floor(x·10^d + 9/10) and
// floor(x·10^d + 1/2) of the exact value, and nothing else rounds. A result below 10^15 is
// written in fixed form with every digit; from 10^15 up in the E form with 15 significant
// digits, half up (‹1.23456789012346E19›), as from-mm writes it.
//   (304.8 mm as 1524/5 ÷ 5, "ft" 14, d 1) -> ‹1.0ft›;  (10000/33 mm, "shaku" 31, d 0) -> ‹1尺›;
//   (12345678.123456789, "mm" 0, d 9, rmTruncate) -> ‹12345678.123456789mm›;
//   (5000/11 mm, "shaku-mo" 40, d 0) -> ‹1尺 5寸 ›.
#pragma once

#include <string>
#include <string_view>

#include "core/exact_value.h"
#include "core/reading_report.h"
#include "core/rounding.h"

namespace kedrow {

// The exact size of a target's unit (its base unit for the compound ones) in millimetres,
// taken from the suffix table by the target's label.  ExactTargetUnitMm(13) -> 127/5 (in).
TExact ExactTargetUnitMm(int target);

// The bytes the unit names of a result are written in: CP932, as everywhere, or UTF-8 for a
// caller whose output is UTF-8. Only the Japanese compounds (WritesUnitsInUtf8) take UTF-8: the
// rest of their text is ASCII where the decimal separator is, so the whole result is UTF-8 and
// need not cross back from CP932.
enum class TUnitBytes { Cp932, Utf8 };
bool WritesUnitsInUtf8(int target);

// `mm` (0 or more) in target `target` (0..46, EveryTargetUnit()) with `d` decimals (0..9) by
// `rule`, appended to `out`. Throws FloatOverflow, leaving `out` as it was, when mm or its value in
// the target's unit is beyond the largest double.
void AppendExactInTarget(std::string& out, const TExact& mm, int target, int d, TRoundMode rule,
                         std::string_view decimal_separator = ".",
                         TUnitBytes bytes = TUnitBytes::Cp932);
// convert: the length text read exactly (ReadExactLengthText) and written in the target by
// AppendExactInTarget, with a minus in front of a result that shows a digit other than 0 when
// the text begins with a lone minus. A text with numbers of more than 60 significant digits is
// first converted from their bounds (ReadBoundedLengthText): where both give one result
// without an E form, that is the exact one, and only otherwise is the text read whole.
// Throws FloatOverflow as AppendExactInTarget does, or as the reading does for a number of more
// than 400 integer digits counted in a unit.
void AppendExactConversion(std::string& out, std::string_view cp932_text, int target, int d,
                           TRoundMode rule, std::string_view decimal_separator = ".",
                           TReadingReport* report = nullptr, TUnitBytes bytes = TUnitBytes::Cp932);

// from-mm's reading of `mm_text` (its one-byte digits and full stops, ReadDigitsAndPoints'
// number) taken exactly and written by AppendExactInTarget: the from-mm of the targets that no
// double arithmetic fixes, those after the list.  (‹1250›, 鯨尺 44, d 1) -> ‹3.3鯨尺›.
// Throws FloatOverflow as AppendExactInTarget does, and for a number of 10^400 and more.
void AppendExactFromMm(std::string& out, std::string_view mm_text, int target, int d,
                       TRoundMode rule, std::string_view decimal_separator = ".");

// A number v (0 or more) alone, rounded to `d` decimals by `rule` and written as the single
// units write their number (no unit after it): the form of a plain count.
//   (1/3, 4, rmHalfUp) -> ‹0.3333›;  (10^15, 0, rmTruncate) -> ‹1E15›.
void AppendExactNumber(std::string& out, const TExact& v, int d, TRoundMode rule,
                       std::string_view decimal_separator = ".");

std::string FormatExactInTarget(const TExact& mm, int target, int d, TRoundMode rule,
                                std::string_view decimal_separator = ".",
                                TUnitBytes bytes = TUnitBytes::Cp932);

}  // namespace kedrow
