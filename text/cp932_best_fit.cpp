// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cp932_best_fit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/cp932_bytes.h"
#include "text/cp932_table.h"
#include "text/utf8_text.h"

namespace kedrow {
namespace {

bool IsAscii(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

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

void AppendCp932ToUtf8(std::string& out, std::string_view cp932) {
  if (IsAscii(cp932)) {
    out += cp932;
    return;
  }

  const TCp932Table& t = Cp932Table();
  out.reserve(out.size() + cp932.size() + cp932.size() / 2);
  for (std::size_t i = 0; i < cp932.size();) {
    const TCp932Char c = ReadCp932Char(t, cp932, i);
    if (c.character != kNoChar) {
      AppendUtf8(out, c.character);
      i += c.length;
      continue;
    }
    // An undefined byte or pair: one U+FFFD. A lead byte takes the byte after it along unless
    // that is ASCII, which may be a delimiter the reader still needs.
    AppendUtf8(out, 0xFFFD);
    const bool lead = IsCp932LeadByte(static_cast<unsigned char>(cp932[i]));
    i += lead && i + 1 < cp932.size() && static_cast<unsigned char>(cp932[i + 1]) >= 0x80 ? 2 : 1;
  }
}

void AppendUtf8ToCp932(std::string& out, std::string_view utf8, bool* lossy) {
  if (IsAscii(utf8)) {
    out += utf8;
    return;
  }

  const std::vector<std::uint16_t>& encoding = Cp932Encoding();
  out.reserve(out.size() + utf8.size());  // no character grows: each takes at most its UTF-8 length
  bool replaced = false;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {  // the table maps ASCII to itself
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Each maximal invalid subsequence, and each character CP932 cannot hold even by its best
    // fit, becomes one '?'.
    char32_t c = 0;
    const std::size_t n = DecodeUtf8Char(utf8, i, c);
    // Tag characters only qualify the character before them (as in a flag emoji); the table
    // drops them, and so does this encoder.
    if (n != 0 && c >= 0xE0000 && c <= 0xE007F) {
      i += n;
      continue;
    }
    const char32_t fit = n == 0 ? kNoChar : BestFit(c);
    const std::uint16_t e = fit < 0x10000 ? encoding[fit] : kNoBytes;
    if (e == kNoBytes) {
      out += '?';
      replaced = true;
    } else {
      AppendCp932(out, e);
    }
    i += n == 0 ? InvalidUtf8Length(utf8, i) : n;
  }
  if (replaced && lossy != nullptr) *lossy = true;
}

}  // namespace kedrow
