// SPDX-License-Identifier: GPL-3.0-or-later
// A length written with unit suffixes, read back into millimetres.
#pragma once

#include <string>
#include <string_view>

#include "core/reading_report.h"
#include "core/rounding.h"

namespace kedrow {

// A length read from a text with unit suffixes, before any rounding.
struct TQuantity {
  double mm = 0.0;        // the running total the evaluation stores, never negative
  bool negative = false;  // the entry began with a lone minus
};

// Cuts `entry` (CP932 bytes) into number segments, the separators " ", "-" and "/"
// and unit texts, sums the millimetres, rounds the sum to `digits` decimals by
// `rule`, negates it when the entry begins with a lone minus, and writes it with
// FormatFixed. Full-width digits, minus, space, slash and full stop, "ー", and the
// ASCII and typographic quotes (read as ′ and ″) are taken for their plain forms.
//
// Nothing read is an error: a number that is no number counts as 0, a unit text that
// SuffixFactor does not know counts as millimetres, and exponents are not read.
// `digits` is 0..9 and `rule` one of the three, as a TConversion holds them.
// Linear in the length of the entry. Throws FloatOverflow when a number or a stored
// step leaves the double range; nothing is returned then.
//   ‹1m50cm›, 0, rmTruncate -> ‹1500›;   ‹5′-3 1/2″›, 1, rmHalfUp -> ‹1612.9›;
//   ‹1丈2尺3寸›, 2, rmHalfUp -> ‹3727.27›; ‹-1.21mm›, 1, rmRoundUp -> ‹-1.2›;
//   ‹  -5mm›, 0, any rule -> ‹5› (only a minus that is the very first segment is a sign).
//
// With `report`, also says what the reading could not use (reading_report.h); the result is the
// same with or without it. Reported, with the bytes named:
//   NoNumber      an entry that is not empty and has no number segment: ‹banana›, ‹mm›, ‹-›;
//   NotANumber    a number segment with two full stops, read as 0: ‹1.2.3› of ‹1.2.3mm›;
//   Skipped       a comma in a number that is no thousands comma (one after a digit of the whole
//                 part and before exactly three digits): ‹,› of ‹1,5mm› (read as 15); a minus
//                 after leading blanks, which is no sign: ‹-› of ‹  -5mm› (read as 5);
//   UnknownUnit   a unit segment SuffixFactor does not know: ‹ furlongs› of ‹12 furlongs›,
//                 ‹e› of ‹1.5e3mm›, ‹m+› of ‹1m+50cm›, ‹xyz› of ‹5xyz›;
//   SpacedUnit    the same, where the segment is a blank and a known unit other than the
//                 millimetre: ‹ m› of ‹1.5 m›, ‹ in› of ‹5 1/2 in› (‹5 mm› is clean: read as
//                 millimetres, it is millimetres);
//   UnusedNumber  a number other than 0 that the evaluation drops: a whole part or numerator
//                 left at the end (‹1› of ‹1/2›; ‹5› and ‹1› of ‹5 1/2›), a number a trailing
//                 space or slash leaves (‹5› of ‹5 ›), a whole part or numerator that a later
//                 space or slash replaces (‹5› of ‹5  3in›, ‹1› of ‹1/2/4in›).
// Clean: ‹1m50cm›, ‹5′-3 1/2″›, ‹1丈2尺3寸›, ‹1,000mm›, ‹5› (a number without a unit is
// millimetres by design), ‹1mi 2fur › (the trailing space drops nothing), ‹›.
std::string EvaluateQuantityText(std::string_view entry, int digits, TRoundMode rule,
                                 std::string_view decimal_separator = ".",
                                 TReadingReport* report = nullptr);
// EvaluateQuantityText appended to `out`, sparing the caller a string of its own.
void AppendEvaluateQuantityText(std::string& out, std::string_view entry, int digits,
                                TRoundMode rule, std::string_view decimal_separator = ".",
                                TReadingReport* report = nullptr);

// The reading alone: the millimetres EvaluateQuantityText rounds, and its sign. The report is
// the same as there.  ReadQuantityText(‹1丈2尺3寸›) -> {3727.2727272727275, false}.
TQuantity ReadQuantityText(std::string_view entry, TReadingReport* report = nullptr);

}  // namespace kedrow
