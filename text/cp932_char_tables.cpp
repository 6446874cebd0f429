#include "text/cp932_char_tables.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "text/cp932_best_fit.h"
#include "text/cp932_bytes.h"
#include "text/iconv_converter.h"
#include "text/utf8_text.h"

namespace kedrow {
namespace {

// One converted character: up to three bytes (every CP932 character is in the
// Basic Multilingual Plane) and a state.
struct TEntry {
  char bytes[3];
  std::uint8_t size;  // kUnknown until asked, kUndefined when iconv refuses
};
constexpr std::uint8_t kUnknown = 0xFF;
constexpr std::uint8_t kUndefined = 0xFE;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// What iconv makes of `in` as one whole character.
TEntry Ask(TIconv& cd, std::string_view in) {
  TEntry e{{0, 0, 0}, kUndefined};
  char buf[8];
  const char* src = in.data();
  std::size_t src_left = in.size();
  char* dst = buf;
  std::size_t dst_left = sizeof buf;
  if (cd.Convert(&src, &src_left, &dst, &dst_left) != 0) return e;
  const auto n = static_cast<std::size_t>(dst - buf);
  if (n > sizeof e.bytes) return e;
  for (std::size_t i = 0; i < n; ++i) e.bytes[i] = buf[i];
  e.size = static_cast<std::uint8_t>(n);
  return e;
}

struct TTables {
  TIconv decoder{"UTF-8", "CP932"};
  TIconv encoder{"CP932", "UTF-8"};
  // Decoding: a single byte 0x80-0xFF at [b], a pair at [256 + lead * 256 + trail].
  std::unique_ptr<std::array<TEntry, 256 + 65536>> decoded;
  // Encoding: the characters U+0000-U+FFFF.
  std::unique_ptr<std::array<TEntry, 65536>> encoded;

  TTables() {
    decoded = std::make_unique<std::array<TEntry, 256 + 65536>>();
    encoded = std::make_unique<std::array<TEntry, 65536>>();
    decoded->fill(TEntry{{0, 0, 0}, kUnknown});
    encoded->fill(TEntry{{0, 0, 0}, kUnknown});
  }
};

TTables& Tables() {
  thread_local TTables tables;
  return tables;
}

}  // namespace

void AppendCp932ToUtf8(std::string& out, std::string_view cp932) {
  TTables& t = Tables();
  auto& decoded = *t.decoded;
  // The entry of one byte (trail < 0) or pair, asked of iconv the first time.
  auto decode = [&](unsigned char first, int trail) -> const TEntry& {
    const std::size_t index = trail < 0 ? first : 256 + first * 256u + static_cast<unsigned>(trail);
    TEntry& e = decoded[index];
    if (e.size == kUnknown) {
      const char in[2] = {static_cast<char>(first), static_cast<char>(trail)};
      e = Ask(t.decoder, std::string_view(in, trail < 0 ? 1 : 2));
    }
    return e;
  };

  // Every byte gives at most three bytes (a half-width katakana, or U+FFFD for a
  // byte of its own): room for that, written through a pointer, cut to size after.
  const std::size_t n = cp932.size();
  const std::size_t start = out.size();
  out.resize(start + 3 * n);
  char* dst = out.data() + start;
  auto put = [&dst](const char* bytes, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) *dst++ = bytes[k];
  };
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(cp932[i]);
    if (b < 0x80) {
      *dst++ = static_cast<char>(b);
      ++i;
      continue;
    }
    if (IsCp932LeadByte(b) && i + 1 < n) {
      const auto trail = static_cast<unsigned char>(cp932[i + 1]);
      const TEntry& e = decode(b, trail);
      const bool defined = e.size != kUndefined;
      put(defined ? e.bytes : kReplacement.data(), defined ? e.size : kReplacement.size());
      // An undefined pair is one U+FFFD; an ASCII trail byte stays a character of its
      // own, as it may be a delimiter the reader still needs.
      i += defined || trail >= 0x80 ? 2 : 1;
      continue;
    }
    const TEntry* e = IsCp932LeadByte(b) ? nullptr : &decode(b, -1);
    const bool defined = e != nullptr && e->size != kUndefined;
    put(defined ? e->bytes : kReplacement.data(), defined ? e->size : kReplacement.size());
    ++i;
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
}

void AppendUtf8ToCp932(std::string& out, std::string_view utf8, bool* lossy) {
  TTables& t = Tables();
  auto& encoded = *t.encoded;
  // No character grows: each encodes in at most as many bytes as its UTF-8 form.
  const std::size_t n = utf8.size();
  const std::size_t start = out.size();
  out.resize(start + n);
  char* dst = out.data() + start;
  bool replaced = false;
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      *dst++ = static_cast<char>(b);
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8Char(utf8, i, cp);
    if (length == 0) {
      *dst++ = '?';
      replaced = true;
      i += InvalidUtf8Length(utf8, i);
      continue;
    }
    i += length;
    cp = Cp932BestFit(cp);
    if (cp < 0x80) {
      *dst++ = static_cast<char>(cp);
      continue;
    }
    // No CP932 character lies beyond the Basic Multilingual Plane; iconv says so
    // each time for those, without a table.
    TEntry beyond;
    TEntry* e = &beyond;
    if (cp <= 0xFFFF) e = &encoded[cp];
    if (e->size == kUnknown || cp > 0xFFFF) {
      std::string in;
      AppendUtf8(in, cp);
      *e = Ask(t.encoder, in);
    }
    if (e->size == kUndefined) {
      *dst++ = '?';
      replaced = true;
    } else {
      for (std::size_t k = 0; k < e->size; ++k) *dst++ = e->bytes[k];
    }
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  if (replaced && lossy != nullptr) *lossy = true;
}

}  // namespace kedrow
