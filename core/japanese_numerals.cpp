// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/japanese_numerals.h"

#include <cstdint>
#include <optional>

#include "core/integer_text.h"
#include "core/reader_chars.h"

namespace kedrow {

namespace {

constexpr std::string_view kHalf = "\x94\xBC";  // 半

// 〇..九 as 0..9, 十百千 as 10, 100, 1000, 万 as 10000, of the character whose lead and trail
// bytes make `code`; -1 for any other. One switch on the pair: this runs on every character of
// every line convert and calc read.
constexpr int KanjiCodeValue(unsigned code) {
  switch (code) {
    case 0x815A:
      return 0;  // 〇
    case 0x88EA:
      return 1;  // 一
    case 0x93F1:
      return 2;  // 二
    case 0x8E4F:
      return 3;  // 三
    case 0x8E6C:
      return 4;  // 四
    case 0x8CDC:
      return 5;  // 五
    case 0x985A:
      return 6;  // 六
    case 0x8EB5:
      return 7;  // 七
    case 0x94AA:
      return 8;  // 八
    case 0x8BE3:
      return 9;  // 九
    case 0x8F5C:
      return 10;  // 十
    case 0x9553:
      return 100;  // 百
    case 0x90E7:
      return 1000;  // 千
    case 0x969C:
      return 10000;  // 万
    default:
      return -1;
  }
}

constexpr unsigned kHalfCode = 0x94BC;  // 半

constexpr unsigned CodeOf(std::string_view c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c[0]) << 8 |
                               static_cast<unsigned char>(c[1]));
}
static_assert(CodeOf(kHalf) == kHalfCode);

int KanjiValue(std::string_view c) {
  return c.size() == 2 ? KanjiCodeValue(CodeOf(c)) : -1;
}

// Whether a kanji numeral or 半 stands in the text, walked as the readers walk it, over the bytes
// themselves: most lines have neither, and this pass is all they cost.
bool HasNumeralOrHalf(std::string_view cp932) {
  const std::size_t size = cp932.size();
  for (std::size_t i = 0; i + 1 < size;) {  // a lead byte at the very end is one of its own
    const auto lead = static_cast<unsigned char>(cp932[i]);
    if (!IsReaderLeadByte(lead)) {
      ++i;
      continue;
    }
    const unsigned code = lead << 8 | static_cast<unsigned char>(cp932[i + 1]);
    if (KanjiCodeValue(code) >= 0 || code == kHalfCode) return true;
    i += 2;
  }
  return false;
}

bool IsArabicDigitOrPoint(std::string_view c) {
  if (c.size() == 1) return (c[0] >= '0' && c[0] <= '9') || c[0] == '.';
  if (c == "\x81\x44") return true;  // ．
  return c.size() == 2 && c[0] == '\x82' && static_cast<unsigned char>(c[1]) >= 0x4F &&
         static_cast<unsigned char>(c[1]) <= 0x58;  // ０..９
}

// The characters after which a unit text ends and a number or a separator begins, as the
// reader cuts (digits, full stops, commas, blanks, minus signs, slashes) and the operators of
// calc.
bool EndsUnitText(std::string_view c) {
  if (IsArabicDigitOrPoint(c)) return true;
  if (c.size() == 1) return std::string_view(",-/ +*()").find(c[0]) != std::string_view::npos;
  for (const std::string_view s : {"\x81\x40", "\x81\x7C", "\x81\x5B", "\x81\x5E", "\x81\x7B",
                                   "\x81\x7E", "\x81\x80", "\x81\x96", "\x81\x69", "\x81\x6A"}) {
    if (c == s) return true;
  }
  return false;
}

