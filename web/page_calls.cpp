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
#include <optional>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/float_store.h"
#include "core/target_units.h"
#include "files/document_codec.h"
#include "lines/every_notation.h"
#include "lines/line_breaks.h"
#include "lines/line_crossing.h"
#include "lines/range_table.h"
#include "lines/selection_convert.h"
#include "text/cp932_best_fit.h"
#include "words/control_words.h"
#include "words/expression_words.h"
#include "words/failure_text.h"
#include "words/reading_words.h"
#include "words/save_words.h"
#include "words/table_words.h"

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
  std::optional<kedrow::TExpressionError> error;  // an expression without a value, in `cp932`
} last_reading;

// Why the expression `cp932` has no value, the sentence alone.
std::string ExpressionSentence(const kedrow::TExpressionError& error, std::string_view cp932) {
  return kedrow::BoxExpressionNoteText({}, error, cp932).texts.back();
}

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
// The two pages list the window's targets alone; the calculator every target. Calc is the
// calculator's alone: a selection's lines are converted from or to millimetres, or as convert
// converts them.
bool Valid(int direction, int target, int digits, int rule, int last_direction = 3) {
  const int targets = direction == 3 ? kedrow::kEveryTargetCount : kedrow::kTargetCount;
  return direction >= 0 && direction <= last_direction &&
         target != kedrow::TConversion::kNoTarget && target < targets &&
         kedrow::TConversion::Refusal(target, digits, rule) == nullptr;
}

// Needs arguments that Valid has accepted, since the cast to TDirection checks nothing. The
// separator is the one in force at this moment.
kedrow::TConversion Request(int direction, int target, int digits, int rule) {
  return kedrow::TConversion(static_cast<kedrow::TDirection>(direction), target, digits, rule,
                             separator);
}

// Target `index`'s label in UTF-8, or its alias, in the output (empty past the last); returns
// the number of targets.
template <class TTargets>
int TargetText(const TTargets& targets, int index, bool alias) {
  output.clear();
  if (index >= 0 && static_cast<std::size_t>(index) < targets.size()) {
    const kedrow::TTargetUnit& unit = targets[static_cast<std::size_t>(index)];
    if (alias) {
      output = unit.alias;
    } else {
      kedrow::AppendCp932ToUtf8(output, unit.label);
    }
  }
  return static_cast<int>(targets.size());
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
  // Room for one extra byte per 16; text with shorter lines just makes the string grow.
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

// The pointer holds until the next WebInput, which may move the buffer. The page must write its
// bytes before making the call that reads them.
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
  return TargetText(kedrow::TargetUnits(), index, false);
}

// The ASCII name kedrow-cli takes for a target (ft-in-1/16): the page's shared links carry it.
EMSCRIPTEN_KEEPALIVE int WebTargetAlias(int index) {
  return TargetText(kedrow::TargetUnits(), index, true);
}

EMSCRIPTEN_KEEPALIVE int WebEveryTargetLabel(int index) {
  return TargetText(kedrow::EveryTargetUnit(), index, false);
}

EMSCRIPTEN_KEEPALIVE int WebEveryTargetAlias(int index) {
  return TargetText(kedrow::EveryTargetUnit(), index, true);
}

