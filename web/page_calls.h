// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser page calls in the WebAssembly module: the conversions, the selection
// conversion and the document codec, each over UTF-8 bytes that the page's script hands over in
// one buffer and takes back from another. The script only moves bytes; every digit, every
// crossing into CP932 and back and every byte of a saved file is decided here, by the same
// code as kedrow-cli and the window.
//
// A call reads the input buffer (sized by WebInput, then filled), writes its result into the
// output buffer (WebOutputData, WebOutputSize) and, where it says so, figures into WebDetail(i).
// Requests are list indexes: direction 0 from mm, 1 to mm, 2 unit text to target, 3 calc (an
// expression); target 0-43 (the calculator's and the table's also every target after them);
// digits 0-9; rule 0 truncate, 1 round up, 2 half up.
//   input "15", WebConvert(0, 1, 2, 0, 1) -> 0, output "1.50cm"
//   input "15\n\n250\n", WebConvertSelection(0, 1, 2, 0) -> 4, output "1.50cm\n25.00cm\n",
//     details 4 and 3 (the last non-empty line, "250")
//   input "a\r\nb", WebDecodeDocument() -> 1, output "a\nb", details 0, 0, 0 (CP932, CR LF)
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The input buffer, `size` bytes long, for the script to fill before a call.
char* WebInput(std::size_t size);
const char* WebOutputData();
std::size_t WebOutputSize();
std::int32_t WebDetail(int i);

// The input, the user's decimal separator in UTF-8, becomes the separator of every result
// after it, as the window takes its locale's; "." when CP932 cannot hold it.
void WebSetDecimalSeparator();

// The message the page reports a floating-point overflow with, as the window's error report
// words it (WithFullStop of the core's), in UTF-8.
void WebOverflowMessage();

// The window's sentences about `count` characters that UTF-8 (`utf8`) or CP932 cannot hold,
// the first of them `character` on line `line` (UnencodableText), in the output; for what the
// page finds itself, half of a surrogate pair, which never reaches the module.
void WebUnencodableText(int utf8, int count, int line, int character);

// Target `index`'s label as the window's list shows it (with its leading full-width space), in
// UTF-8; the output is empty past the last. Returns the number of targets.
int WebTargetLabel(int index);
// The target's ASCII name as kedrow-cli takes it (ft-in-1/16) in the output buffer.
int WebTargetAlias(int index);
// The label and the alias of target `index` of every target (the 44 of the window's list, then
// the 鯨尺 ones after them), which the calculator, 一覧 and the table offer, as WebTargetLabel
// and WebTargetAlias give them; each returns their number.
int WebEveryTargetLabel(int index);
int WebEveryTargetAlias(int index);

// Converts the input text. With `utf8` it crosses into CP932 and back as every line of
// kedrow-cli and the window does (a character CP932 cannot hold is read as '?'); without, the
// input is CP932 bytes and so is the output. Returns 0, 1 for a floating-point overflow (the
// output is then empty), 2 for a request outside the lists, or 3 for an expression of calc
// without a value, the output then the window's words for why, in UTF-8.
//   input "1尺 × 2尺", WebConvert(3, 0, 0, 0, 1) -> 3,
//     output "「×」で長さどうしを掛けています（面積は長さではありません）"
int WebConvert(int direction, int target, int digits, int rule, int utf8);

// The UTF-8 input converted with `direction`, `digits` and `rule` into every target at once
// (kedrow-cli's --all): for each target in order, '0' and its result or '1' for an overflow
// there, then a NUL. Returns the number of targets; -1 for an expression without a value, the
// output then why, as WebConvert words it; -2 for a request outside the lists.
int WebEveryNotation(int direction, int digits, int rule);

// A table of a range, as kedrow-cli table makes it: the input is FROM, TO and STEP in UTF-8,
// each followed by a NUL; each row is the value in target `source`, a tab and the value in
// target `target` (every target counts), with the same decimals and rule, then LF. A field
// that overflows is empty: detail 0 counts them, detail 1 is the first one's row (from 1).
// Returns the number of rows; -1 when there is no table (a bound or the step read only in part,
// STEP ≤ 0, TO < FROM, more than 100,000 rows), the output then the window's words for why;
// -2 for a request outside the lists.
//   input "1尺\01丈\01尺\0", WebTable(9, 0, 1, 0) -> 10, output "1尺\t303.0mm\n…10尺\t3030.3mm\n"
int WebTable(int source, int target, int digits, int rule);

// The window's note on the text the last WebConvert read only in part, or on its expression
// without a value, for the box whose name (as screen readers name it) is the input: its texts,
// the most detailed first, each followed by a NUL, then the details, in the output. Returns the
// number of texts, 0 for a text read whole.
int WebBoxNote();

// Converts every line of the input, the editor's selection in UTF-8 with LF between lines, as
// the window's 選択部を変換 does, once (ConvertSelectedLines). Returns the line count; details 0
// and 1 are the byte offset and size of the last non-empty line in the input (the one the first
// page then shows), 2 and 3 its result in the output, 4 the lines read only in part, 5 the
// first of them and 6 the size of the converted text, which the output holds first. When lines
// were read only in part, the window's note follows it: its texts for the status line, the most
// detailed first, each ended by a NUL, then its details. Returns -1 for a floating-point overflow,
// with details 0 and 1 the failing line, 2 and 3 the non-empty line before it, 4 the failing line's
// number and the output that line's result (empty when there is none); -2 for a request outside the
// lists.
int WebConvertSelection(int direction, int target, int digits, int rule);

// Reads the input, a document's bytes, by the document codec. The output is its text in UTF-8
// with LF between lines. Details: 0 the encoding (0 CP932, 1 UTF-8), 1 the byte order mark,
// 2 the line break (0 CR LF, 1 LF, 2 CR), 3 the number of bytes that have no character (they
// come back unchanged when saved). Returns 1 when every line break is the first one, 0 when
// they are mixed (a save then writes the first one everywhere).
int WebDecodeDocument();

// Writes the input, the editor's UTF-8 text with LF between lines, as a document's bytes in
// `encoding` (0 CP932, 1 UTF-8), after a byte order mark when `bom`, with `line_break` (0 CR
// LF, 1 LF, 2 CR) between lines. Returns 0 with the bytes in the output, or the number of
// characters the encoding cannot hold, with detail 0 the first of them and detail 1 its line
// (WebUnencodableText words them).
int WebEncodeDocument(int encoding, int bom, int line_break);

}  // extern "C"
