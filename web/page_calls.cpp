// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser page calls in the WebAssembly module: the conversions, the selection
// conversion and the document codec, each over UTF-8 bytes that the page's script hands over in
// one buffer and takes back from another. The script only moves bytes; every digit, every
// crossing into CP932 and back and every byte of a saved file is decided here, by the same
// code as kedrow-cli and the window.
//
// A call reads the input buffer (sized by WebInput), writes its result into the output buffer
// (WebOutputData, WebOutputSize) and, where it says so, figures into WebDetail(i).
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/float_store.h"
#include "core/target_units.h"
#include "editor/selection_convert.h"
#include "editor/utf8_piece_converter.h"
#include "files/document_codec.h"
#include "text/cp932_best_fit.h"

namespace {

std::string input;
std::string output;
// Figures a call gives besides its text; their meaning is the call's.
std::int32_t detail[4];
// The decimal separator results are written with, in CP932.
std::string separator = ".";

std::string_view Input() { return input; }

// A request from the page's lists, checked here, where it is made: the core trusts it.
bool Valid(int direction, int target, int digits, int rule) {
  return direction >= 0 && direction <= 2 && target >= 0 && target < kedrow::kTargetCount &&
         digits >= 0 && digits <= 9 && rule >= 0 && rule <= 2;
}

kedrow::TConversion Request(int direction, int target, int digits, int rule) {
  kedrow::TConversion conversion;
  conversion.direction = static_cast<kedrow::TDirection>(direction);
  conversion.target = target;
  conversion.digits = digits;
  conversion.rule = static_cast<kedrow::TRoundMode>(rule);
  conversion.decimal_separator = separator;
  return conversion;
}

// The page's editor holds LF alone between lines, whatever the file had. A document's own line
// break is put back when it is saved.
std::string_view BreakBytes(kedrow::TLineBreak line_break) {
  switch (line_break) {
    case kedrow::TLineBreak::Lf:
      return "\n";
    case kedrow::TLineBreak::Cr:
      return "\r";
    case kedrow::TLineBreak::CrLf:
      break;
  }
  return "\r\n";
}

// Every CR LF and lone CR of `text` as LF; `uniform` turns false when a line break other than
// `first` is met.
std::string WithLfBreaks(std::string_view text, kedrow::TLineBreak first, bool& uniform) {
  std::string lf;
  lf.reserve(text.size());
  uniform = true;
  const std::string_view expected = BreakBytes(first);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      uniform = uniform && expected == "\n";
    } else if (text[i] == '\r') {
      const bool pair = i + 1 < text.size() && text[i + 1] == '\n';
      uniform = uniform && expected == (pair ? "\r\n" : "\r");
      if (pair) ++i;
    } else {
      lf += text[i];
      continue;
    }
    lf += '\n';
  }
  return lf;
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

// The input buffer, `size` bytes long, for the script to fill before a call.
EMSCRIPTEN_KEEPALIVE char* WebInput(std::size_t size) {
  input.resize(size);
  return input.data();
}