// The value of a run of kanji numerals (their values in order), or none for a run that is no
// numeral. Without 十百千万 each is a digit; with them the run is positional, each multiplier
// below the one before it within a group of 万, and a digit before a multiplier at most once.
std::optional<std::uint64_t> NumeralValue(const int* values, std::size_t n) {
  bool positional = false;
  for (std::size_t i = 0; i < n; ++i) positional = positional || values[i] >= 10;
  std::uint64_t v = 0;
  if (!positional) {
    if (n > 18) return std::nullopt;  // digit by digit, as far as a 64-bit number holds
    for (std::size_t i = 0; i < n; ++i) v = v * 10 + static_cast<std::uint64_t>(values[i]);
    return v;
  }
  std::uint64_t group = 0;
  int digit = -1;  // a digit waiting for its multiplier
  int last = 100000;
  bool man = false;
  for (std::size_t i = 0; i < n; ++i) {
    const int x = values[i];
    if (x < 10) {
      if (digit > 0) return std::nullopt;  // 三五十: two digits before one multiplier
      digit = x;
      continue;
    }
    if (x == 10000) {
      if (man) return std::nullopt;
      man = true;
      const std::uint64_t g = group + static_cast<std::uint64_t>(digit > 0 ? digit : 0);
      v = (g == 0 ? 1 : g) * 10000;
      group = 0;
      digit = -1;
      last = 10000;
      continue;
    }
    if (x >= last || digit == 0) return std::nullopt;  // 十百, 〇十
    group += static_cast<std::uint64_t>(digit > 0 ? digit : 1) * static_cast<std::uint64_t>(x);
    digit = -1;
    last = x;
  }
  return v + group + static_cast<std::uint64_t>(digit > 0 ? digit : 0);
}

}  // namespace

bool SpellJapaneseNumerals(std::string_view cp932, std::string& out) {
  // Nothing to do without a kanji numeral or 半: the usual text costs one pass and no copy.
  if (!HasNumeralOrHalf(cp932)) return false;

  std::string spelled;
  spelled.reserve(cp932.size() + 8);
  std::size_t unit_start = std::string::npos;  // the unit text being written, in `spelled`
  std::string_view previous;                   // the character before, in `cp932`
  bool changed = false;
  int values[32];
  for (std::size_t i = 0; i < cp932.size();) {
    const std::size_t n = ReaderCharLength(cp932, i);
    const std::string_view c = cp932.substr(i, n);
    if (n == 2 && KanjiValue(c) >= 0) {
      // The whole run of numerals.
      std::size_t end = i, count = 0;
      bool too_long = false;
      while (end < cp932.size()) {
        const std::size_t m = ReaderCharLength(cp932, end);
        const int v = m == 2 ? KanjiValue(cp932.substr(end, m)) : -1;
        if (v < 0) break;
        if (count < std::size(values)) {
          values[count++] = v;
        } else {
          too_long = true;
        }
        end += m;
      }
      const bool next_digit = end < cp932.size() &&
                              IsArabicDigitOrPoint(cp932.substr(end, ReaderCharLength(cp932, end)));
      const std::optional<std::uint64_t> value =
          too_long || next_digit || IsArabicDigitOrPoint(previous) ? std::nullopt
                                                                   : NumeralValue(values, count);
      if (value && *value < 100000000) {
        AppendInteger(spelled, *value);
        unit_start = std::string::npos;
        changed = true;
      } else {
        if (unit_start == std::string::npos) unit_start = spelled.size();
        spelled.append(cp932.substr(i, end - i));
      }
      previous = cp932.substr(end - 2, 2);
      i = end;
      continue;
    }
    if (c == kHalf) {
      const bool next_digit = i + n < cp932.size() && IsArabicDigitOrPoint(cp932.substr(
                                                          i + n, ReaderCharLength(cp932, i + n)));
      if (unit_start != std::string::npos && unit_start < spelled.size()) {
        // Half of the unit just written more: ‹2間半› -> ‹2間0.5間›.
        const std::string unit = spelled.substr(unit_start);
        spelled += "0.5";
        unit_start = spelled.size();
        spelled += unit;
        changed = true;
      } else if (!IsArabicDigitOrPoint(previous) && !next_digit) {
        spelled += "0.5";  // half of the unit that follows: ‹半間›
        unit_start = std::string::npos;
        changed = true;
      } else {
        if (unit_start == std::string::npos) unit_start = spelled.size();
        spelled += c;
      }
      previous = c;
      i += n;
      continue;
    }
    if (EndsUnitText(c)) {
      unit_start = std::string::npos;
    } else if (unit_start == std::string::npos) {
      unit_start = spelled.size();
    }
    spelled += c;
    previous = c;
    i += n;
  }
  if (!changed) return false;
  out = std::move(spelled);
  return true;
}

}  // namespace kedrow
