// A length written with unit suffixes, read back into millimetres.
#pragma once

#include <string>
#include <string_view>

#include "core/rounding.h"

namespace kedrow {

// Cuts `entry` (CP932 bytes) into number segments, the separators " ", "-" and "/"
// and unit texts, sums the millimetres, rounds the sum to `digits` decimals by
// `rule`, negates it when the entry begins with a lone minus, and writes it with
// FormatFixed. Full-width digits, minus, space, slash and full stop, "ー", and the
// ASCII and typographic quotes (read as ′ and ″) are taken for their plain forms.
//
// Nothing read is an error: a number that is no number counts as 0, a unit text that
// SuffixFactor does not know counts as millimetres, and exponents are not read.
// digits -1 counts as 0 (any value is held to 0..9) and rule -1 as rmTruncate.
// Linear in the length of the entry. Throws FloatOverflow when a number or a stored
// step leaves the double range; nothing is returned then.
//   ‹1m50cm›, 0, rmTruncate -> ‹1500›;   ‹5′-3 1/2″›, 1, rmHalfUp -> ‹1612.9›;
//   ‹1丈2尺3寸›, 2, rmHalfUp -> ‹3727.27›; ‹-1.21mm›, 1, rmRoundUp -> ‹-1.2›;
//   ‹  -5mm›, 0, any rule -> ‹5› (only a minus that is the very first segment is a sign).
std::string EvaluateQuantityText(std::string_view entry, int digits, TRoundMode rule,
                                 std::string_view decimal_separator = ".");

}  // namespace kedrow
