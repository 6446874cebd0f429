// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/utf8_text.h"

#include <bit>

namespace kedrow {

namespace {

// The character at `at` by Unicode's Table 3-7 of well-formed byte sequences: its length, or the
// negated length of its maximal invalid subpart.
int DecodeAt(std::string_view utf8, std::size_t at, char32_t& character) {
  const auto b0 = static_cast<unsigned char>(utf8[at]);
  if (b0 < 0x80) {
    character = b0;
    return 1;
  }
  int length;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;  // a stray continuation byte, 0xC0, 0xC1 or 0xF5-0xFF
  }
  char32_t c = b0 & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (at + static_cast<std::size_t>(i) >= utf8.size()) return -i;
    const auto b = static_cast<unsigned char>(utf8[at + static_cast<std::size_t>(i)]);
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return -i;
    c = (c << 6) | (b & 0x3F);
  }
  character = c;
  return length;
}

}  // namespace

std::size_t DecodeUtf8Char(std::string_view utf8, std::size_t at, char32_t& character) {
  const int length = DecodeAt(utf8, at, character);
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

std::size_t InvalidUtf8Length(std::string_view utf8, std::size_t at) {
  char32_t ignored;
  const int length = DecodeAt(utf8, at, ignored);
  return length < 0 ? static_cast<std::size_t>(-length) : 0;
}

std::size_t Utf8CharLength(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  char32_t c;
  while (i < bytes.size()) {
    // ASCII runs are most of a document: skip them without decoding.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = DecodeUtf8Char(bytes, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::size_t Utf16Length(std::string_view utf8) {
  // Every byte but a continuation byte starts a character; a four-byte one needs two units.
  // Eight bytes at a time: the editor counts whole replacements of many megabytes.
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t units = 0;
  std::size_t i = 0;
  for (; utf8.size() - i >= 8; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, utf8.data() + i, sizeof w);
    // In each byte's top bit: 10xxxxxx (a continuation byte), and 1111xxxx.
    const std::uint64_t continuation = w & ~(w << 1) & kHighBits;
    const std::uint64_t four_byte_lead = w & (w << 1) & (w << 2) & (w << 3) & kHighBits;
    units += 8 - static_cast<std::size_t>(std::popcount(continuation)) +
             static_cast<std::size_t>(std::popcount(four_byte_lead));
  }
  for (; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    units += (b & 0xC0) != 0x80;
    units += b >= 0xF0;
  }
  return units;
}

std::size_t Utf8PrefixWithinUnits(std::string_view utf8, std::size_t units) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t length = Utf8CharLength(static_cast<unsigned char>(utf8[i]));
    const std::size_t need = length == 4 ? 2 : 1;
    if (need > units || length > utf8.size() - i) break;
    units -= need;
    i += length;
  }
  return i;
}

}  // namespace kedrow
