#include "text/cp932_char_tables.h"

#include <array>
#include <memory>
#include <string>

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

std::optional<std::string_view> View(const TEntry& e) {
  if (e.size == kUndefined) return std::nullopt;
  return std::string_view(e.bytes, e.size);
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

std::optional<std::string_view> Cp932CharAsUtf8(unsigned char first, int trail) {
  TTables& t = Tables();
  const std::size_t index = trail < 0 ? first : 256 + first * 256u + static_cast<unsigned>(trail);
  TEntry& e = (*t.decoded)[index];
  if (e.size == kUnknown) {
    const char in[2] = {static_cast<char>(first), static_cast<char>(trail)};
    e = Ask(t.decoder, std::string_view(in, trail < 0 ? 1 : 2));
  }
  return View(e);
}

std::optional<std::string_view> CharAsCp932(char32_t character) {
  TTables& t = Tables();
  if (character > 0xFFFF) {
    // No CP932 character lies beyond the Basic Multilingual Plane; iconv says so.
    std::string utf8;
    AppendUtf8(utf8, character);
    thread_local TEntry beyond;
    beyond = Ask(t.encoder, utf8);
    return View(beyond);
  }
  TEntry& e = (*t.encoded)[character];
  if (e.size == kUnknown) {
    std::string utf8;
    AppendUtf8(utf8, character);
    e = Ask(t.encoder, utf8);
  }
  return View(e);
}

}  // namespace kedrow