EMSCRIPTEN_KEEPALIVE int WebConvert(int direction, int target, int digits, int rule, int utf8) {
  output.clear();
  if (!Valid(direction, target, digits, rule)) return 2;
  const kedrow::TConversion conversion = Request(direction, target, digits, rule);
  try {
    kedrow::TLineCrossing crossing(
        conversion, utf8 != 0 ? kedrow::TLineEncoding::Utf8 : kedrow::TLineEncoding::Cp932);
    last_reading.misread = false;
    last_reading.error.reset();
    crossing.Append(Input(), output);
    if (crossing.misread() > 0) {
      last_reading = {true, conversion.direction(), crossing.first_misread_cp932(),
                      crossing.first_misread_report(), std::nullopt};
    }
  } catch (const kedrow::FloatOverflow&) {
    output.clear();
    return 1;
  } catch (const kedrow::TExpressionError& error) {
    // The error's offsets are in the CP932 text the expression was read from: it crosses again,
    // as it did then, for the note to quote the piece.
    kedrow::TLineCrossing crossing(
        conversion, utf8 != 0 ? kedrow::TLineEncoding::Utf8 : kedrow::TLineEncoding::Cp932);
    bool lossy = false;
    last_reading.cp932 = crossing.ToCp932(Input(), nullptr, lossy);
    last_reading.error = error;
    output = ExpressionSentence(error, last_reading.cp932);
    return 3;
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE int WebEveryNotation(int direction, int digits, int rule) {
  output.clear();
  if (!Valid(direction, 0, digits, rule)) return -2;
  kedrow::TLineCrossing crossing(Request(direction, 0, digits, rule));
  bool lossy = false;
  const std::string_view cp932 = crossing.ToCp932(Input(), nullptr, lossy);
  const kedrow::TEveryNotation all =
      kedrow::ConvertInEveryTarget(crossing.conversion(), cp932, nullptr);
  if (all.error) {
    output = ExpressionSentence(*all.error, cp932);
    return -1;
  }
  for (const kedrow::TNotationResult& result : all.results) {
    output += result.overflow ? '1' : '0';
    kedrow::AppendCp932ToUtf8(output, result.text);
    output += '\0';
  }
  return static_cast<int>(all.results.size());
}

EMSCRIPTEN_KEEPALIVE int WebTable(int source, int target, int digits, int rule) {
  output.clear();
  // Both columns take every target, as kedrow-cli table's -s and -t do.
  for (const int notation : {source, target}) {
    if (notation < 0 || notation >= kedrow::kEveryTargetCount ||
        kedrow::TConversion::Refusal(notation, digits, rule) != nullptr) {
      return -2;
    }
  }
  // FROM, TO and STEP, each ended by a NUL.
  std::string_view texts[3];
  std::string_view rest = Input();
  for (std::string_view& text : texts) {
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    text = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  namespace w = kedrow::control_words;
  const std::string_view names[3] = {w::kTableFromName, w::kTableToName, w::kTableStepName};
  kedrow::TExact values[3];
  for (int i = 0; i < 3; ++i) {
    std::optional<kedrow::TExact> mm =
        kedrow::ExactTableArgument(texts[i], kedrow::TLineEncoding::Utf8);
    if (!mm) {
      output = kedrow::TableArgumentText(names[i], texts[i]);
      return -1;
    }
    values[i] = std::move(*mm);
  }
  kedrow::TTableRange range;
  const kedrow::TTableFault fault = kedrow::MakeTableRange(values[0], values[1], values[2], range);
  if (fault != kedrow::TTableFault::None) {
    output = kedrow::TableFaultText(fault);
    return -1;
  }
  const kedrow::TConversion left = Request(2, source, digits, rule);
  const kedrow::TConversion right = Request(2, target, digits, rule);
  std::int32_t overflows = 0;
  std::int32_t first_overflow = 0;
  kedrow::ForEachTableRow(range, [&](long k, const kedrow::TExact& value) {
    for (const kedrow::TConversion* c : {&left, &right}) {
      if (c == &right) output += '\t';
      if (!kedrow::AppendTableField(output, *c, value, kedrow::TLineEncoding::Utf8) &&
          overflows++ == 0) {
        first_overflow = static_cast<std::int32_t>(k + 1);
      }
    }
    output += '\n';
  });
  detail[0] = overflows;
  detail[1] = first_overflow;
  return static_cast<int>(range.rows);
}

EMSCRIPTEN_KEEPALIVE int WebBoxNote() {
  output.clear();
  if (!last_reading.misread && !last_reading.error) return 0;
  const kedrow::TReadingNoteText note =
      last_reading.error
          ? kedrow::BoxExpressionNoteText(Input(), *last_reading.error, last_reading.cp932)
          : kedrow::BoxReadingNoteText(Input(), last_reading.direction, last_reading.cp932,
                                       last_reading.report);
  output = NoteBytes(note);
  return static_cast<int>(note.texts.size());
}

EMSCRIPTEN_KEEPALIVE int WebConvertSelection(int direction, int target, int digits, int rule) {
  output.clear();
  if (!Valid(direction, target, digits, rule, 2)) return -2;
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

// Returns 1 when all breaks match the document's own, else 0. The details hand the page what
// WebEncodeDocument takes back: encoding, byte order mark and line break, then the count of
// escaped characters.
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
