// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_text.h"

#include "text/utf8_text.h"

namespace kedrow::cli {
namespace {

// Each byte becomes four characters: 0x9B gives \x9B, from its high half 9 and its low half B.
void AppendEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    // Plain char may be signed; without the cast 0x9B would be negative and index before the start
    // of kHex.
    const auto b = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
}

}  // namespace

namespace {

// Appends `text` escaped, as far as `max_chars` characters; returns where it stopped.
std::size_t AppendForTerminal(std::string& out, std::string_view text, std::size_t max_chars) {
  // `chars` counts characters for the limit while `i` counts bytes. An escaped character counts
  // once, however long its escape is.
  std::size_t chars = 0;
  std::size_t i = 0;
  for (; i < text.size() && chars < max_chars; ++chars) {
    char32_t c = 0;
    const std::size_t n = DecodeUtf8Char(text, i, c);
    if (n == 0) {
      const std::size_t bad = InvalidUtf8Length(text, i);
      // At least one byte is consumed, so the loop moves on even when InvalidUtf8Length gives 0.
      AppendEscaped(out, text.substr(i, bad > 0 ? bad : 1));
      i += bad > 0 ? bad : 1;
      continue;
    }
    // The test is on the decoded character, so C2 9B (U+009B) is caught and both of its bytes are
    // escaped.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      AppendEscaped(out, text.substr(i, n));
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return i;
}

}  // namespace

std::string QuotedForTerminal(std::string_view text, std::size_t max_chars) {
  std::string out = "'";
  const std::size_t end = AppendForTerminal(out, text, max_chars);
  out += '\'';
  // With a limit of 3, "abcdef" stops at byte 3 of 6 and gets the dots; "abc" ends at 3 of 3 and
  // does not.
  if (end < text.size()) out += "...";
  return out;
}

std::string EscapedForTerminal(std::string_view text) {
  std::string out;
  // A character takes at least one byte, so a limit of text.size() never cuts.
  AppendForTerminal(out, text, text.size());
  return out;
}

}  // namespace kedrow::cli
