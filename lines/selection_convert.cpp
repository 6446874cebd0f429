// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/selection_convert.h"

namespace kedrow {

TSelectionConversion ConvertSelection(std::string_view selection, const TPieceConverter& convert,
                                      std::string_view line_break) {
  TSelectionConversion result{};
  // Most conversions are about as long as their pieces; growth beyond is amortised.
  result.text.reserve(selection.size() + line_break.size());

  std::size_t start = 0;  // the rest begins here
  for (;;) {
    const std::size_t pair =
        line_break.empty() ? std::string_view::npos : selection.find(line_break, start);
    const bool last = pair == std::string_view::npos;
    const std::string_view piece =
        selection.substr(start, last ? std::string_view::npos : pair - start);
    ++result.line_count;
    // An empty piece adds nothing, not even its line break: blank lines go.
    if (!piece.empty()) {
      const std::size_t size = result.text.size();
      convert(piece, result.text);
      if (result.text.size() == size) result.text += piece;
      result.last = piece;
      result.text += line_break;
    }
    if (last) break;
    start = pair + line_break.size();
  }
  return result;
}

}  // namespace kedrow
