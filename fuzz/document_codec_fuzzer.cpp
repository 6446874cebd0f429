// SPDX-License-Identifier: GPL-3.0-or-later
// A document's bytes decoded for the editor and encoded back.
//
// Every byte string is a document the loader accepts, so every one must come back
// byte for byte from the text it decodes to, and that text must be UTF-8. The same
// bytes taken as the editor's UTF-8 text must encode either completely or not at
// all, and what CP932 takes must decode and encode to itself again. Decoded for the
// window, with the pairs CP932 holds twice kept beside the text, the bytes come back too,
// and no list of kept pairs, however wrong for the text, ever changes a character.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/document_codec.h"
#include "fuzz/fuzz_check.h"
#include "lines/line_breaks.h"
#include "text/cp932_exact.h"

namespace {

using kedrow::fuzz::Check;
using kedrow::fuzz::IsUtf8;

std::size_t LineBreaks(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Bytes from disk: decode, then encode as read.
  const kedrow::TDocText doc = kedrow::DecodeDocument(bytes);
  Check(IsUtf8(doc.utf8), "DecodeDocument: the editor's text is UTF-8");
  Check(
      doc.bom == (doc.encoding == kedrow::TDocEncoding::Utf8 && bytes.starts_with("\xEF\xBB\xBF")),
      "DecodeDocument: a byte order mark only for UTF-8 that has one");
  std::string encoded;
  kedrow::TUnencodable fault;
  Check(
      kedrow::EncodeDocument(doc.utf8, doc.encoding, doc.bom, encoded, &fault) && fault.count == 0,
      "EncodeDocument: a decoded text always encodes");
  Check(encoded == bytes, "EncodeDocument: decode then encode gives back the same bytes");
  const kedrow::TDocText again = kedrow::DecodeDocument(bytes);
  Check(again.utf8 == doc.utf8 && again.encoding == doc.encoding &&
            again.line_break == doc.line_break && again.escaped == doc.escaped,
        "DecodeDocument: same result on a second call");

  // Decoded as the window shows it: the same bytes back with the kept pairs, and the same text
  // with pairs that do not belong to it.
  const kedrow::TDocText shown =
      kedrow::DecodeDocument(bytes, kedrow::TDuplicatePairs::AsCharacters);
  Check(IsUtf8(shown.utf8), "AsCharacters: the editor's text is UTF-8");
  Check(shown.escaped <= doc.escaped && shown.escaped + shown.kept.size() == doc.escaped,
        "AsCharacters: each pair kept is one escape fewer");
  Check(
      kedrow::EncodeDocument(shown.utf8, shown.encoding, shown.bom, encoded, &fault, shown.kept) &&
          encoded == bytes,
      "AsCharacters: decode then encode with the kept pairs gives back the same bytes");
  if (shown.encoding == kedrow::TDocEncoding::Cp932) {
    std::vector<kedrow::TKeptCode> wrong;
    for (std::size_t i = 0; i + 3 <= size; i += 3)
      wrong.push_back({static_cast<std::size_t>(data[i]) % (shown.utf8.size() + 2),
                       static_cast<std::uint16_t>(data[i + 1] << 8 | data[i + 2])});
    std::string mixed;
    Check(kedrow::Utf8ToCp932Exact(shown.utf8, mixed, nullptr, wrong),
          "Utf8ToCp932Exact: any kept pairs still encode the text");
    std::vector<kedrow::TKeptCode> again_kept;
    Check(kedrow::Cp932ToUtf8Kept(mixed, again_kept) == shown.utf8,
          "Utf8ToCp932Exact: kept pairs never change a character");
  }

  // Lines are counted alike in the bytes and in the text.
  Check(kedrow::LineOfOffset(doc.utf8, doc.utf8.size()) == LineBreaks(doc.utf8) + 1,
        "LineOfOffset: the end of the text lies on its last line");
  Check(LineBreaks(doc.utf8) == LineBreaks(bytes), "DecodeDocument: line breaks pass through");

  // The same bytes as a text typed into the editor, saved as CP932.
  std::string cp932;
  kedrow::TUnencodable cp932_fault;
  const bool held = kedrow::Utf8ToCp932Exact(bytes, cp932, &cp932_fault);
  Check(held == (cp932_fault.count == 0), "Utf8ToCp932Exact: a fault exactly when it fails");
  if (held) {
    Check(IsUtf8(bytes), "Utf8ToCp932Exact: only UTF-8 encodes");
    Check(cp932.size() <= bytes.size(), "Utf8ToCp932Exact: never longer than the text");
    std::string twice;
    Check(kedrow::Utf8ToCp932Exact(kedrow::Cp932ToUtf8Exact(cp932), twice) && twice == cp932,
          "Utf8ToCp932Exact: what it writes decodes and encodes to itself");
  } else {
    Check(cp932_fault.offset < bytes.size(), "Utf8ToCp932Exact: the fault lies in the text");
  }
  return 0;
}
