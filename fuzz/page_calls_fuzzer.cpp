// SPDX-License-Identifier: GPL-3.0-or-later
// The browser page's module calls (kedrow_web) on fuzzed bytes: a document's line breaks made
// LF and put back (WithLfBreaks, WithBreaks, through WebDecodeDocument and WebEncodeDocument),
// the user's decimal separator (WebSetDecimalSeparator) and the selection contract
// (WebConvertSelection).
//
// Input: byte 0 picks the request's direction and the line break a save writes; the rest is
// the text.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "lines/line_breaks.h"
#include "text/cp932_best_fit.h"
#include "web/page_calls.h"

namespace {

using kedrow::fuzz::Check;

void Put(std::string_view bytes) {
  char* at = WebInput(bytes.size());
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
}

std::string Output() {
  return std::string(WebOutputData(), WebOutputSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int pick = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  // A document: every line break becomes LF, and a document whose breaks are all its first
  // comes back byte for byte when saved in the form it was read in.
  Put(text);
  const bool uniform = WebDecodeDocument() == 1;
  const int encoding = WebDetail(0), bom = WebDetail(1), line_break = WebDetail(2);
  const std::string lf = Output();
  Check(lf.find('\r') == std::string::npos, "WithLfBreaks: no CR is left");
  Put(lf);
  const int unencodable = WebEncodeDocument(encoding, bom, line_break);
  if (uniform) {
    Check(unencodable == 0 && Output() == text, "WithBreaks: a uniform document saved unchanged");
  }
  // Saved with another line break, each LF becomes that break and nothing else changes.
  Put(lf);
  const int other = (pick >> 2) % 3;
  if (WebEncodeDocument(1, 0, other) == 0) {
    const std::string saved = Output();
    std::string expected;
    for (const char c : lf) {
      if (c == '\n') {
        expected += kedrow::LineBreakBytes(static_cast<kedrow::TLineBreak>(other));
      } else {
        expected += c;
      }
    }
    Check(saved == expected, "WithBreaks: each LF becomes the line break asked for");
  }

  // The separator: the user's when CP932 holds it, "." otherwise, in every result after it.
  Put(text.substr(0, 8));
  WebSetDecimalSeparator();
  const std::string separator =
      kedrow::Cp932ToUtf8(kedrow::DecimalSeparatorCp932(text.substr(0, 8)));
  Put("15");
  Check(WebConvert(0, 1, 2, 0, 1) == 0 && Output() == "1" + separator + "50cm",
        "WebSetDecimalSeparator: the results are written with it");
  Put(".");
  WebSetDecimalSeparator();

  // The selection: one pass, its figures within the input and the output.
  Put(text);
  const int direction = pick % 3;
  const int lines = WebConvertSelection(direction, direction == 1 ? 0 : 1, 2, 0);
  const auto within = [&](int at, int length, std::size_t whole) {
    return at >= 0 && length >= 0 &&
           static_cast<std::size_t>(at) + static_cast<std::size_t>(length) <= whole;
  };
  Check(lines == -1 || lines >= 1, "WebConvertSelection: a line count or an overflow");
  Check(within(WebDetail(0), WebDetail(1), text.size()),
        "WebConvertSelection: a line of the input");
  if (lines >= 1) {
    std::size_t breaks = 0;
    for (const char c : text) breaks += c == '\n' ? 1 : 0;
    Check(static_cast<std::size_t>(lines) == breaks + 1, "WebConvertSelection: every line counted");
    const std::string output = Output();
    Check(within(0, WebDetail(6), output.size()) &&
              within(WebDetail(2), WebDetail(3), static_cast<std::size_t>(WebDetail(6))),
          "WebConvertSelection: the last result within the converted text");
    Check((WebDetail(4) == 0) == (static_cast<std::size_t>(WebDetail(6)) == output.size()),
          "WebConvertSelection: a note follows exactly when lines were read in part");
    Check(WebDetail(4) == 0 || (WebDetail(5) >= 1 && WebDetail(5) <= lines),
          "WebConvertSelection: the first line read in part is one of them");
  }
  return 0;
}
