#include "text/cp932_best_fit.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <stdexcept>

#include "text/cp932_bytes.h"
#include "text/cp932_char_tables.h"
#include "text/iconv_converter.h"
#include "text/utf8_text.h"

namespace kedrow {
namespace {

// One iconv descriptor per direction and thread.
TIconv& Cp932Decoder() {
  thread_local TIconv cd("UTF-8", "CP932");
  return cd;
}

TIconv& Cp932Encoder() {
  thread_local TIconv cd("CP932", "UTF-8");
  return cd;
}

bool IsAscii(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

// Characters that CP932 holds under another code point, mapped to the code point
// the CP932 table decodes to. Some of these iconv maps by itself; listing them
// keeps the result independent of the iconv release.
char32_t Cp932BestFit(char32_t cp) {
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

std::string Cp932ToUtf8ByIconv(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);

  // Every CP932 byte yields at most three UTF-8 bytes (a half-width katakana, or
  // U+FFFD for a byte of its own), so one buffer of thrice the size suffices.
  std::string out(cp932.size() * 3, '\0');
  char* dst = out.data();
  std::size_t dst_left = out.size();
  const char* src = cp932.data();
  std::size_t src_left = cp932.size();
  TIconv& cd = Cp932Decoder();
  while (src_left > 0) {
    const int err = cd.Convert(&src, &src_left, &dst, &dst_left);
    if (err == 0) break;
    if (err != EILSEQ && err != EINVAL) throw std::runtime_error("CP932 decoding failed");
    // An undefined byte or pair: one U+FFFD. A lead byte takes its trail byte with
    // it unless that is ASCII, which may be a delimiter the reader still needs.
    std::size_t skip = 1;
    if (src_left >= 2 && IsCp932LeadByte(static_cast<unsigned char>(src[0])) &&
        static_cast<unsigned char>(src[1]) >= 0x80) {
      skip = 2;
    }
    src += skip;
    src_left -= skip;
    for (const char c : {'\xEF', '\xBF', '\xBD'}) *dst++ = c;
    dst_left -= 3;
  }
  out.resize(out.size() - dst_left);
  return out;
}

std::string Utf8ToCp932ByIconv(std::string_view utf8, bool* lossy) {
  if (IsAscii(utf8)) return std::string(utf8);

  // Step 1: a well-formed UTF-8 text with the best fits applied and '?' for each
  // invalid subsequence, so that iconv meets only characters it may not hold.
  thread_local std::string clean;
  clean.clear();
  bool replaced = false;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      clean += static_cast<char>(b);
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t n = DecodeUtf8Char(utf8, i, cp);
    if (n == 0) {
      clean += '?';
      replaced = true;
      i += InvalidUtf8Length(utf8, i);
    } else {
      AppendUtf8(clean, Cp932BestFit(cp));
      i += n;
    }
  }

  // Step 2: encode; a character CP932 lacks becomes '?'. No character grows: each
  // encodes in at most as many bytes as its UTF-8 form.
  std::string out(clean.size(), '\0');
  char* dst = out.data();
  std::size_t dst_left = out.size();
  const char* src = clean.data();
  std::size_t src_left = clean.size();
  TIconv& cd = Cp932Encoder();
  while (src_left > 0) {
    const int err = cd.Convert(&src, &src_left, &dst, &dst_left);
    if (err == 0) break;
    if (err != EILSEQ && err != EINVAL) throw std::runtime_error("CP932 encoding failed");
    const std::size_t skip =
        std::min<std::size_t>(src_left, Utf8CharLength(static_cast<unsigned char>(*src)));
    src += skip;
    src_left -= skip;
    *dst++ = '?';
    --dst_left;
    replaced = true;
  }
  out.resize(out.size() - dst_left);
  if (replaced && lossy != nullptr) *lossy = true;
  return out;
}

}  // namespace kedrow
