// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cp932_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/cp932_bytes.h"
#include "text/iconv_converter.h"

namespace kedrow {
namespace {

// Converts a whole input, or returns false.
bool ConvertWhole(TIconv& cd, const char* in, std::size_t in_length, char* out,
                  std::size_t out_capacity, std::size_t& out_length) {
  char* dst = out;
  std::size_t dst_left = out_capacity;
  if (cd.Convert(&in, &in_length, &dst, &dst_left) != 0 || in_length != 0) return false;
  out_length = out_capacity - dst_left;
  return true;
}

// 0x100 + byte, or lead << 8 | trail, or 0 when the table cannot encode the character.
std::uint32_t EncodeOne(TIconv& encoder, char32_t c) {
  const wchar_t in = static_cast<wchar_t>(c);
  unsigned char out[4];
  std::size_t length;
  if (!ConvertWhole(encoder, reinterpret_cast<const char*>(&in), sizeof in,
                    reinterpret_cast<char*>(out), sizeof out, length))
    return 0;
  if (length == 1) return 0x100 + out[0];
  if (length == 2) return static_cast<std::uint32_t>(out[0]) << 8 | out[1];
  return 0;
}

// EncodeOne of each character, in one conversion instead of tens of thousands: each character
// goes in followed by U+0001, whose byte 01 is part of no CP932 character, and one the table
// cannot hold is left out (//IGNORE), so the bytes before each 01 are the encoding of one
// character (`chars` must not hold U+0001). Should the output not split that way, each
// character is asked on its own.
std::vector<std::uint32_t> EncodeEach(TIconv& encoder, const std::vector<char32_t>& chars) {
  std::vector<wchar_t> in;
  in.reserve(chars.size() * 2);
  for (const char32_t c : chars) in.insert(in.end(), {static_cast<wchar_t>(c), L'\x01'});
  std::string out(chars.size() * 3, '\0');  // at most a pair and the 01 each
  const char* src = reinterpret_cast<const char*>(in.data());
  std::size_t src_left = in.size() * sizeof(wchar_t);
  char* dst = out.data();
  std::size_t dst_left = out.size();
  TIconv ignoring("CP932//IGNORE", "WCHAR_T");
  // glibc reports the characters it left out by EILSEQ, possibly before the end: go on.
  while (src_left > 0) {
    const std::size_t before = src_left;
    if (ignoring.Convert(&src, &src_left, &dst, &dst_left) == 0 || src_left == before) break;
  }
  out.resize(out.size() - dst_left);

  std::vector<std::uint32_t> codes;
  codes.reserve(chars.size());
  std::size_t start = 0;
  for (std::size_t i = 0; src_left == 0 && i < out.size(); ++i) {
    if (out[i] != '\x01') continue;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(out[start + k]); };
    const std::size_t length = i - start;
    codes.push_back(length == 1   ? 0x100 + byte(0)
                    : length == 2 ? static_cast<std::uint32_t>(byte(0)) << 8 | byte(1)
                                  : 0);
    start = i + 1;
  }
  if (codes.size() != chars.size()) {
    codes.clear();
    for (const char32_t c : chars) codes.push_back(EncodeOne(encoder, c));
  }
  return codes;
}

// The character `n` bytes decode to, or kNoChar.
char32_t DecodeOne(TIconv& decoder, const unsigned char* bytes, std::size_t n) {
  wchar_t out[2];
  std::size_t length;
  if (!ConvertWhole(decoder, reinterpret_cast<const char*>(bytes), n, reinterpret_cast<char*>(out),
                    sizeof out, length) ||
      length != sizeof(wchar_t))
    return kNoChar;
  return static_cast<char32_t>(out[0]);
}

// DecodeOne of each pair (lead << 8 | trail), in one conversion: each pair goes in followed by
// the byte 01, which decodes to U+0001 and is part of no pair, and a pair the table does not map
// is left out (//IGNORE). Asked again on its own: a pair whose result is what its trail byte
// gives alone (its lead may have been left out by itself), and every pair when the output does
// not split into one piece per pair.
std::vector<char32_t> DecodePairs(TIconv& decoder, const std::vector<std::uint32_t>& pairs,
                                  const std::array<char32_t, 256>& single) {
  std::string in;
  in.reserve(pairs.size() * 3);
  for (const std::uint32_t code : pairs) {
    in += static_cast<char>(code >> 8);
    in += static_cast<char>(code & 0xFF);
    in += '\x01';
  }
  std::vector<wchar_t> out(pairs.size() * 2);
  const char* src = in.data();
  std::size_t src_left = in.size();
  char* dst = reinterpret_cast<char*>(out.data());
  std::size_t dst_left = out.size() * sizeof(wchar_t);
  TIconv ignoring("WCHAR_T//IGNORE", "CP932");
  // glibc reports the bytes it left out by EILSEQ, possibly before the end: go on.
  while (src_left > 0) {
    const std::size_t before = src_left;
    if (ignoring.Convert(&src, &src_left, &dst, &dst_left) == 0 || src_left == before) break;
  }
  out.resize(out.size() - dst_left / sizeof(wchar_t));

  std::vector<char32_t> chars;
  chars.reserve(pairs.size());
  std::size_t start = 0;
  for (std::size_t i = 0; src_left == 0 && i < out.size(); ++i) {
    if (out[i] != L'\x01') continue;
    chars.push_back(i - start == 1 ? static_cast<char32_t>(out[start]) : kNoChar);
    start = i + 1;
  }
  const bool whole = chars.size() == pairs.size();
  chars.resize(pairs.size(), kNoChar);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(pairs[i] >> 8),
                                    static_cast<unsigned char>(pairs[i] & 0xFF)};
    if (!whole || (chars[i] != kNoChar && chars[i] == single[bytes[1]]))
      chars[i] = DecodeOne(decoder, bytes, 2);
  }
  return chars;
}

