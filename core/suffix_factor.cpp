// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suffix_factor.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kedrow {

namespace {

struct TSuffix {
  std::string_view text;  // CP932 bytes
  TExactSize size;        // millimetres per unit, exactly
};

// Exact sizes as numerator and denominator of millimetres. The Japanese units rest on
// 1 尺 = 10/33 m, so their sizes are thirds and elevenths of a whole number of millimetres.
constexpr TExactSize kOne = {1, 1};
constexpr TExactSize kShaku = {10000, 33};
constexpr TExactSize kSun = {1000, 33};
constexpr TExactSize kBu = {100, 33};
constexpr TExactSize kRin = {10, 33};
constexpr TExactSize kMo = {1, 33};
constexpr TExactSize kJo = {100000, 33};
constexpr TExactSize kKen = {20000, 11};
constexpr TExactSize kCho = {1200000, 11};
constexpr TExactSize kRi = {43200000, 11};

// Every accepted text, entry by entry. Full-width letters are the two-byte forms
// 0x82 0x60.. (upper case) and 0x82 0x81.. (lower case).
constexpr std::array<TSuffix, 89> kSuffixes = {{
    // millimetre: mm ㎜ ｍｍ MM ＭＭ ("MM" is not the megametre)
    {"mm", kOne},
    {"\x87\x6F", kOne},
    {"\x82\x8D\x82\x8D", kOne},
    {"MM", kOne},
    {"\x82\x6C\x82\x6C", kOne},
    // centimetre: cm ㎝ ｃｍ CM ＣＭ
    {"cm", {10, 1}},
    {"\x87\x70", {10, 1}},
    {"\x82\x83\x82\x8D", {10, 1}},
    {"CM", {10, 1}},
    {"\x82\x62\x82\x6C", {10, 1}},
    // decimetre: dm ｄｍ DM ＤＭ
    {"dm", {100, 1}},
    {"\x82\x84\x82\x8D", {100, 1}},
    {"DM", {100, 1}},
    {"\x82\x63\x82\x6C", {100, 1}},
    // metre: m ｍ (upper case is the nautical mile)
    {"m", {1000, 1}},
    {"\x82\x8D", {1000, 1}},
    // kilometre: km ㎞ ｋｍ Km KM Ｋｍ ＫＭ
    {"km", {1000000, 1}},
    {"\x87\x71", {1000000, 1}},
    {"\x82\x8B\x82\x8D", {1000000, 1}},
    {"Km", {1000000, 1}},
    {"KM", {1000000, 1}},
    {"\x82\x6A\x82\x8D", {1000000, 1}},
    {"\x82\x6A\x82\x6C", {1000000, 1}},
    // megametre: Mm Ｍｍ
    {"Mm", {1000000000, 1}},
    {"\x82\x6C\x82\x8D", {1000000000, 1}},
    // gigametre: Gm Ｇｍ
    {"Gm", {1000000000000, 1}},
    {"\x82\x66\x82\x8D", {1000000000000, 1}},
    // terametre: Tm Ｔｍ
    {"Tm", {1000000000000000, 1}},
    {"\x82\x73\x82\x8D", {1000000000000000, 1}},
    // micrometre: μ μm μｍ
    {"\x83\xCA", {1, 1000}},
    {"\x83\xCA"
     "m",
     {1, 1000}},
    {"\x83\xCA\x82\x8D", {1, 1000}},
    // nanometre: nm ｎｍ NM ＮＭ μμ mμ ｍμ ("NM" is not the nautical mile)
    {"nm", {1, 1000000}},
    {"\x82\x8E\x82\x8D", {1, 1000000}},
    {"NM", {1, 1000000}},
    {"\x82\x6D\x82\x6C", {1, 1000000}},
    {"\x83\xCA\x83\xCA", {1, 1000000}},
    {"m\x83\xCA", {1, 1000000}},
    {"\x82\x8D\x83\xCA", {1, 1000000}},
    // picometre: pm ｐｍ PM ＰＭ
    {"pm", {1, 1000000000}},
    {"\x82\x90\x82\x8D", {1, 1000000000}},
    {"PM", {1, 1000000000}},
    {"\x82\x6F\x82\x6C", {1, 1000000000}},
    // ångström: Å
    {"\x81\xF0", {1, 10000000}},
    // nautical mile, 1852 m: M Ｍ
    {"M", {1852000, 1}},
    {"\x82\x6C", {1852000, 1}},
    // inch: in inch IN INCH ｉｎ ｉｎｃｈ ＩＮ ＩＮＣＨ ″
    {"in", {254, 10}},
    {"inch", {254, 10}},
    {"IN", {254, 10}},
    {"INCH", {254, 10}},
    {"\x82\x89\x82\x8E", {254, 10}},
    {"\x82\x89\x82\x8E\x82\x83\x82\x88", {254, 10}},
    {"\x82\x68\x82\x6D", {254, 10}},
    {"\x82\x68\x82\x6D\x82\x62\x82\x67", {254, 10}},
    {"\x81\x8D", {254, 10}},
    // foot: ft FT ｆｔ ＦＴ ′
    {"ft", {3048, 10}},
    {"FT", {3048, 10}},
    {"\x82\x86\x82\x94", {3048, 10}},
    {"\x82\x65\x82\x73", {3048, 10}},
    {"\x81\x8C", {3048, 10}},
    // yard: yd YD ｙｄ ＹＤ
    {"yd", {9144, 10}},
    {"YD", {9144, 10}},
    {"\x82\x99\x82\x84", {9144, 10}},
    {"\x82\x78\x82\x63", {9144, 10}},
    // rod: rd RD ｒｄ ＲＤ
    {"rd", {50292, 10}},
    {"RD", {50292, 10}},
    {"\x82\x92\x82\x84", {50292, 10}},
    {"\x82\x71\x82\x63", {50292, 10}},
    // chain: ch CH ｃｈ ＣＨ
    {"ch", {201168, 10}},
    {"CH", {201168, 10}},
    {"\x82\x83\x82\x88", {201168, 10}},
    {"\x82\x62\x82\x67", {201168, 10}},
    // furlong: fur FUR ｆｕｒ ＦＵＲ
    {"fur", {201168, 1}},
    {"FUR", {201168, 1}},
    {"\x82\x86\x82\x95\x82\x92", {201168, 1}},
    {"\x82\x65\x82\x74\x82\x71", {201168, 1}},
    // mile: mi MI ｍｉ ＭＩ
    {"mi", {1609344, 1}},
    {"MI", {1609344, 1}},
    {"\x82\x8D\x82\x89", {1609344, 1}},
    {"\x82\x6C\x82\x68", {1609344, 1}},
    // 尺 寸 分 厘 毛 丈 間 町 里
    {"\x8E\xDA", kShaku},
    {"\x90\xA1", kSun},
    {"\x95\xAA", kBu},
    {"\x97\xD0", kRin},
    {"\x96\xD1", kMo},
    {"\x8F\xE4", kJo},
    {"\x8A\xD4", kKen},
    {"\x92\xAC", kCho},
    {"\x97\xA2", kRi},
}};

// A text of at most 8 bytes as one number: its bytes, the first lowest. With the
// length beside it, two texts are equal exactly when both numbers are.
constexpr std::uint64_t Packed(std::string_view text) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    key |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  }
  return key;
}

