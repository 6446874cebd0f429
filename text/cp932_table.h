// The glibc iconv "CP932" table, asked once per byte, pair and BMP character (about 90,000
// small conversions, a few milliseconds at the first use) and kept for the process. Both
// codecs look characters up here; they differ only in what they do where the table has none
// (cp932_best_fit.h replaces, cp932_exact.h escapes).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kedrow {

inline constexpr char32_t kNoChar = 0xFFFFFFFF;
inline constexpr std::uint16_t kNoBytes = 0xFFFF;  // never a CP932 pair: FF is no trail byte

struct TCp932Table {
  // A byte that is not a lead byte -> the character it decodes to; else kNoChar.
  std::array<char32_t, 256> single;
  // lead << 8 | trail -> the character the pair decodes to; else kNoChar.
  std::vector<char32_t> pair;
  // The bytes or pair decode to a character that encodes back to the very same bytes (not one
  // of the duplicates, which encode to another pair).
  std::array<bool, 256> single_round_trips;
  std::vector<bool> pair_round_trips;
  // BMP character -> its byte (< 0x100) or pair, one-way mappings included; else kNoBytes.
  std::vector<std::uint16_t> encode;
};

const TCp932Table& Cp932Table();

}  // namespace kedrow
