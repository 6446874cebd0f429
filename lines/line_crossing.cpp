// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/line_crossing.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/japanese_numerals.h"
#include "text/cp932_best_fit.h"
#include "text/utf8_text.h"

namespace kedrow {

namespace {

// The vulgar fractions U+00BC-00BE and U+2150-215E as UTF-8, and what they read as.
struct TVulgarFraction {
  std::string_view utf8;
  std::string_view fraction;
};
constexpr TVulgarFraction kVulgarFractions[] = {
    {"\u00BC", "1/4"},  {"\u00BD", "1/2"}, {"\u00BE", "3/4"}, {"\u2150", "1/7"}, {"\u2151", "1/9"},
    {"\u2152", "1/10"}, {"\u2153", "1/3"}, {"\u2154", "2/3"}, {"\u2155", "1/5"}, {"\u2156", "2/5"},
    {"\u2157", "3/5"},  {"\u2158", "4/5"}, {"\u2159", "1/6"}, {"\u215A", "5/6"}, {"\u215B", "1/8"},
    {"\u215C", "3/8"},  {"\u215D", "5/8"}, {"\u215E", "7/8"},
};

// The fraction a vulgar fraction at `at` writes, or empty.
std::string_view VulgarFractionAt(std::string_view line, std::size_t at) {
  // C2 BC..BE or E2 85 90..9E; every other lead byte found (′ ″ and the like) goes at once.
  const auto byte = [&](std::size_t k) {
    return at + k < line.size() ? static_cast<unsigned char>(line[at + k]) : 0u;
  };
  if (byte(0) == 0xC2 ? byte(1) < 0xBC || byte(1) > 0xBE
                      : byte(1) != 0x85 || byte(2) < 0x90 || byte(2) > 0x9E) {
    return {};
  }
  for (const TVulgarFraction& f : kVulgarFractions) {
    if (line.substr(at, f.utf8.size()) == f.utf8) return f.fraction;
  }
  return {};
}

bool EndsWithDigit(std::string_view text) {
  if (!text.empty() && text.back() >= '0' && text.back() <= '9') return true;
  // ０..９: EF BC 90..99
  return text.size() >= 3 && text.substr(text.size() - 3, 2) == "\xEF\xBC" &&
         static_cast<unsigned char>(text.back()) >= 0x90 &&
         static_cast<unsigned char>(text.back()) <= 0x99;
}

// The next byte C2 or E2 from `from`, the lead bytes of the vulgar fractions, that the bytes
// after it may make one (C2 BC..BE, E2 85): ′ and ″ (E2 80 B2, B3) are passed over here. A loop
// of its own, since find_first_of calls memchr for every byte of the line; eight bytes at a
// time up to the first C2 or E2, as most lines that reach it hold kanji and no fraction.
std::size_t NextFractionLead(std::string_view line, std::size_t from) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  for (std::size_t i = from; i + 1 < line.size(); ++i) {
    if (i + 8 <= line.size()) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      // The bytes that are C2 or E2 become 0, and only they get their high bit in `zero`.
      const std::uint64_t x = (word & 0xDFDFDFDFDFDFDFDFu) ^ 0xC2C2C2C2C2C2C2C2u;
      const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
      if (zero == 0) {
        i += 7;  // and the loop's own step
        continue;
      }
      i += static_cast<std::size_t>(std::countr_zero(zero)) / 8;
      if (i + 1 >= line.size()) break;
    }
    if ((bytes[i] & 0xDF) != 0xC2) continue;  // only C2 and E2 pass
    if (bytes[i] == 0xC2 ? bytes[i + 1] >= 0xBC && bytes[i + 1] <= 0xBE : bytes[i + 1] == 0x85) {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool SpellVulgarFractions(std::string_view line, std::string& out) {
  std::size_t at = NextFractionLead(line, 0);
  if (at == std::string_view::npos) return false;
  bool found = false;
  std::size_t copied = 0;
  for (; at != std::string_view::npos; at = NextFractionLead(line, at + 1)) {
    const std::string_view fraction = VulgarFractionAt(line, at);
    if (fraction.empty()) continue;
    if (!found) out.clear();
    found = true;
    out.append(line.substr(copied, at - copied));
    if (EndsWithDigit(out)) out += ' ';
    out.append(fraction);
    copied = at + (line[at] == '\xC2' ? 2 : 3);
  }
  if (found) out.append(line.substr(copied));
  return found;
}

std::string_view TLineCrossing::NonAsciiToCp932(std::string_view line, char* writable,
                                                bool& lossy) {
  // convert and calc read the vulgar fractions, the kanji numerals and 半; to-mm, from-mm and
  // the window do not.
  const bool beyond_window = spells_;
  std::string_view cp932 = line;
  if (utf8_) {
    ascii_ = false;
    if (beyond_window && SpellVulgarFractions(line, fractions_)) {
      cp932_.clear();
      AppendUtf8ToCp932(cp932_, fractions_, &lossy);
      cp932 = cp932_;
    } else if (writable != nullptr) {
      cp932 = std::string_view(writable, Utf8ToCp932InPlace(writable, line.size(), &lossy));
    } else {
      cp932_.clear();
      AppendUtf8ToCp932(cp932_, line, &lossy);
      cp932 = cp932_;
    }
  }
  if (beyond_window && SpellJapaneseNumerals(cp932, numerals_)) return numerals_;
  return cp932;
}

void TLineCrossing::ResultToUtf8(std::string& out, std::size_t from) {
  if (units_in_utf8_) {  // written in UTF-8 already
    ascii_ = false;
    return;
  }
  // AppendConverted has seen a byte of 0x80 or more: no second look.
  NonAsciiCp932TailToUtf8(out, from, result_);
  ascii_ = false;
}

}  // namespace kedrow