constexpr std::size_t kSlots = 256;  // a power of two, well above the 89 texts

constexpr std::size_t Slot(std::uint64_t key, std::size_t length) {
  return static_cast<std::size_t>(((key ^ length) * 0x9E3779B97F4A7C15ULL) >> 56) & (kSlots - 1);
}

struct TSlot {
  std::uint64_t key = 0;
  std::uint8_t length = 0;  // 0: empty (no accepted text is empty)
  double mm = 1.0;
  TExactSize size = kOne;
};

// The texts in an open-addressing hash table: a lookup costs one multiplication and
// a probe or two, where a search of the sorted texts compared bytes seven times.
constexpr auto kTable = [] {
  std::array<TSlot, kSlots> table{};
  for (const TSuffix& s : kSuffixes) {
    const std::uint64_t key = Packed(s.text);
    std::size_t i = Slot(key, s.text.size());
    while (table[i].length != 0) i = (i + 1) & (kSlots - 1);
    table[i] = {key, static_cast<std::uint8_t>(s.text.size()), s.size.Nearest(), s.size};
  }
  return table;
}();

constexpr TSuffixLookup Lookup(std::string_view unit) {
  if (unit.empty() || unit.size() > kLongestSuffix) return {1.0, false, kOne};
  const std::uint64_t key = Packed(unit);
  for (std::size_t i = Slot(key, unit.size());; i = (i + 1) & (kSlots - 1)) {
    const TSlot& slot = kTable[i];
    if (slot.length == 0) return {1.0, false, kOne};
    if (slot.key == key && slot.length == unit.size()) return {slot.mm, true, slot.size};
  }
}

