// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cp932_best_fit.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/cp932_bytes.h"
#include "text/cp932_table.h"
#include "text/utf8_text.h"

namespace kedrow {
namespace {

// Characters that CP932 holds under another code point, mapped to the code point
// the CP932 table decodes to. Some of these the table maps by itself; listing them
// keeps the result independent of the iconv release.
char32_t BestFit(char32_t cp) {
  switch (cp) {
    case 0x00A0:
      return 0x0020;  // no-break space -> space
    case 0x00A2:
      return 0xFFE0;  // cent sign -> full-width cent sign
    case 0x00A3:
      return 0xFFE1;  // pound sign -> full-width pound sign
    case 0x00A5:
      return 0x005C;  // yen sign -> 0x5C, the yen of Japanese fonts
    case 0x00A6:
      return 0xFFE4;  // broken bar -> full-width broken bar
    case 0x00AC:
      return 0xFFE2;  // not sign -> full-width not sign
    case 0x00B5:
      return 0x03BC;  // micro sign -> Greek small mu, as in "μm"
    case 0x00C5:
      return 0x212B;  // A with ring above -> angstrom sign, as in "Å"
    case 0x2014:
      return 0x2015;  // em dash -> horizontal bar
    case 0x2016:
      return 0x2225;  // double vertical line -> parallel to
    case 0x203E:
      return 0x007E;  // overline -> 0x7E
    case 0x2212:
      return 0xFF0D;  // minus sign -> full-width hyphen-minus
    case 0x301C:
      return 0xFF5E;  // wave dash -> full-width tilde
    default:
      return cp;
  }
}

// The replacement character U+FFFD, packed as TCp932Table keeps UTF-8 forms.
constexpr std::uint32_t kReplacementForm = 3u << 24 | 0xBDBFEF;

// Encodes `utf8` over its own bytes (`out` is utf8.data()): no character grows, so the
// writing never overtakes the reading. Returns the end of what it wrote. Each maximal invalid
// subsequence, and each character CP932 cannot hold even by its best fit, becomes one '?' and sets
// `replaced`.
char* EncodeUtf8AsCp932(std::string_view utf8, char* out, bool& replaced) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned b = s[i];
    if (b < 0x80) {  // the table maps ASCII to itself
      *out++ = static_cast<char>(b);
      ++i;
      continue;
    }
    // Two- and three-byte characters, all of the BMP, inline; the rest by the strict decoder.
    char32_t c;
    std::size_t length;
    if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
      c = (b & 0x1F) << 6 | (s[i + 1] & 0x3F);
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF && i + 2 < n && s[i + 1] >= (b == 0xE0 ? 0xA0 : 0x80) &&
               s[i + 1] <= (b == 0xED ? 0x9F : 0xBF) && (s[i + 2] & 0xC0) == 0x80) {
      c = (b & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
      length = 3;
    } else {
      length = DecodeUtf8Char(utf8, i, c);
      if (length == 0) {
        // Measured before the '?' goes in: in place, it may land on these very bytes.
        const std::size_t invalid = InvalidUtf8Length(utf8, i);
        *out++ = '?';
        replaced = true;
        i += invalid;
        continue;
      }
      // Tag characters only qualify the character before them (as in a flag emoji); the
      // table drops them, and so does this encoder.
      if (c >= 0xE0000 && c <= 0xE007F) {
        i += length;
        continue;
      }
    }
    // Every best fit lies in one of these two ranges.
    if (c <= 0xFF || (c >= 0x2014 && c <= 0x301C)) c = BestFit(c);
    const std::uint16_t e = Cp932Encode(c);
    if (e == kNoBytes) {
      *out++ = '?';
      replaced = true;
    } else if (e < 0x100) {
      *out++ = static_cast<char>(e);
    } else {
      *out++ = static_cast<char>(e >> 8);
      *out++ = static_cast<char>(e & 0xFF);
    }
    i += length;
  }
  return out;
}

