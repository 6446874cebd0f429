// SPDX-License-Identifier: GPL-3.0-or-later
// Converting every line of a selection: cutting it into pieces at the line breaks,
// converting each non-empty piece and putting the results back together.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/reading_report.h"

namespace kedrow {

// The per-piece converter: appends the piece's converted text to `out`, which holds
// the pieces before it, or appends nothing to keep the piece as it is. Appending
// spares a string per line on a selection of a million lines. Whatever it throws
// (FloatOverflow) ends the whole run.
using TPieceConverter = std::function<void(std::string_view piece, std::string& out)>;

// A selection converted once: everything a front end shows afterwards, from that one pass.
// The views are of the selection given; line numbers count from 1 in it.
struct TSelectionConversion {
  std::string text;            // the converted pieces, each followed by the line break
  std::size_t line_count = 0;  // pieces cut, empty ones included
  // The last non-empty piece converted, empty when there is none, and its result: bytes
  // [last_result_at, +last_result_size) of `text` (none when it kept the piece as it was).
  std::string_view last;
  std::size_t last_result_at = 0;
  std::size_t last_result_size = 0;
  std::string_view LastResult() const {
    return std::string_view(text).substr(last_result_at, last_result_size);
  }

  // The rest only by ConvertSelectedLines and ConvertSelectionInParallel.
  TReadingReport last_report;  // of `last`, in its CP932 form
  bool ascii = true;           // every piece and every result was ASCII
  // On a FloatOverflow the run stops at that piece: `overflow` is set, `overflowing` is the
  // piece and `overflow_line` its line; `last` and its result are of the piece before it,
  // `text` the results before it (a front end leaves its text unchanged).
  bool overflow = false;
  std::string_view overflowing;
  std::size_t overflow_line = 0;
  // The pieces with a result that the reading report found read only in part; the first of
  // them, its line, its CP932 form and its report (a reading note names it from these).
  std::size_t misread = 0;
  std::string_view first_misread;
  std::size_t first_misread_line = 0;
  std::string first_misread_cp932;
  TReadingReport first_misread_report;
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

// The selection contract every front end uses: ConvertSelection with `conversion` through one
// TLineCrossing, and from the same pass the last piece's report, an overflow (which does not
// throw: the result says where it happened) and the first piece read only in part. Line numbers
// are LineOfOffset's over the pieces' own line break. No threads: the browser builds it.
TSelectionConversion ConvertSelectedLines(std::string_view selection, const TConversion& conversion,
                                          std::string_view line_break);

// ConvertSelectedLines, the same result byte for byte, on up to `jobs` threads
// (TOrderedBlocks): a large selection is cut after whole lines into parts that are converted at
// once and joined in order; the first overflow in the selection is the one reported.
TSelectionConversion ConvertSelectionInParallel(std::string_view selection,
                                                const TConversion& conversion,
                                                std::string_view line_break, int jobs);

}  // namespace kedrow