// Every text finds its own size, and the texts are distinct (a second entry for a
// text would never be found).
static_assert(std::all_of(kSuffixes.begin(), kSuffixes.end(),
                          [](const TSuffix& s) { return Lookup(s.text).mm == s.size.Nearest(); }));
static_assert(std::all_of(kSuffixes.begin(), kSuffixes.end(), [](const TSuffix& s) {
  return std::count_if(kSuffixes.begin(), kSuffixes.end(),
                       [&](const TSuffix& t) { return t.text == s.text; }) == 1;
}));
static_assert(std::all_of(kSuffixes.begin(), kSuffixes.end(),
                          [](const TSuffix& s) { return s.text.size() <= kLongestSuffix; }));

// 鯨尺, the cloth measure: 1 鯨尺 = 25/66 m, 1.25 曲尺 (so 1 尺 = 8 鯨寸 exactly).
constexpr TExactSize kKujiraJo = {125000, 33};
constexpr TExactSize kKujiraShaku = {12500, 33};
constexpr TExactSize kKujiraSun = {1250, 33};
constexpr TExactSize kKujiraBu = {125, 33};
constexpr TExactSize kKujiraRin = {25, 66};
constexpr TExactSize kKujiraMo = {5, 132};

// The units that convert and calc read and the window's reader does not: the kinds of 間, each
// a whole number of 寸 (京間 6尺5寸, 中京間 6尺3寸, 江戸間 6尺, the 間 of the table above), and
// the words of 鯨尺.
constexpr std::array<TSuffix, 7> kBeyondWindow = {{
    {"\x8B\x9E\x8A\xD4", {65000, 33}},          // 京間
    {"\x92\x86\x8B\x9E\x8A\xD4", {63000, 33}},  // 中京間
    {"\x8D\x5D\x8C\xCB\x8A\xD4", kKen},         // 江戸間
    {"\x8C\x7E\x8E\xDA", kKujiraShaku},         // 鯨尺
    {"\x8C\x7E\x90\xA1", kKujiraSun},           // 鯨寸
    {"\x8C\x7E\x95\xAA", kKujiraBu},            // 鯨分
    {"\x8C\x7E\x97\xD0", kKujiraRin},           // 鯨厘
}};

// The pieces of a compound that a 鯨 in front reads in 鯨尺, and their sizes there.
constexpr std::array<TSuffix, 6> kKujiraPieces = {{
    {"\x8F\xE4", kKujiraJo},     // 丈
    {"\x8E\xDA", kKujiraShaku},  // 尺
    {"\x90\xA1", kKujiraSun},    // 寸
    {"\x95\xAA", kKujiraBu},     // 分
    {"\x97\xD0", kKujiraRin},    // 厘
    {"\x96\xD1", kKujiraMo},     // 毛
}};
static_assert(std::none_of(kBeyondWindow.begin(), kBeyondWindow.end(),
                           [](const TSuffix& s) { return Lookup(s.text).known; }));

}  // namespace

double SuffixFactor(std::string_view unit) {
  return Lookup(unit).mm;
}

TSuffixLookup LookUpSuffix(std::string_view unit) {
  return Lookup(unit);
}

TSuffixLookup LookUpSuffixBeyondWindow(std::string_view unit) {
  const TSuffixLookup known = Lookup(unit);
  if (known.known) return known;
  for (const TSuffix& s : kBeyondWindow) {
    if (s.text == unit) return {s.size.Nearest(), true, s.size};
  }
  return known;
}

TSuffixLookup LookUpKujiraPiece(std::string_view unit) {
  for (const TSuffix& s : kKujiraPieces) {
    if (s.text == unit) return {s.size.Nearest(), true, s.size};
  }
  return {1.0, false, kOne};
}

}  // namespace kedrow
