#include "text/cp932_best_fit.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <stdexcept>

#include "text/utf8_text.h"

namespace kedrow {
namespace {

// One iconv descriptor per direction and thread: opening one costs far more than
// converting a short line, and a descriptor must not be shared between threads.
class TIconv {
 public:
  TIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~TIconv() { iconv_close(cd_); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  // Converts as much of [*in, *in + *in_left) as it can into [*out, *out + *out_left)
  // and returns errno of the stop (0 when all input was consumed).
  int Convert(const char** in, std::size_t* in_left, char** out, std::size_t* out_left) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    char* src = const_cast<char*>(*in);              // iconv's signature; it does not write
    const std::size_t r = iconv(cd_, &src, in_left, out, out_left);
    *in = src;
    return r == static_cast<std::size_t>(-1) ? errno : 0;
  }

 private:
  iconv_t cd_;
};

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

// Characters that CP932 holds under another code point, mapped to the code point
// the CP932 table decodes to. Some of these iconv maps by itself; listing them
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

// Length of the well-formed UTF-8 character at s[0] (Unicode Table 3-7), or the
// negated length of its maximal invalid subpart, which becomes one '?'.
int Utf8Sequence(std::string_view s, char32_t* cp) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  int len;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;  // a stray continuation byte, 0xC0, 0xC1 or 0xF5-0xFF
  }
  char32_t value = b0 & (0x7F >> len);
  for (int i = 1; i < len; ++i) {
    if (static_cast<std::size_t>(i) >= s.size()) return -i;
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return -i;
    value = (value << 6) | (b & 0x3F);
  }
  *cp = value;
  return len;
}

int Utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

bool IsCp932Lead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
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
    if (src_left >= 2 && IsCp932Lead(static_cast<unsigned char>(src[0])) &&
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

std::string Utf8ToCp932(std::string_view utf8, bool* lossy) {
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
    const int n = Utf8Sequence(utf8.substr(i), &cp);
    if (n < 0) {
      clean += '?';
      replaced = true;
      i += static_cast<std::size_t>(-n);
    } else {
      AppendUtf8(clean, BestFit(cp));
      i += static_cast<std::size_t>(n);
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
        std::min<std::size_t>(src_left, Utf8Length(static_cast<unsigned char>(*src)));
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
