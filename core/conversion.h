// One conversion request: which converter, which target, how many decimals, which rule, which
// decimal separator. The window's first page, its selection conversion and kedrow-cli each fill
// one and hand it to Convert.
#pragma once

#include <string>
#include <string_view>

#include "core/rounding.h"

namespace kedrow {

enum class TDirection {
  FromMm,  // millimetres into the target notation (ConvertFromMm)
  ToMm,    // a length with unit suffixes into millimetres (EvaluateQuantityText)
};

struct TConversion {
  TDirection direction = TDirection::FromMm;
  int target = 0;  // index into TargetUnits(); FromMm only
  int digits = 0;  // decimals, 0..9
  TRoundMode rule = rmTruncate;
  std::string decimal_separator = ".";  // CP932 bytes the result is written with
};

// The result text of `cp932_text` by the request's converter, in CP932 bytes.
//   Convert({FromMm, 1, 2, rmTruncate}, "15") -> ‹1.50cm›;
//   Convert({ToMm, 0, 1, rmHalfUp}, ‹5′-3 1/2″›) -> ‹1612.9›.
// A target outside 0..43 gives the empty text, as ConvertFromMm does. Throws FloatOverflow when
// a value leaves the double range.
std::string Convert(const TConversion& conversion, std::string_view cp932_text);

// Convert appended to `out`; on an exception `out` is left as it was.
void AppendConvert(std::string& out, const TConversion& conversion, std::string_view cp932_text);

}  // namespace kedrow
