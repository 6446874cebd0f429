// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/selection_convert.h"

#include "core/float_store.h"
#include "lines/line_breaks.h"
#include "lines/line_crossing.h"
#include "lines/selection_part.h"

namespace kedrow {
namespace {

// ConvertSelection into `result`, which a failing piece leaves as it was before that piece.
void CutAndConvert(std::string_view selection, const TPieceConverter& convert,
                   std::string_view line_break, TSelectionConversion& result) {
  // Most conversions are about as long as their pieces; growth beyond is amortised.
  result.text.reserve(selection.size() + line_break.size());

  std::size_t start = 0;  // the rest begins here
  for (;;) {
    const std::size_t pair =
        line_break.empty() ? std::string_view::npos : selection.find(line_break, start);
    const bool last = pair == std::string_view::npos;
    const std::string_view piece =
        selection.substr(start, last ? std::string_view::npos : pair - start);
    // Counted before the conversion, so a piece that overflows is in the count too.
    ++result.line_count;
    // An empty piece adds nothing, not even its line break: blank lines go.
    if (!piece.empty()) {
      const std::size_t size = result.text.size();
      // May throw, so the fields of the last piece are set only afterwards and until then describe
      // the piece before.
      convert(piece, result.text);
      result.last_result_at = size;
      result.last_result_size = result.text.size() - size;
      // A piece kept as it was goes into `text`, but last_result_size stays 0, so LastResult() is
      // empty for it. With 3 bytes already in `text`, a piece converted to 4 bytes gives
      // last_result_at 3 and size 4.
      if (result.last_result_size == 0) result.text += piece;
      result.last = piece;
      result.text += line_break;
    }
    if (last) break;
    start = pair + line_break.size();
  }
}

}  // namespace

TSelectionConversion ConvertSelection(std::string_view selection, const TPieceConverter& convert,
                                      std::string_view line_break) {
  TSelectionConversion result{};
  CutAndConvert(selection, convert, line_break, result);
  return result;
}

TSelectionConversion ConvertSelectionPart(std::string_view part, TLineCrossing& crossing,
                                          std::string_view line_break) {
  TSelectionConversion result{};
  std::string_view current;  // the piece being converted
  try {
    CutAndConvert(
        part,
        [&](std::string_view piece, std::string& out) {
          // Noted before Append, which may throw: at that point `result.last` still names the
          // piece before.
          current = piece;
          crossing.Append(piece, out);
          // Reached only when Append returns, so after an overflow the report is still the one of
          // `last`.
          result.last_report = crossing.report();
        },
        line_break, result);
  } catch (const FloatOverflow&) {
    result.overflow = true;
    result.overflowing = current;
  }
  // Read after an overflow too. The crossing counts over its whole life, so one that has already
  // converted other text would add that text's misread lines here.
  result.ascii = crossing.ascii();
  result.misread = crossing.misread();
  if (result.misread != 0) {
    result.first_misread = crossing.first_misread();
    result.first_misread_cp932 = crossing.first_misread_cp932();
    result.first_misread_report = crossing.first_misread_report();
  }
  return result;
}

void NumberSelectionLines(std::string_view selection, std::string_view line_break,
                          TSelectionConversion& result) {
  const auto line = [&](std::string_view piece) {
    // The offset is a pointer difference, so `piece` must be a view into the bytes of `selection`
    // itself, not of a copy; a view taken from one part still gives its offset in the whole.
    return LineOfOffset(selection, static_cast<std::size_t>(piece.data() - selection.data()),
                        line_break);
  };
  // Without an overflow, `overflowing` is a default view with a null pointer, which has no offset
  // in the selection.
  if (result.overflow) result.overflow_line = line(result.overflowing);
  if (result.misread != 0) result.first_misread_line = line(result.first_misread);
}

TSelectionConversion ConvertSelectedLines(std::string_view selection, const TConversion& conversion,
                                          std::string_view line_break) {
  TLineCrossing crossing(conversion);
  TSelectionConversion result = ConvertSelectionPart(selection, crossing, line_break);
  NumberSelectionLines(selection, line_break, result);
  return result;
}

}  // namespace kedrow
