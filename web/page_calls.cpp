// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/page_calls.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#define EMSCRIPTEN_KEEPALIVE  // built natively for the tests
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/float_store.h"
#include "core/target_units.h"
#include "files/document_codec.h"
#include "lines/line_breaks.h"
#include "lines/line_crossing.h"
#include "lines/selection_convert.h"
#include "text/cp932_best_fit.h"
#include "words/failure_text.h"
#include "words/reading_words.h"
#include "words/save_words.h"

namespace {

std::string input;
std::string output;
// Figures a call gives besides its text; their meaning is the call's.
std::int32_t detail[7];
// The decimal separator results are written with, in CP932: the user's choice, kept here for
// the module's life because the page sets it once, from the browser's locale, as the window
// reads its locale once; every call's other choices are its parameters.
std::string separator = ".";
// What the last WebConvert read only in part, for WebBoxNote: the page asks for the note right
// after the conversion, naming the box, so the reading is kept until the next conversion.
struct TLastReading {
  bool misread = false;
  kedrow::TDirection direction = kedrow::TDirection::FromMm;
  std::string cp932;
  kedrow::TReadingReport report;
} last_reading;

// A note as the page reads it: each text, the most detailed first, each followed by a NUL, then
// the details.
std::string NoteBytes(const kedrow::TReadingNoteText& note) {
  std::string bytes;
  for (const std::string& text : note.texts) {
    bytes += text;
    bytes += '\0';
  }
  return bytes + note.details;
}

std::string_view Input() {
  return input;
}

// A request from the page's lists, checked here, where it is made, by TConversion's own check.
// The page's lists always hold a choice (they are whole in the page), so a target of -1, which
// TConversion reads as no target, can only be a fault of the script here.
bool Valid(int direction, int target, int digits, int rule) {
  return direction >= 0 && direction <= 2 && target != kedrow::TConversion::kNoTarget &&
         target < kedrow::kTargetCount &&  // the two pages list the window's targets alone
         kedrow::TConversion::Refusal(target, digits, rule) == nullptr;
}

kedrow::TConversion Request(int direction, int target, int digits, int rule) {
  return kedrow::TConversion(static_cast<kedrow::TDirection>(direction), target, digits, rule,
                             separator);
}

// The page's editor holds LF alone between lines, whatever the file had. A document's own line
// break is put back when it is saved.
// `text` with LF for each of its line breaks (lines/line_breaks.h finds them); `uniform` turns
// false when one of them is not `first`.
std::string WithLfBreaks(std::string_view text, kedrow::TLineBreak first, bool& uniform) {
  std::string lf;
  lf.reserve(text.size());
  uniform = true;
  const std::string_view expected = kedrow::LineBreakBytes(first);
  for (;;) {
    const kedrow::TFoundBreak found = kedrow::FindLineBreak(text, true);
    lf += text.substr(0, found.at);
    if (found.size == 0) return lf;
    uniform = uniform && text.substr(found.at, found.size) == expected;
    lf += '\n';
    text.remove_prefix(found.at + found.size);
  }
}

std::string WithBreaks(std::string_view lf_text, std::string_view line_break) {
  if (line_break == "\n") return std::string(lf_text);
  std::string text;
  text.reserve(lf_text.size() + lf_text.size() / 16);
  for (const char c : lf_text) {
    if (c == '\n') {
      text += line_break;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* WebInput(std::size_t size) {
  input.resize(size);
  return input.data();
}

EMSCRIPTEN_KEEPALIVE const char* WebOutputData() {
  return output.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t WebOutputSize() {
  return output.size();
}
EMSCRIPTEN_KEEPALIVE std::int32_t WebDetail(int i) {
  return i >= 0 && i < static_cast<int>(std::size(detail)) ? detail[i] : 0;
}

EMSCRIPTEN_KEEPALIVE void WebSetDecimalSeparator() {
  separator = kedrow::DecimalSeparatorCp932(Input());
}

EMSCRIPTEN_KEEPALIVE void WebOverflowMessage() {
  output = kedrow::Cp932ToUtf8(kedrow::WithFullStop(kedrow::FloatOverflow().what()));
}

EMSCRIPTEN_KEEPALIVE void WebUnencodableText(int utf8, int count, int line, int character) {
  output = kedrow::UnencodableText(utf8 != 0, static_cast<std::size_t>(std::max(count, 0)),
                                   static_cast<std::size_t>(std::max(line, 0)),
                                   static_cast<char32_t>(static_cast<std::uint32_t>(character)));
}

EMSCRIPTEN_KEEPALIVE int WebTargetLabel(int index) {
  const auto& targets = kedrow::TargetUnits();
  output.clear();
  if (index >= 0 && static_cast<std::size_t>(index) < targets.size()) {
    kedrow::AppendCp932ToUtf8(output, targets[static_cast<std::size_t>(index)].label);
  }
  return static_cast<int>(targets.size());
}

// The ASCII name kedrow-cli takes for a target (ft-in-1/16): the page's shared links carry it.
EMSCRIPTEN_KEEPALIVE int WebTargetAlias(int index) {
  const auto& targets = kedrow::TargetUnits();
  output.clear();
  if (index >= 0 && static_cast<std::size_t>(index) < targets.size()) {
    output = targets[static_cast<std::size_t>(index)].alias;
  }
  return static_cast<int>(targets.size());
}

EMSCRIPTEN_KEEPALIVE int WebConvert(int direction, int target, int digits, int rule, int utf8) {
  output.clear();
  if (!Valid(direction, target, digits, rule)) return 2;
  const kedrow::TConversion conversion = Request(direction, target, digits, rule);
  try {
    kedrow::TLineCrossing crossing(
        conversion, utf8 != 0 ? kedrow::TLineEncoding::Utf8 : kedrow::TLineEncoding::Cp932);
    last_reading.misread = false;
    crossing.Append(Input(), output);
    if (crossing.misread() > 0) {
      last_reading = {true, conversion.direction(), crossing.first_misread_cp932(),
                      crossing.first_misread_report()};
    }
  } catch (const kedrow::FloatOverflow&) {
    output.clear();
    return 1;
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE int WebBoxNote() {
  output.clear();
  if (!last_reading.misread) return 0;
  const kedrow::TReadingNoteText note = kedrow::BoxReadingNoteText(
      Input(), last_reading.direction, last_reading.cp932, last_reading.report);
  output = NoteBytes(note);
  return static_cast<int>(note.texts.size());
}

EMSCRIPTEN_KEEPALIVE int WebConvertSelection(int direction, int target, int digits, int rule) {
  output.clear();
  if (!Valid(direction, target, digits, rule)) return -2;
  const std::string_view selection = Input();
  const kedrow::TConversion conversion = Request(direction, target, digits, rule);
  kedrow::TSelectionConversion result = kedrow::ConvertSelectedLines(selection, conversion, "\n");
  const auto offset = [&](std::string_view piece) {
    return piece.empty() ? 0 : static_cast<std::int32_t>(piece.data() - selection.data());
  };
  const std::string_view last_result = result.LastResult();
  if (result.overflow) {
    output = last_result;
    detail[0] = offset(result.overflowing);
    detail[1] = static_cast<std::int32_t>(result.overflowing.size());
    detail[2] = offset(result.last);
    detail[3] = static_cast<std::int32_t>(result.last.size());
    detail[4] = static_cast<std::int32_t>(result.overflow_line);
    return -1;
  }
  detail[0] = offset(result.last);
  detail[1] = static_cast<std::int32_t>(result.last.size());
  detail[2] = static_cast<std::int32_t>(result.last_result_at);
  detail[3] = static_cast<std::int32_t>(last_result.size());
  detail[4] = static_cast<std::int32_t>(result.misread);
  detail[5] = static_cast<std::int32_t>(result.first_misread_line);
  detail[6] = static_cast<std::int32_t>(result.text.size());
  output = std::move(result.text);
  if (result.misread != 0) {
    // The window's note, in its words.
    output += NoteBytes(kedrow::SelectionReadingNoteText(
        result.line_count, result.misread, result.first_misread_line, conversion.direction(),
        result.first_misread_cp932, result.first_misread_report));
  }
  return static_cast<int>(result.line_count);
}

EMSCRIPTEN_KEEPALIVE int WebDecodeDocument() {
  const kedrow::TDocText doc = kedrow::DecodeDocument(Input());
  bool uniform = true;
  output = WithLfBreaks(doc.utf8, doc.line_break, uniform);
  detail[0] = doc.encoding == kedrow::TDocEncoding::Utf8 ? 1 : 0;
  detail[1] = doc.bom ? 1 : 0;
  detail[2] = static_cast<std::int32_t>(doc.line_break);
  detail[3] = static_cast<std::int32_t>(doc.escaped);
  return uniform ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int WebEncodeDocument(int encoding, int bom, int line_break) {
  const std::string text =
      WithBreaks(Input(), kedrow::LineBreakBytes(static_cast<kedrow::TLineBreak>(line_break)));
  kedrow::TUnencodable fault;
  output.clear();
  if (kedrow::EncodeDocument(
          text, encoding == 1 ? kedrow::TDocEncoding::Utf8 : kedrow::TDocEncoding::Cp932, bom != 0,
          output, &fault)) {
    return 0;
  }
  output.clear();
  detail[0] = static_cast<std::int32_t>(fault.character);
  detail[1] = static_cast<std::int32_t>(kedrow::LineOfOffset(text, fault.offset));
  return static_cast<int>(fault.count);
}

}  // extern "C"
