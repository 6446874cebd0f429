// SPDX-License-Identifier: GPL-3.0-or-later
// The two steps of ConvertSelectedLines, which ConvertSelectionInParallel runs on each part and
// on the joined result: inside lines/ only.
#pragma once

#include <string_view>

#include "lines/line_crossing.h"
#include "lines/selection_convert.h"

namespace kedrow {

// One pass over `part` through `crossing`: everything of TSelectionConversion but the lines.
TSelectionConversion ConvertSelectionPart(std::string_view part, TLineCrossing& crossing,
                                          std::string_view line_break);

// The line numbers of the overflowing and the first misread piece, views of `selection`.
void NumberSelectionLines(std::string_view selection, std::string_view line_break,
                          TSelectionConversion& result);

}  // namespace kedrow
