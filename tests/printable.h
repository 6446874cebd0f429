// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes as a test's name or message shows them: printable ASCII and well-formed UTF-8 as they
// are, every other byte as \xHH, so that a table row reads the same on every build and in every
// terminal.
#pragma once

#include <string>
#include <string_view>

#include "text/utf8_text.h"

namespace kedrow::test {

inline std::string Printable(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    char32_t c;
    const std::size_t n = b >= 0x80 ? DecodeUtf8Char(bytes, i, c) : 0;
    if (n > 0) {
      out.append(bytes.substr(i, n));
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

}  // namespace kedrow::test