TCp932Table BuildTable() {
  TCp932Table t;
  t.single.fill(kNoChar);
  t.single_round_trips.fill(false);
  t.pair.assign(0x10000, kNoChar);
  t.pair_round_trips.assign(0x10000, false);
  t.encode.assign(0x10000, kNoBytes);
  // glibc's wchar_t is UCS-4 in the machine's byte order.
  TIconv decoder("WCHAR_T", "CP932");
  TIconv encoder("CP932", "WCHAR_T");

  // Step 1: what each byte and each pair decodes to.
  std::vector<std::uint32_t> codes;  // 0x100 + byte, or the pair
  std::vector<char32_t> chars;
  const auto found = [&](std::uint32_t code, char32_t c) {
    if (c == kNoChar || c >= 0x10000) return;
    (code < 0x200 ? t.single[code - 0x100] : t.pair[code]) = c;
    if (c == 0x01) {  // the separator of EncodeEach: asked on its own
      if (EncodeOne(encoder, c) == code) {
        t.single_round_trips[code - 0x100] = true;
        t.encode[c] = static_cast<std::uint16_t>(code - 0x100);
      }
      return;
    }
    codes.push_back(code);
    chars.push_back(c);
  };
  for (unsigned b = 0; b < 0x100; ++b) {
    if (IsCp932LeadByte(b)) continue;
    const unsigned char byte = static_cast<unsigned char>(b);
    found(0x100 + b, DecodeOne(decoder, &byte, 1));
  }
  std::vector<std::uint32_t> pairs;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(lead)) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (IsCp932TrailByte(trail)) pairs.push_back(lead << 8 | trail);
    }
  }
  const std::vector<char32_t> decoded = DecodePairs(decoder, pairs, t.single);
  for (std::size_t i = 0; i < pairs.size(); ++i) found(pairs[i], decoded[i]);

  // Step 2: the characters that encode back to the bytes they came from.
  const std::vector<std::uint32_t> back = EncodeEach(encoder, chars);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (back[i] != codes[i]) continue;
    if (codes[i] < 0x200) {
      t.single_round_trips[codes[i] - 0x100] = true;
    } else {
      t.pair_round_trips[codes[i]] = true;
    }
    t.encode[chars[i]] = static_cast<std::uint16_t>(codes[i] < 0x200 ? codes[i] - 0x100 : codes[i]);
  }

  return t;
}

}  // namespace

const TCp932Table& Cp932Table() {
  static const TCp932Table table = BuildTable();
  return table;
}

// Only encoding needs the one-way mappings, and asking for them is most of the table's cost: a
// program that only decodes never pays it.
const std::vector<std::uint16_t>& Cp932Encoding() {
  static const std::vector<std::uint16_t> encoding = [] {
    std::vector<std::uint16_t> e = Cp932Table().encode;
    // The one-way mappings of the table: characters it encodes but never decodes to.
    std::vector<char32_t> rest;
    for (char32_t c = 0x80; c < 0x10000; ++c) {
      if (e[c] == kNoBytes && (c < 0xD800 || c > 0xDFFF)) rest.push_back(c);
    }
    TIconv encoder("CP932", "WCHAR_T");
    const std::vector<std::uint32_t> one_way = EncodeEach(encoder, rest);
    for (std::size_t i = 0; i < rest.size(); ++i) {
      const std::uint32_t code = one_way[i];
      if (code != 0) e[rest[i]] = static_cast<std::uint16_t>(code < 0x200 ? code - 0x100 : code);
    }
    return e;
  }();
  return encoding;
}

TCp932Char ReadCp932Char(const TCp932Table& table, std::string_view cp932, std::size_t at) {
  const auto b = static_cast<unsigned char>(cp932[at]);
  if (b < 0x80) return {b, 1, b, true};  // the table maps ASCII to itself
  if (IsCp932LeadByte(b) && at + 1 < cp932.size() &&
      IsCp932TrailByte(static_cast<unsigned char>(cp932[at + 1]))) {
    const std::uint32_t code =
        static_cast<std::uint32_t>(b) << 8 | static_cast<unsigned char>(cp932[at + 1]);
    return {code, 2, table.pair[code], table.pair_round_trips[code]};
  }
  return {b, 1, table.single[b], table.single_round_trips[b]};
}

void AppendCp932(std::string& out, std::uint16_t bytes) {
  if (bytes < 0x100) {
    out += static_cast<char>(bytes);
  } else {
    out += static_cast<char>(bytes >> 8);
    out += static_cast<char>(bytes & 0xFF);
  }
}

}  // namespace kedrow
