// SPDX-License-Identifier: GPL-3.0-or-later
// Where lines end: LF, CR LF or a lone CR, mixed as they come. The one home of that rule for
// kedrow-cli's streams, the window's documents and the settings file. (The window's selection
// is cut at the editor's own line break instead: selection_convert.h.)
#pragma once

#include <cstddef>
#include <string_view>

namespace kedrow {

// The kind of a line break: a document's, the window's editor's, the page's editor's (LF).
enum class TLineBreak { CrLf, Lf, Cr };

// Its bytes.  LineBreakBytes(TLineBreak::Lf) -> "\n".
std::string_view LineBreakBytes(TLineBreak kind);

// The kind of the line break `bytes`; CR LF for any other text (none found).
//   LineBreakKind("\r") -> Cr;  LineBreakKind("") -> CrLf.
TLineBreak LineBreakKind(std::string_view bytes);

// A line break found in a text.
struct TFoundBreak {
  std::size_t at = 0;    // where the line's text ends: the offset of its break
  std::size_t size = 0;  // 1 for LF or a lone CR, 2 for CR LF; 0 for no break known yet
};

// The first line break of `bytes`. A CR that is the last byte is a lone CR only when no more
// bytes follow (`at_end`); otherwise it is not known yet whether an LF comes with the next
// read, and the answer is {CR's offset, 0}, as for a text without a break ({size of bytes, 0}).
//   FindLineBreak("12\r\n3", false) -> {2, 2};   FindLineBreak("12\r3", false) -> {2, 1};
//   FindLineBreak("12\r", false) -> {2, 0};      FindLineBreak("12\r", true) -> {2, 1};
//   FindLineBreak("12", true) -> {2, 0}.
TFoundBreak FindLineBreak(std::string_view bytes, bool at_end);

// Where `bytes` can be cut so that whole lines come before the cut: just after its last LF, or
// after its last lone CR (a CR followed by a byte other than LF). A CR that is the last byte
// may still meet its LF in the next read, so it is no place to cut. 0 when there is none.
//   EndOfWholeLines("1\n2\r") -> 2;  EndOfWholeLines("1\r2") -> 2;  EndOfWholeLines("12") -> 0.
std::size_t EndOfWholeLines(std::string_view bytes);

// The bytes of the first line break of a whole text ("\r\n", "\n" or "\r"), empty when it has
// none.   FirstLineBreak("a\rb\r\n") -> "\r";  FirstLineBreak("ab") -> "".
std::string_view FirstLineBreak(std::string_view text);

// The 1-based line of a byte offset (an offset between a CR and its LF is on the CR's line).
//   LineOfOffset("a\r\nb\nc\rd", 3) -> 2;  LineOfOffset("a\r\nb", 2) -> 1.
std::size_t LineOfOffset(std::string_view text, std::size_t offset);
// The same when lines end in `line_break` alone, as a selection's pieces do (selection_convert.h):
// another line break is inside a line. An empty `line_break` makes the text one line.
//   LineOfOffset("a\nb\r\nc", 6, "\r\n") -> 2;  LineOfOffset("a\r\nb", 2, "\r\n") -> 1.
std::size_t LineOfOffset(std::string_view text, std::size_t offset, std::string_view line_break);

// The bytes of the longest line, its line break not counted.
//   LongestLineBytes("ab\r\nc")  -> 2
//   LongestLineBytes("a\rbcd\n") -> 3
std::size_t LongestLineBytes(std::string_view text);

}  // namespace kedrow
