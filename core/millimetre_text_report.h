// SPDX-License-Identifier: GPL-3.0-or-later
// What the millimetre reader (DigitsAndPoints, then StrToFloatOrZero) leaves unused in a text.
#pragma once

#include <string_view>

#include "core/reading_report.h"

namespace kedrow {

// Classifies a millimetre text (CP932 bytes) without reading its value. A text is clean when
// it is empty or, in this order: blanks, a number, blanks, at most one millimetre unit, blanks.
//   - Blanks: space, tab and the full-width space.
//   - A number: one-byte digits with at most one full stop (‹12›, ‹.5›, ‹5.›) and thousands
//     commas, a comma being one when it stands in the whole part after a digit and before
//     exactly three digits (‹1,234,567.5›).
//   - A millimetre unit: a text SuffixFactor knows with the factor 1 (‹mm›, ‹MM›, ‹ｍｍ›, ‹㎜›).
// Otherwise the report names, in this order of precedence:
//   NoNumber    no one-byte digit at all:          ‹banana›, ‹１２›, ‹  ›, ‹.›  (read as 0);
//   NotANumber  the digits and full stops hold two or more full stops, so the whole reads as 0:
//               ‹1.2.3›, ‹1.5 mm.›, the bytes from the first digit or stop to the last;
//   Skipped     each run of other characters, leftmost first: ‹-› of ‹-5›, ‹e› of ‹1e3›,
//               ‹in› of ‹12in›, ‹,› of ‹1,5› (read as 15), the blank of ‹12 34›.
// Clean: ‹1,234.5›, ‹12 mm›, ‹  7.›, ‹›. count is the number of problems found.
TReadingReport ReportMillimetreText(std::string_view mm_text);

}  // namespace kedrow
