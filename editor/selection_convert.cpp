// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/selection_convert.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "editor/utf8_piece_converter.h"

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

  std::vector<TUtf8PieceConverter> converters(cut.size(), TUtf8PieceConverter(conversion));
  std::vector<TSelectionConversion> results(cut.size());
  std::vector<std::exception_ptr> failures(cut.size());
  const auto convert_part = [&](std::size_t k) {
    try {
      results[k] = ConvertSelection(
          cut[k],
          [&converter = converters[k]](std::string_view piece, std::string& out) {
            converter(piece, out);
          },
          line_break);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    for (std::size_t k = 1; k < cut.size(); ++k) {
      try {
        threads.emplace_back(convert_part, k);
      } catch (const std::system_error&) {
        convert_part(k);  // no thread to be had: this one does the part
      }
    }
    convert_part(0);
  }  // the threads join here
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }

  TSelectionConversion result = std::move(results[0]);
  for (std::size_t k = 1; k < cut.size(); ++k) {
    result.text += results[k].text;
    result.line_count += results[k].line_count - 1;
    if (!results[k].last.empty()) result.last = results[k].last;
  }
  for (const TUtf8PieceConverter& converter : converters) {
    if (result.misread == 0) result.first_misread = converter.first_misread();
    result.misread += converter.misread();
  }
  ascii = std::all_of(converters.begin(), converters.end(),
                      [](const TUtf8PieceConverter& c) { return c.ascii(); });
  return result;
}

}  // namespace kedrow
