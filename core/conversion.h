// SPDX-License-Identifier: GPL-3.0-or-later
// One conversion request: which converter, which target, how many decimals, which rule, which
// decimal separator. The window's first page, its selection conversion and kedrow-cli each fill
// one and hand it to Convert.
#pragma once

#include <string>
#include <string_view>

#include "core/reading_report.h"
#include "core/rounding.h"

namespace kedrow {

enum class TDirection {
  FromMm,    // millimetres into the target notation (ConvertFromMm)
  ToMm,      // a length with unit suffixes into millimetres (EvaluateQuantityText)
  ToTarget,  // a length with unit suffixes into the target notation, rounded once at the end
};

struct TConversion {
  TDirection direction = TDirection::FromMm;
  int target = 0;  // index into TargetUnits(); FromMm and ToTarget
  int digits = 0;  // decimals, 0..9
  TRoundMode rule = rmTruncate;
  std::string decimal_separator = ".";  // CP932 bytes the result is written with
};

// The result text of `cp932_text` by the request's converter, in CP932 bytes.
//   Convert({FromMm, 1, 2, rmTruncate}, "15") -> ‹1.50cm›;
//   Convert({ToMm, 0, 1, rmHalfUp}, ‹5′-3 1/2″›) -> ‹1612.9›;
//   Convert({ToTarget, 26, 0, rmTruncate}, ‹1丈2尺3寸›) -> ‹12′-2 3/4″›.
// ToTarget reads the text as ToMm does, keeps the millimetres unrounded and writes them as
// FromMm writes what it reads; a negative entry gets a minus in front of a result that shows a
// digit other than 0 (‹-5′-3 1/2″›), and the rule acts on the magnitude, as in ToMm.
// A target outside 0..43 gives the empty text, as ConvertFromMm does. Throws FloatOverflow when
// a value leaves the double range.
//
// With `report`, also says what the reading could not use (ReportMillimetreText for FromMm,
// ReadQuantityText's report otherwise); the result never depends on it.
std::string Convert(const TConversion& conversion, std::string_view cp932_text,
                    TReadingReport* report = nullptr);

// Convert appended to `out`; on an exception `out` is left as it was.
void AppendConvert(std::string& out, const TConversion& conversion, std::string_view cp932_text,
                   TReadingReport* report = nullptr);

}  // namespace kedrow
