// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/document_codec.h"

#include <algorithm>

#include "lines/line_breaks.h"
#include "text/utf8_text.h"

namespace kedrow {
namespace {

// Decoding picks the encoding from the bytes alone and records it with the mark and the kept
// pairs; encoding needs those values back to rebuild the same bytes. CP932 goes through the exact
// converters, while UTF-8 is copied once checked.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool HasNonAscii(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

TDocText DecodeDocument(std::string_view bytes, TDuplicatePairs pairs) {
  TDocText doc;
  // Searching the raw bytes works before the encoding is known: neither CR nor LF occurs inside a
  // multi-byte character of CP932 or UTF-8.
  doc.line_break = LineBreakKind(FirstLineBreak(bytes));
  if (HasNonAscii(bytes) && IsValidUtf8(bytes)) {
    doc.encoding = TDocEncoding::Utf8;
    doc.bom = bytes.substr(0, kBom.size()) == kBom;
    doc.utf8.assign(bytes.substr(doc.bom ? kBom.size() : 0));
  } else {
    doc.encoding = TDocEncoding::Cp932;
    doc.utf8 = pairs == TDuplicatePairs::AsCharacters
                   ? Cp932ToUtf8Kept(bytes, doc.kept, &doc.escaped)
                   : Cp932ToUtf8Exact(bytes, &doc.escaped);
  }
  return doc;
}

bool EncodeDocument(std::string_view utf8, TDocEncoding encoding, bool bom, std::string& bytes,
                    TUnencodable* fault, std::span<const TKeptCode> kept) {
  // `bom` has no effect in CP932.
  if (encoding == TDocEncoding::Cp932) return Utf8ToCp932Exact(utf8, bytes, fault, kept);

  bytes.clear();
  TUnencodable first;
  // The editor's text is UTF-8 already; still, never write out bytes that would not read back.
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c;
    const std::size_t length =
        static_cast<unsigned char>(utf8[i]) < 0x80 ? 1 : DecodeUtf8Char(utf8, i, c);
    // Every bad byte counts, but only the first sets the offset; stepping one byte finds the next:
    // "a\xFF\xFF" gives count 2, offset 1.
    if (length == 0 && first.count++ == 0) first.character = 0xFFFD, first.offset = i;
    i += length == 0 ? 1 : length;
  }
  if (fault) *fault = first;
  // `bytes` is already cleared, so a refused text leaves it empty.
  if (first.count != 0) return false;
  bytes.reserve((bom ? kBom.size() : 0) + utf8.size());
  if (bom) bytes.assign(kBom);
  bytes.append(utf8);
  return true;
}

}  // namespace kedrow
