// SPDX-License-Identifier: GPL-3.0-or-later
// A document's bytes as the editor's UTF-8 text, and back, byte for byte.
//
// A document whose bytes are UTF-8 throughout and hold at least one multi-byte sequence (a byte
// order mark counts) is UTF-8; any other is CP932 (cp932_exact.h keeps the bytes that have no
// character). Line breaks pass through untouched, whatever they are, and so does a missing final
// line break: an unedited text encodes to exactly the bytes it was decoded from.
//   DecodeDocument("a\r\nb")           -> CP932, no BOM, CR LF, text "a\r\nb"
//   DecodeDocument("\xEF\xBB\xBFあ\n")  -> UTF-8, BOM, LF, text "あ\n"
//   DecodeDocument("\x82\xA0\r")       -> CP932, no BOM, CR, text "あ\r"
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lines/line_breaks.h"
#include "text/cp932_exact.h"

namespace kedrow {

enum class TDocEncoding { Cp932, Utf8 };

struct TDocText {
  TDocEncoding encoding = TDocEncoding::Cp932;
  bool bom = false;                          // UTF-8 only: the file began with EF BB BF
  TLineBreak line_break = TLineBreak::CrLf;  // the first one in the file; CR LF when none
  std::string utf8;                          // the text, without the byte order mark
  std::size_t escaped = 0;                   // CP932 only: private-use characters for bytes
  // CP932 decoded with TDuplicatePairs::AsCharacters only: where the text has a character read
  // from a duplicate pair, and that pair. The editor keeps them in step with its edits.
  std::vector<TKeptCode> kept;
};

// How a CP932 document shows the 398 pairs whose character encodes to another pair: as
// private-use characters (U+FFA58 for FA 58), or as their characters (㈱) with the pairs kept
// beside the text in TDocText::kept. Either way the bytes come back.
enum class TDuplicatePairs { Escaped, AsCharacters };

TDocText DecodeDocument(std::string_view bytes, TDuplicatePairs pairs = TDuplicatePairs::Escaped);

// The bytes of `utf8` in `encoding` (after EF BB BF when `bom`). Returns false with `fault` filled
// when the encoding cannot hold a character of the text, or the text is not UTF-8. In CP932, a
// character at one of `kept`'s offsets takes that pair when it decodes to it (Utf8ToCp932Exact).
bool EncodeDocument(std::string_view utf8, TDocEncoding encoding, bool bom, std::string& bytes,
                    TUnencodable* fault = nullptr, std::span<const TKeptCode> kept = {});

}  // namespace kedrow