// Writes the UTF-8 form of CP932 bytes at `p`, which has room for 3 * size + 1 bytes (every byte
// becomes at most three, and each form is stored as four: one byte of slack), and returns the
// end.
char* WriteCp932AsUtf8(char* p, std::string_view cp932) {
  const TCp932Table& table = kCp932Table;
  const auto* s = reinterpret_cast<const unsigned char*>(cp932.data());
  const unsigned char* const end = s + cp932.size();
  while (s < end) {
    // ASCII goes over a word at a time while eight bytes are left: all eight are stored and
    // as many count as come before the first byte of 0x80 or more. The room allows it: with
    // eight bytes to go, at least 25 bytes of it are left.
    if (end - s >= 8) {
      std::uint64_t word;
      std::memcpy(&word, s, sizeof word);
      const std::uint64_t high = word & 0x8080808080808080u;
      const std::size_t run = high == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(high)) / 8;
      // Byte stores, which the compiler joins into one: a memcpy to `p` would be a checked
      // call under _FORTIFY_SOURCE=3 wherever the room is a buffer of known size.
      for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(word >> (8 * i));
      p += run;
      s += run;
      if (run == 8) continue;
    }
    const unsigned b = *s;
    if (b < 0x80) {
      *p++ = static_cast<char>(b);
      ++s;
      continue;
    }
    const bool lead = IsCp932LeadByte(static_cast<unsigned char>(b));
    std::uint32_t form;
    std::size_t length = 1;
    if (lead && s + 1 < end && IsCp932TrailByte(s[1])) {
      form = table.pair_utf8[static_cast<std::size_t>(table.row[b]) << 8 | s[1]];
      length = 2;
    } else {
      form = table.single_utf8[b];
    }
    if (form == 0) {
      // An undefined byte or pair: one U+FFFD. A lead byte takes the byte after it along
      // unless that is ASCII, which may be a delimiter the reader still needs.
      form = kReplacementForm;
      length = lead && s + 1 < end && s[1] >= 0x80 ? 2 : 1;
    }
    // Three byte stores, not a memcpy of the form: under _FORTIFY_SOURCE=3 that is a call that
    // checks its size wherever the room is a buffer of known size.
    p[0] = static_cast<char>(form);
    p[1] = static_cast<char>(form >> 8);
    p[2] = static_cast<char>(form >> 16);
    p += form >> 24;
    s += length;
  }
  return p;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  AppendCp932ToUtf8(out, cp932);
  return out;
}

std::string Utf8ToCp932(std::string_view utf8, bool* lossy) {
  std::string out;
  AppendUtf8ToCp932(out, utf8, lossy);
  return out;
}

std::string DecimalSeparatorCp932(std::string_view utf8) {
  bool lossy = false;
  std::string separator = Utf8ToCp932(utf8, &lossy);
  if (separator.empty() || lossy) return ".";
  return separator;
}

void AppendCp932ToUtf8(std::string& out, std::string_view cp932) {
  if (IsAscii(cp932)) {
    out += cp932;
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + 3 * cp932.size() + 1);
  char* const end = WriteCp932AsUtf8(out.data() + start, cp932);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::size_t Utf8ToCp932InPlace(char* text, std::size_t size, bool* lossy) {
  const std::string_view utf8(text, size);
  if (IsAscii(utf8)) return size;
  bool replaced = false;
  const char* const end = EncodeUtf8AsCp932(utf8, text, replaced);
  if (replaced && lossy != nullptr) *lossy = true;
  return static_cast<std::size_t>(end - text);
}

void AppendUtf8ToCp932(std::string& out, std::string_view utf8, bool* lossy) {
  const std::size_t start = out.size();
  out += utf8;
  out.resize(start + Utf8ToCp932InPlace(out.data() + start, utf8.size(), lossy));
}

bool Cp932TailToUtf8(std::string& text, std::size_t from, std::string& scratch) {
  if (IsAscii(std::string_view(text).substr(from))) return true;
  NonAsciiCp932TailToUtf8(text, from, scratch);
  return false;
}

void NonAsciiCp932TailToUtf8(std::string& text, std::size_t from, std::string& scratch) {
  const std::string_view tail = std::string_view(text).substr(from);
  // A result, short as they are, crosses through a buffer on the stack: no copy into
  // `scratch` first and no zeroed room in `text`.
  constexpr std::size_t kShort = 128;
  if (tail.size() <= kShort) {
    char buf[3 * kShort + 1];
    const char* const end = WriteCp932AsUtf8(buf, tail);
    text.resize(from);
    text.append(buf, static_cast<std::size_t>(end - buf));
    return;
  }
  scratch.assign(tail);
  text.resize(from);
  AppendCp932ToUtf8(text, scratch);
}

}  // namespace kedrow
