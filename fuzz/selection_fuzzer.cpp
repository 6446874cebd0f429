// SPDX-License-Identifier: GPL-3.0-or-later
// ConvertSelection on a fuzzed selection, line break and piece converter, and the selection
// contract (ConvertSelectedLines) with the real conversions.
//
// Input: byte 0 picks the line break (CR LF, LF, CR, none, or "aa", which overlaps
// itself) and the converter (keep every piece, wrap it, or the two real converters
// as the editor runs them); the rest is the selection. The result is compared with
// the pieces cut by a byte-by-byte scan of our own.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert_from_mm.h"
#include "core/quantity_text.h"
#include "fuzz/fuzz_check.h"
#include "lines/line_crossing.h"
#include "lines/selection_convert.h"

namespace {

using kedrow::fuzz::Check;

std::vector<std::string_view> Pieces(std::string_view selection, std::string_view line_break) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  if (!line_break.empty()) {
    for (std::size_t i = 0; i + line_break.size() <= selection.size();) {
      if (std::memcmp(selection.data() + i, line_break.data(), line_break.size()) == 0) {
        pieces.push_back(selection.substr(start, i - start));
        i += line_break.size();
        start = i;
      } else {
        ++i;
      }
    }
  }
  pieces.push_back(selection.substr(start));
  return pieces;
}

constexpr std::string_view kLineBreaks[] = {"\r\n", "\n", "\r", "", "aa"};

// A piece converted by one of the four converters; empty keeps the piece.
std::string ConvertPiece(int mode, std::string_view piece) {
  switch (mode) {
    case 0:
      return {};
    case 1:
      return "<" + std::string(piece) + ">";
    case 2:
      return kedrow::EvaluateQuantityText(piece, 2, kedrow::rmHalfUp);
    default:
      return kedrow::ConvertFromMm(piece, 1, 2, kedrow::rmTruncate);
  }
}

// The selection contract against the pieces cut here and one TLineCrossing run piece by piece:
// the same text, and from the one pass the last piece and its result, the overflowing piece and
// its line, the first piece read in part and its line.
void CheckContract(std::string_view selection, std::string_view line_break, int mode,
                   const std::vector<std::string_view>& pieces) {
  const kedrow::TConversion conversion =
      mode == 2 ? kedrow::TConversion(kedrow::TDirection::ToMm, 0, 2, kedrow::rmHalfUp)
                : kedrow::TConversion(kedrow::TDirection::FromMm, 1, 2, kedrow::rmTruncate);
  const kedrow::TSelectionConversion got =
      kedrow::ConvertSelectedLines(selection, conversion, line_break);
  kedrow::TLineCrossing crossing(conversion);
  std::string text;
  std::string_view last, last_result;
  std::size_t line = 0, first_misread_line = 0;
  for (const std::string_view piece : pieces) {
    ++line;
    if (piece.empty()) continue;
    const std::size_t before = crossing.misread();
    std::string out;
    try {
      crossing.Append(piece, out);
    } catch (const kedrow::FloatOverflow&) {
      Check(got.overflow && got.overflowing.data() == piece.data() && got.overflow_line == line,
            "ConvertSelectedLines: the first overflowing piece and its line");
      Check(got.last.data() == last.data() && got.LastResult() == last_result,
            "ConvertSelectedLines: the piece before an overflow and its result");
      return;
    }
    if (before == 0 && crossing.misread() == 1) first_misread_line = line;
    text += out.empty() ? std::string(piece) : out;
    text += line_break;
    last = piece;
    last_result =
        std::string_view(text).substr(text.size() - line_break.size() - out.size(), out.size());
  }
  Check(!got.overflow && got.text == text && got.line_count == pieces.size(),
        "ConvertSelectedLines: the text and the count of one piece after another");
  Check(got.last.data() == last.data() && got.LastResult() == last_result,
        "ConvertSelectedLines: the last piece and its result");
  Check(got.misread == crossing.misread() && got.first_misread_line == first_misread_line,
        "ConvertSelectedLines: the lines read in part and the first one's line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view line_break = kLineBreaks[data[0] % 5];
  const int mode = data[0] / 5 % 4;
  const std::string_view selection(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::vector<std::string> seen;  // every piece handed to the converter, in order
  const kedrow::TPieceConverter convert = [&](std::string_view piece, std::string& out) {
    seen.emplace_back(piece);
    out += ConvertPiece(mode, piece);
  };

  const std::vector<std::string_view> pieces = Pieces(selection, line_break);
  std::vector<std::string> expected_seen;
  for (const std::string_view piece : pieces) {
    if (!piece.empty()) expected_seen.emplace_back(piece);
  }

  if (mode >= 2) CheckContract(selection, line_break, mode, pieces);

  kedrow::TSelectionConversion result;
  try {
    result = kedrow::ConvertSelection(selection, convert, line_break);
  } catch (const kedrow::FloatOverflow&) {
    // The run ends at the piece that fails; the pieces before it were converted.
    Check(mode >= 2 && !seen.empty() && seen.size() <= expected_seen.size() &&
              std::equal(seen.begin(), seen.end(), expected_seen.begin()),
          "ConvertSelection: a failing piece ends the run where it stands");
    return 0;
  }

  Check(result.line_count == pieces.size(), "ConvertSelection: every piece is counted");
  Check(seen == expected_seen, "ConvertSelection: each non-empty piece converted once, in order");
  std::string expected;
  for (const std::string_view piece : pieces) {
    if (piece.empty()) continue;  // blank lines go, with their line break
    const std::string converted = ConvertPiece(mode, piece);
    expected += converted.empty() ? std::string(piece) : converted;
    expected += line_break;
  }
  Check(result.text == expected, "ConvertSelection: the pieces put back together");

  seen.clear();
  const kedrow::TSelectionConversion again =
      kedrow::ConvertSelection(selection, convert, line_break);
  Check(again.text == result.text && again.line_count == result.line_count,
        "ConvertSelection: same result on a second call");
  return 0;
}
