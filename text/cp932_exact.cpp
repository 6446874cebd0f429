#include "text/cp932_exact.h"

#include <array>
#include <cstdint>
#include <vector>

#include "text/cp932_bytes.h"
#include "text/iconv_converter.h"
#include "text/utf8_text.h"

namespace kedrow {
namespace {

constexpr char32_t kNone = 0xFFFFFFFF;
constexpr std::uint16_t kNoBytes = 0xFFFF;  // never a CP932 pair: FF is no trail byte
constexpr char32_t kEscapeBase = 0xF0000;

// The glibc table, asked once per byte, pair and BMP character; about 90,000 small
// conversions, a few milliseconds at the first use.
struct TTables {
  std::array<char32_t, 256> single;   // a byte that is a character of its own -> it; else kNone
  std::vector<char32_t> pair;         // lead << 8 | trail -> its character when that encodes
                                      // back to the same pair; else kNone
  std::vector<std::uint16_t> encode;  // BMP character -> byte (< 0x100) or pair; else kNoBytes
};

// Converts a whole input, or returns false.
bool ConvertWhole(TIconv& cd, const char* in, std::size_t in_length, char* out,
                  std::size_t out_capacity, std::size_t& out_length) {
  char* dst = out;
  std::size_t dst_left = out_capacity;
  if (cd.Convert(&in, &in_length, &dst, &dst_left) != 0 || in_length != 0) return false;
  out_length = out_capacity - dst_left;
  return true;
}

TTables BuildTables() {
  TTables t;
  t.single.fill(kNone);
  t.pair.assign(0x10000, kNone);
  t.encode.assign(0x10000, kNoBytes);
  // glibc's wchar_t is UCS-4 in the machine's byte order.
  TIconv decoder("WCHAR_T", "CP932");
  TIconv encoder("CP932", "WCHAR_T");

  const auto decode = [&](const unsigned char* bytes, std::size_t n) -> char32_t {
    wchar_t out[2];
    std::size_t length;
    if (!ConvertWhole(decoder, reinterpret_cast<const char*>(bytes), n,
                      reinterpret_cast<char*>(out), sizeof out, length) ||
        length != sizeof(wchar_t))
      return kNone;
    return static_cast<char32_t>(out[0]);
  };
  const auto encode = [&](char32_t c) -> std::uint32_t {  // 0x100 + byte, or the pair, or 0
    const wchar_t in = static_cast<wchar_t>(c);
    unsigned char out[4];
    std::size_t length;
    if (!ConvertWhole(encoder, reinterpret_cast<const char*>(&in), sizeof in,
                      reinterpret_cast<char*>(out), sizeof out, length))
      return 0;
    if (length == 1) return 0x100 + out[0];
    if (length == 2) return static_cast<std::uint32_t>(out[0]) << 8 | out[1];
    return 0;
  };

  for (unsigned b = 0; b < 0x100; ++b) {
    if (IsCp932LeadByte(b)) continue;
    const unsigned char byte = static_cast<unsigned char>(b);
    const char32_t c = decode(&byte, 1);
    if (c != kNone && c < 0x10000 && encode(c) == 0x100 + b) {
      t.single[b] = c;
      t.encode[c] = static_cast<std::uint16_t>(b);
    }
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(lead)) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsCp932TrailByte(trail)) continue;
      const unsigned char bytes[2] = {static_cast<unsigned char>(lead),
                                      static_cast<unsigned char>(trail)};
      const char32_t c = decode(bytes, 2);
      const std::uint32_t code = lead << 8 | trail;
      if (c != kNone && c < 0x10000 && encode(c) == code) {
        t.pair[code] = c;
        t.encode[c] = static_cast<std::uint16_t>(code);
      }
    }
  }
  // The one-way mappings of the table: characters it encodes but never decodes to.
  for (char32_t c = 0x80; c < 0x10000; ++c) {
    if (t.encode[c] != kNoBytes || (c >= 0xD800 && c <= 0xDFFF)) continue;
    const std::uint32_t e = encode(c);
    if (e != 0) t.encode[c] = static_cast<std::uint16_t>(e >= 0x100 && e < 0x200 ? e - 0x100 : e);
  }
  return t;
}

const TTables& Tables() {
  static const TTables tables = BuildTables();
  return tables;
}

// The bytes a plane 15 character stands for, when Cp932ToUtf8Exact can make it.
bool EscapedBytes(const TTables& t, char32_t c, std::string& out) {
  if (c < kEscapeBase || c > kEscapeBase + 0xFFFF) return false;
  const std::uint32_t v = c - kEscapeBase;
  if (v < 0x100) {
    if (v < 0x80 || t.single[v] != kNone) return false;
    out += static_cast<char>(v);
    return true;
  }
  if (!IsCp932LeadByte(v >> 8) || !IsCp932TrailByte(v & 0xFF) || t.pair[v] != kNone) return false;
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xFF);
  return true;
}

}  // namespace

std::string Cp932ToUtf8Exact(std::string_view cp932, std::size_t* escaped) {
  const TTables& t = Tables();
  std::string out;
  out.reserve(cp932.size() + cp932.size() / 2);
  std::size_t escapes = 0;
  const std::size_t n = cp932.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned b = static_cast<unsigned char>(cp932[i]);
    if (b < 0x80) {  // the table maps ASCII to itself
      out += static_cast<char>(b);
      ++i;
    } else if (IsCp932LeadByte(b)) {
      if (i + 1 < n && IsCp932TrailByte(static_cast<unsigned char>(cp932[i + 1]))) {
        const unsigned code = b << 8 | static_cast<unsigned char>(cp932[i + 1]);
        const char32_t c = t.pair[code];
        if (c == kNone) ++escapes;
        AppendUtf8(out, c != kNone ? c : kEscapeBase + code);
        i += 2;
      } else {
        ++escapes;
        AppendUtf8(out, kEscapeBase + b);
        ++i;
      }
    } else {
      const char32_t c = t.single[b];
      if (c == kNone) ++escapes;
      AppendUtf8(out, c != kNone ? c : kEscapeBase + b);
      ++i;
    }
  }
  if (escaped) *escaped = escapes;
  return out;
}

bool Utf8ToCp932Exact(std::string_view utf8, std::string& cp932, TUnencodable* fault) {
  const TTables& t = Tables();
  cp932.clear();
  cp932.reserve(utf8.size());
  TUnencodable first;
  const auto fail = [&](char32_t c, std::size_t at) {
    if (first.count++ == 0) first.character = c, first.offset = at;
  };
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      cp932 += static_cast<char>(b);
      ++i;
      continue;
    }
    char32_t c;
    const std::size_t length = DecodeUtf8Char(utf8, i, c);
    if (length == 0) {
      fail(0xFFFD, i);
      ++i;
      continue;
    }
    if (c < 0x10000) {
      const std::uint16_t e = t.encode[c];
      if (e == kNoBytes) {
        fail(c, i);
      } else if (e < 0x100) {
        cp932 += static_cast<char>(e);
      } else {
        cp932 += static_cast<char>(e >> 8);
        cp932 += static_cast<char>(e & 0xFF);
      }
    } else if (!EscapedBytes(t, c, cp932)) {
      fail(c, i);
    }
    i += length;
  }
  if (fault) *fault = first;
  return first.count == 0;
}

}  // namespace kedrow