EMSCRIPTEN_KEEPALIVE const char* WebOutputData() { return output.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t WebOutputSize() { return output.size(); }
EMSCRIPTEN_KEEPALIVE std::int32_t WebDetail(int i) { return i >= 0 && i < 4 ? detail[i] : 0; }

// The input, the user's decimal separator in UTF-8, becomes the separator of every result
// after it, as the window takes its locale's; "." when CP932 cannot hold it.
EMSCRIPTEN_KEEPALIVE void WebSetDecimalSeparator() {
  bool lossy = false;
  std::string cp932 = kedrow::Utf8ToCp932(Input(), &lossy);
  separator = cp932.empty() || lossy ? "." : cp932;
}

// Target `index`'s label as the window's list shows it (with its leading full-width space),
// in UTF-8; the output is empty past the last. Returns the number of targets.
EMSCRIPTEN_KEEPALIVE int WebTargetLabel(int index) {
  const auto& targets = kedrow::TargetUnits();
  output.clear();
  if (index >= 0 && static_cast<std::size_t>(index) < targets.size()) {
    kedrow::AppendCp932ToUtf8(output, targets[static_cast<std::size_t>(index)].label);
  }
  return static_cast<int>(targets.size());
}

// Converts the input text. With `utf8` it crosses into CP932 and back as every line of
// kedrow-cli and the window does (a character CP932 cannot hold is read as '?'); without, the
// input is CP932 bytes and so is the output. Returns 0, or 1 for a floating-point overflow
// (the output is then empty), or 2 for a request outside the lists.
EMSCRIPTEN_KEEPALIVE int WebConvert(int direction, int target, int digits, int rule, int utf8) {
  output.clear();
  if (!Valid(direction, target, digits, rule)) return 2;
  const kedrow::TConversion conversion = Request(direction, target, digits, rule);
  try {
    if (utf8 != 0) {
      kedrow::TUtf8PieceConverter convert(conversion);
      convert(Input(), output);
    } else {
      kedrow::AppendConvert(output, conversion, Input());
    }
  } catch (const kedrow::FloatOverflow&) {
    output.clear();
    return 1;
  }
  return 0;
}

// Converts every line of the input, the editor's selection in UTF-8 with LF between lines, as
// the window's 選択部を変換 does. Returns the line count; detail 0 and 1 are the byte offset
// and size of the last non-empty line in the input (the one the first page then shows).
// Returns -1 for a floating-point overflow, with the output empty and detail 0 and 1 the
// failing line; -2 for a request outside the lists.
EMSCRIPTEN_KEEPALIVE int WebConvertSelection(int direction, int target, int digits, int rule) {
  output.clear();
  if (!Valid(direction, target, digits, rule)) return -2;
  const kedrow::TConversion conversion = Request(direction, target, digits, rule);
  const std::string_view selection = Input();
  kedrow::TUtf8PieceConverter convert(conversion);
  std::string_view current;
  try {
    kedrow::TSelectionConversion result = kedrow::ConvertSelection(
        selection,
        [&](std::string_view piece, std::string& out) {
          current = piece;
          convert(piece, out);
        },
        "\n");
    output = std::move(result.text);
    detail[0] = static_cast<std::int32_t>(result.last.data() - selection.data());
    detail[1] = static_cast<std::int32_t>(result.last.size());
    if (result.last.empty()) detail[0] = 0;
    return static_cast<int>(result.line_count);
  } catch (const kedrow::FloatOverflow&) {
    output.clear();
    detail[0] = static_cast<std::int32_t>(current.data() - selection.data());
    detail[1] = static_cast<std::int32_t>(current.size());
    return -1;
  }
}

// Reads the input, a document's bytes, by the document codec. The output is its text in UTF-8
// with LF between lines. Details: 0 the encoding (0 CP932, 1 UTF-8), 1 the byte order mark,
// 2 the line break (0 CR LF, 1 LF, 2 CR), 3 the number of bytes that have no character (they
// come back unchanged when saved). Returns 1 when every line break is the first one, 0 when
// they are mixed (a save then writes the first one everywhere).
EMSCRIPTEN_KEEPALIVE int WebDecodeDocument() {
  const kedrow::TDocText doc = kedrow::DecodeDocument(Input());
  bool uniform = true;
  output = WithLfBreaks(doc.utf8, doc.lineBreak, uniform);
  detail[0] = doc.encoding == kedrow::TDocEncoding::Utf8 ? 1 : 0;
  detail[1] = doc.bom ? 1 : 0;
  detail[2] = static_cast<std::int32_t>(doc.lineBreak);
  detail[3] = static_cast<std::int32_t>(doc.escaped);
  return uniform ? 1 : 0;
}

// Writes the input, the editor's UTF-8 text with LF between lines, as a document's bytes in
// `encoding` (0 CP932, 1 UTF-8), after a byte order mark when `bom`, with `line_break` (0 CR
// LF, 1 LF, 2 CR) between lines. Returns 0 with the bytes in the output, or the number of
// characters the encoding cannot hold, with detail 0 the first of them and detail 1 its line.
EMSCRIPTEN_KEEPALIVE int WebEncodeDocument(int encoding, int bom, int line_break) {
  const std::string text =
      WithBreaks(Input(), BreakBytes(static_cast<kedrow::TLineBreak>(line_break)));
  kedrow::TUnencodable fault;
  output.clear();
  if (kedrow::EncodeDocument(text,
                             encoding == 1 ? kedrow::TDocEncoding::Utf8 : kedrow::TDocEncoding::Cp932,
                             bom != 0, output, &fault)) {
    return 0;
  }
  output.clear();
  detail[0] = static_cast<std::int32_t>(fault.character);
  detail[1] = static_cast<std::int32_t>(kedrow::LineOfOffset(text, fault.offset));
  return static_cast<int>(fault.count);
}

}  // extern "C"
