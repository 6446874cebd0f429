// SPDX-License-Identifier: GPL-3.0-or-later
// Converting every line of a selection: cutting it into pieces at the line breaks,
// converting each non-empty piece and putting the results back together.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/conversion.h"

namespace kedrow {

// The per-piece converter: appends the piece's converted text to `out`, which holds
// the pieces before it, or appends nothing to keep the piece as it is. Appending
// spares a string per line on a selection of a million lines. Whatever it throws
// (FloatOverflow) ends the whole run.
using TPieceConverter = std::function<void(std::string_view piece, std::string& out)>;

struct TSelectionConversion {
  std::string text;        // the converted pieces, each followed by the line break
  std::size_t line_count;  // pieces cut, empty ones included
  std::string_view last;   // the last non-empty piece, empty when there is none
  // By ConvertSelectionInParallel: the pieces read only in part, and the first of them.
  std::size_t misread = 0;
  std::string_view first_misread = {};
};

// Cuts `selection` at every `line_break` (CR LF unless the editor uses another),
// counts every piece, drops the empty ones and appends each other piece's
// conversion (or the piece itself when the conversion is empty) followed by
// `line_break`. A byte of a different line break stays inside its piece. An empty
// `line_break` makes the whole selection one piece. Linear in the selection.
//   "A\r\nB\r\n" -> "A'\r\nB'\r\n", 3 lines;   "A\r\n\r\nB" -> "A'\r\nB'\r\n", 3 lines;
//   "\r\n" -> "", 2 lines;                      "" -> "", 1 line.
// The converter's exception leaves the function; nothing of the caller's changes.
TSelectionConversion ConvertSelection(std::string_view selection, const TPieceConverter& convert,
                                      std::string_view line_break = "\r\n");

// ConvertSelection with `conversion` through a TLineCrossing, the same result byte for byte, on
// up to `jobs` threads (TOrderedBlocks): a large selection is cut after whole lines into parts
// that are converted at once and joined in order. `ascii` is set to whether every piece and every
// result was ASCII. A FloatOverflow of any piece leaves the function (the first in the
// selection when several fail) once every thread is done. `misread` and `first_misread` say
// which pieces the reading report found read only in part.
TSelectionConversion ConvertSelectionInParallel(std::string_view selection,
                                                const TConversion& conversion,
                                                std::string_view line_break, int jobs, bool& ascii);

}  // namespace kedrow
