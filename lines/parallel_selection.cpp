// SPDX-License-Identifier: GPL-3.0-or-later
// ConvertSelectionInParallel: the selection's parts on the ordered-block runner.
#include <algorithm>
#include <vector>

#include "lines/line_crossing.h"
#include "lines/ordered_blocks.h"
#include "lines/selection_convert.h"

namespace kedrow {

TSelectionConversion ConvertSelectionInParallel(std::string_view selection,
                                                const TConversion& conversion,
                                                std::string_view line_break, int jobs,
                                                bool& ascii) {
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
  ascii = true;
  {
    // One part is converted here; more, one a thread.
    TOrderedBlocks runner(cut.size() > 1 ? static_cast<int>(cut.size()) : 0);
    for (std::size_t k = 0; k < cut.size(); ++k) {
      runner.Give([&part = converted[k], piece = cut[k], line_break] {
        part.result = ConvertSelection(
            piece,
            [&crossing = part.crossing](std::string_view line, std::string& out) {
              crossing.Append(line, out);
            },
            line_break);
      });
    }
    // In order: a FloatOverflow leaves from the first part that failed.
    for (std::size_t k = 0; runner.TakeOldest(true); ++k) {
      TPart& part = converted[k];
      ascii = ascii && part.crossing.ascii();
      if (result.misread == 0 && part.crossing.misread() != 0)
        result.first_misread = part.crossing.first_misread();
      const std::size_t misread = result.misread + part.crossing.misread();
      const std::string_view first_misread = result.first_misread;
      if (k == 0) {
        result = std::move(part.result);
        result.misread = misread;
        result.first_misread = first_misread;
        continue;
      }
      result.misread = misread;
      result.text += part.result.text;
      result.line_count += part.result.line_count - 1;
      if (!part.result.last.empty()) result.last = part.result.last;
      part.result.text = std::string();  // its memory back at once
    }
  }
  return result;
}

}  // namespace kedrow
