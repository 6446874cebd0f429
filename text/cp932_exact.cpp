// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cp932_exact.h"

#include <cstdint>

#include "text/cp932_bytes.h"
#include "text/cp932_table.h"
#include "text/utf8_text.h"

namespace kedrow {
namespace {

// A 16-bit code added to this stays within plane 15, so subtracting it is all it takes to get the
// code back.
constexpr char32_t kEscapeBase = 0xF0000;

// The bytes a plane 15 character stands for, when Cp932ToUtf8Exact can make it: bytes that
// have no character of their own, or one that encodes to other bytes.
bool EscapedBytes(char32_t c, std::string& out) {
  // Each refusal comes before the first write to `out`, so a false return leaves the output as it
  // was.
  if (c < kEscapeBase || c > kEscapeBase + 0xFFFF) return false;
  const std::uint32_t v = c - kEscapeBase;
  if (v < 0x100) {
    if (v < 0x80) return false;
    const char32_t single = Cp932SingleChar(static_cast<unsigned char>(v));
    // A byte whose own character encodes back to it is refused in escaped form: otherwise two
    // different texts would give the same bytes.
    if (single != kNoChar && Cp932Encode(single) == v) return false;
    out += static_cast<char>(v);
    return true;
  }
  const auto lead = static_cast<unsigned char>(v >> 8);
  const auto trail = static_cast<unsigned char>(v & 0xFF);
  if (!IsCp932LeadByte(lead) || !IsCp932TrailByte(trail)) return false;
  const char32_t pair = Cp932PairChar(lead, trail);
  // The same rule for pairs: U+F82A0 is refused, as あ already encodes to 82 A0, while U+F8790
  // passes, as the character of 87 90 encodes to 81 E0.
  if (pair != kNoChar && Cp932Encode(pair) == v) return false;
  out += static_cast<char>(lead);
  out += static_cast<char>(trail);
  return true;
}

// One decoding loop for both forms of a duplicate pair: escaped, or its character with the pair
// noted in `kept`.
std::string Decode(std::string_view cp932, std::vector<TKeptCode>* kept, std::size_t* escaped) {
  std::string out;
  // An estimate, not a bound: a typical pair grows from two bytes to three, but an escaped single
  // byte grows from one to four.
  out.reserve(cp932.size() + cp932.size() / 2);
  std::size_t escapes = 0;
  for (std::size_t i = 0; i < cp932.size();) {
    const TCp932Char c = ReadCp932Char(cp932, i);
    if (c.code < 0x80) {
      out += static_cast<char>(c.code);
    } else if (c.character != kNoChar && c.round_trips) {
      AppendUtf8(out, c.character);
    } else if (kept && c.character != kNoChar) {
      // The offset is taken before the append, so it names the character's first byte; as `out`
      // only grows, offsets come out ascending, as Utf8ToCp932Exact needs them.
      kept->push_back({out.size(), static_cast<std::uint16_t>(c.code)});
      AppendUtf8(out, c.character);
    } else {
      // Without `kept`, duplicate pairs end up here too and count as escapes.
      ++escapes;
      AppendUtf8(out, kEscapeBase + c.code);
    }
    i += c.length;
  }
  if (escaped) *escaped = escapes;
  return out;
}

}  // namespace

std::string Cp932ToUtf8Exact(std::string_view cp932, std::size_t* escaped) {
  return Decode(cp932, nullptr, escaped);
}

std::string Cp932ToUtf8Kept(std::string_view cp932, std::vector<TKeptCode>& kept,
                            std::size_t* escaped) {
  kept.clear();
  return Decode(cp932, &kept, escaped);
}

bool Utf8ToCp932Exact(std::string_view utf8, std::string& cp932, TUnencodable* fault,
                      std::span<const TKeptCode> kept) {
  // Cleared before the input is read, so `utf8` must not view `cp932`.
  cp932.clear();
  cp932.reserve(utf8.size());
  TUnencodable first;
  const auto fail = [&](char32_t c, std::size_t at) {
    // Encoding goes on after a fault to count the rest, but only the first one's character and
    // offset are recorded.
    if (first.count++ == 0) first.character = c, first.offset = at;
  };
  const std::size_t n = utf8.size();
  // The next kept code's offset, so that a character costs one comparison more, not a search.
  std::size_t next = 0;
  // With no codes left the offset is SIZE_MAX, which no position reaches.
  const auto kept_offset = [&] { return next < kept.size() ? kept[next].offset : SIZE_MAX; };
  std::size_t kept_at = kept_offset();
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
      // One byte at a time, so a broken sequence may count more than once.
      ++i;
      continue;
    }
    // Codes whose offset was passed, such as one now on an ASCII character or inside a longer one,
    // are dropped first.
    if (kept_at <= i) {
      while (kept_at < i) ++next, kept_at = kept_offset();
      if (kept_at == i) {
        const std::uint16_t code = kept[next].code;
        const auto lead = static_cast<unsigned char>(code >> 8);
        const auto trail = static_cast<unsigned char>(code & 0xFF);
        ++next, kept_at = kept_offset();
        // For "a㈱" with {1, 0xFA58}, FA 58 decodes to ㈱ and is written in place of the usual 87
        // 8A; on a mismatch the code is already used up and the character encodes normally.
        if (IsCp932LeadByte(lead) && IsCp932TrailByte(trail) && Cp932PairChar(lead, trail) == c) {
          AppendCp932(cp932, code);
          i += length;
          continue;
        }
      }
    }
    if (c < 0x10000) {
      const std::uint16_t e = Cp932Encode(c);
      if (e == kNoBytes) {
        fail(c, i);
      } else {
        AppendCp932(cp932, e);
      }
    } else if (!EscapedBytes(c, cp932)) {
      fail(c, i);
    }
    i += length;
  }
  // Written on success as well, with a count of 0.
  if (fault) *fault = first;
  return first.count == 0;
}

}  // namespace kedrow
