// SPDX-License-Identifier: GPL-3.0-or-later
// ConvertSelectionInParallel: the selection's parts on the ordered-block runner.
#include <algorithm>
#include <vector>

#include "lines/line_crossing.h"
#include "lines/ordered_blocks.h"
#include "lines/selection_convert.h"
#include "lines/selection_part.h"

namespace kedrow {

TSelectionConversion ConvertSelectionInParallel(std::string_view selection,
                                                const TConversion& conversion,
                                                std::string_view line_break, int jobs) {
  // Below a few hundred kilobytes a thread costs more than it saves.
  constexpr std::size_t kPartBytes = std::size_t{256} << 10;
  const auto parts = static_cast<std::size_t>(std::clamp<std::size_t>(
      selection.size() / kPartBytes, 1, static_cast<std::size_t>(std::max(jobs, 1))));

  // Each part but the last ends right after a line break, so its pieces are the
  // selection's; its count includes the empty piece after that break, counted once.
  std::vector<std::string_view> cut;
  std::size_t start = 0;
  for (std::size_t k = 1; k < parts && !line_break.empty(); ++k) {
    const std::size_t at =
        selection.find(line_break, std::max(start, selection.size() * k / parts));
    if (at == std::string_view::npos) break;
    cut.push_back(selection.substr(start, at + line_break.size() - start));
    start = at + line_break.size();
  }
  cut.push_back(selection.substr(start));

  struct TPart {
    TLineCrossing crossing;
    TSelectionConversion result;
  };
  std::vector<TPart> converted(cut.size(), TPart{TLineCrossing(conversion), {}});
  TSelectionConversion result{};
  {
    // One part is converted here; more, one a thread.
    TOrderedBlocks runner(cut.size() > 1 ? static_cast<int>(cut.size()) : 0);
    for (std::size_t k = 0; k < cut.size(); ++k) {
      runner.Give([&part = converted[k], piece = cut[k], line_break] {
        part.result = ConvertSelectionPart(piece, part.crossing, line_break);
      });
    }
    // In order, up to the first part that overflowed; the runner drops or waits for the rest.
    for (std::size_t k = 0; runner.TakeOldest(true); ++k) {
      TSelectionConversion& part = converted[k].result;
      if (k == 0) {
        result = std::move(part);
      } else {
        if (!part.last.empty()) {
          result.last = part.last;
          result.last_result_at = result.text.size() + part.last_result_at;
          result.last_result_size = part.last_result_size;
          result.last_report = part.last_report;
        }
        result.text += part.text;
        part.text = std::string();  // its memory back at once
        result.line_count += part.line_count - 1;
        result.ascii = result.ascii && part.ascii;
        if (result.misread == 0 && part.misread != 0) {
          result.first_misread = part.first_misread;
          result.first_misread_cp932 = std::move(part.first_misread_cp932);
          result.first_misread_report = part.first_misread_report;
        }
        result.misread += part.misread;
        result.overflow = part.overflow;
        result.overflowing = part.overflowing;
      }
      if (result.overflow) break;
    }
  }
  NumberSelectionLines(selection, line_break, result);
  return result;
}

}  // namespace kedrow
