// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes as a test's message or name shows them, the same on every build: printable ASCII as it
// is, every other byte as \xHH; a message keeps well-formed UTF-8 as it is, a name (ctest's
// list, a log read in any locale) writes its characters as \u{XXXX}.
#pragma once

#include <string>
#include <string_view>

#include "text/utf8_text.h"

namespace kedrow::test {

enum class TPrintableFor { Message, Name };

// ‹1２\x81› -> ‹1２\x81› for a message, ‹1\u{FF12}\x81› for a name.
inline std::string Printable(std::string_view bytes, TPrintableFor use = TPrintableFor::Message) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    char32_t c;
    const std::size_t n = b >= 0x80 ? DecodeUtf8Char(bytes, i, c) : 0;
    if (n > 0 && use == TPrintableFor::Message) {
      out.append(bytes.substr(i, n));
      i += n;
      continue;
    }
    if (n > 0) {
      out += "\\u{";
      for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
        out += kHex[(c >> shift) & 0xF];
      out += '}';
      i += n;
      continue;
    }
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += static_cast<char>(b);
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
    ++i;
  }
  return out;
}

// Printable(bytes, TPrintableFor::Name): a table row's name in ctest's list.
inline std::string PrintableName(std::string_view bytes) {
  return Printable(bytes, TPrintableFor::Name);
}

}  // namespace kedrow::test
