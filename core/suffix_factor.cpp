// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suffix_factor.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kedrow {

namespace {

struct TSuffix {
  std::string_view text;  // CP932 bytes
  double mm;              // millimetres per unit
};

// The Japanese units rest on 1 尺 = 10/33 m, so their sizes are thirds and elevenths
// of a whole number of millimetres. No decimal text holds them exactly; each hex
// literal below is the double nearest to the ratio beside it (the tests prove it).
constexpr double kShaku = 0x1.2f07c1f07c1f0p+8;  // 10000/33, 303.030303030303
constexpr double kSun = 0x1.e4d9364d9364ep+4;    // 1000/33, 30.303030303030305
constexpr double kBu = 0x1.83e0f83e0f83ep+1;     // 100/33, 3.0303030303030303
constexpr double kRin = 0x1.364d9364d9365p-2;    // 10/33, 0.30303030303030304
constexpr double kMo = 0x1.f07c1f07c1f08p-6;     // 1/33, 0.030303030303030304
constexpr double kJo = 0x1.7ac9b26c9b26dp+11;    // 100000/33, 3030.3030303030305
constexpr double kKen = 0x1.c68ba2e8ba2e9p+10;   // 20000/11, 1818.1818181818182
constexpr double kCho = 0x1.aa22e8ba2e8bap+16;   // 1200000/11, 109090.90909090909
constexpr double kRi = 0x1.df6745d1745d1p+21;    // 43200000/11, 3927272.727272727

// Every accepted text, entry by entry. Full-width letters are the two-byte forms
// 0x82 0x60.. (upper case) and 0x82 0x81.. (lower case).
constexpr std::array<TSuffix, 89> kSuffixes = {{
    // millimetre: mm ㎜ ｍｍ MM ＭＭ ("MM" is not the megametre)
    {"mm", 1.0},
    {"\x87\x6F", 1.0},
    {"\x82\x8D\x82\x8D", 1.0},
    {"MM", 1.0},
    {"\x82\x6C\x82\x6C", 1.0},
    // centimetre: cm ㎝ ｃｍ CM ＣＭ
    {"cm", 10.0},
    {"\x87\x70", 10.0},
    {"\x82\x83\x82\x8D", 10.0},
    {"CM", 10.0},
    {"\x82\x62\x82\x6C", 10.0},
    // decimetre: dm ｄｍ DM ＤＭ
    {"dm", 100.0},
    {"\x82\x84\x82\x8D", 100.0},
    {"DM", 100.0},
    {"\x82\x63\x82\x6C", 100.0},
    // metre: m ｍ (upper case is the nautical mile)
    {"m", 1000.0},
    {"\x82\x8D", 1000.0},
    // kilometre: km ㎞ ｋｍ Km KM Ｋｍ ＫＭ
    {"km", 1e6},
    {"\x87\x71", 1e6},
    {"\x82\x8B\x82\x8D", 1e6},
    {"Km", 1e6},
    {"KM", 1e6},
    {"\x82\x6A\x82\x8D", 1e6},
    {"\x82\x6A\x82\x6C", 1e6},
    // megametre: Mm Ｍｍ
    {"Mm", 1e9},
    {"\x82\x6C\x82\x8D", 1e9},
    // gigametre: Gm Ｇｍ
    {"Gm", 1e12},
    {"\x82\x66\x82\x8D", 1e12},
    // terametre: Tm Ｔｍ
    {"Tm", 1e15},
    {"\x82\x73\x82\x8D", 1e15},
    // micrometre: μ μm μｍ
    {"\x83\xCA", 1e-3},
    {"\x83\xCA"
     "m",
     1e-3},
    {"\x83\xCA\x82\x8D", 1e-3},
    // nanometre: nm ｎｍ NM ＮＭ μμ mμ ｍμ ("NM" is not the nautical mile)
    {"nm", 1e-6},
    {"\x82\x8E\x82\x8D", 1e-6},
    {"NM", 1e-6},
    {"\x82\x6D\x82\x6C", 1e-6},
    {"\x83\xCA\x83\xCA", 1e-6},
    {"m\x83\xCA", 1e-6},
    {"\x82\x8D\x83\xCA", 1e-6},
    // picometre: pm ｐｍ PM ＰＭ
    {"pm", 1e-9},
    {"\x82\x90\x82\x8D", 1e-9},
    {"PM", 1e-9},
    {"\x82\x6F\x82\x6C", 1e-9},
    // ångström: Å
    {"\x81\xF0", 1e-7},
    // nautical mile, 1852 m: M Ｍ
    {"M", 1852000.0},
    {"\x82\x6C", 1852000.0},
    // inch: in inch IN INCH ｉｎ ｉｎｃｈ ＩＮ ＩＮＣＨ ″
    {"in", 25.4},
    {"inch", 25.4},
    {"IN", 25.4},
    {"INCH", 25.4},
    {"\x82\x89\x82\x8E", 25.4},
    {"\x82\x89\x82\x8E\x82\x83\x82\x88", 25.4},
    {"\x82\x68\x82\x6D", 25.4},
    {"\x82\x68\x82\x6D\x82\x62\x82\x67", 25.4},
    {"\x81\x8D", 25.4},
    // foot: ft FT ｆｔ ＦＴ ′
    {"ft", 304.8},
    {"FT", 304.8},
    {"\x82\x86\x82\x94", 304.8},
    {"\x82\x65\x82\x73", 304.8},
    {"\x81\x8C", 304.8},
    // yard: yd YD ｙｄ ＹＤ
    {"yd", 914.4},
    {"YD", 914.4},
    {"\x82\x99\x82\x84", 914.4},
    {"\x82\x78\x82\x63", 914.4},
    // rod: rd RD ｒｄ ＲＤ
    {"rd", 5029.2},
    {"RD", 5029.2},
    {"\x82\x92\x82\x84", 5029.2},
    {"\x82\x71\x82\x63", 5029.2},
    // chain: ch CH ｃｈ ＣＨ
    {"ch", 20116.8},
    {"CH", 20116.8},
    {"\x82\x83\x82\x88", 20116.8},
    {"\x82\x62\x82\x67", 20116.8},
    // furlong: fur FUR ｆｕｒ ＦＵＲ
    {"fur", 201168.0},
    {"FUR", 201168.0},
    {"\x82\x86\x82\x95\x82\x92", 201168.0},
    {"\x82\x65\x82\x74\x82\x71", 201168.0},
    // mile: mi MI ｍｉ ＭＩ
    {"mi", 1609344.0},
    {"MI", 1609344.0},
    {"\x82\x8D\x82\x89", 1609344.0},
    {"\x82\x6C\x82\x68", 1609344.0},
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
};

// The texts in an open-addressing hash table: a lookup costs one multiplication and
// a probe or two, where a search of the sorted texts compared bytes seven times.
constexpr auto kTable = [] {
  std::array<TSlot, kSlots> table{};
  for (const TSuffix& s : kSuffixes) {
    const std::uint64_t key = Packed(s.text);
    std::size_t i = Slot(key, s.text.size());
    while (table[i].length != 0) i = (i + 1) & (kSlots - 1);
    table[i] = {key, static_cast<std::uint8_t>(s.text.size()), s.mm};
  }
  return table;
}();

constexpr TSuffixLookup Lookup(std::string_view unit) {
  if (unit.empty() || unit.size() > kLongestSuffix) return {1.0, false};
  const std::uint64_t key = Packed(unit);
  for (std::size_t i = Slot(key, unit.size());; i = (i + 1) & (kSlots - 1)) {
    const TSlot& slot = kTable[i];
    if (slot.length == 0) return {1.0, false};
    if (slot.key == key && slot.length == unit.size()) return {slot.mm, true};
  }
}

// Every text finds its own size, and the texts are distinct (a second entry for a
// text would never be found).
static_assert(std::all_of(kSuffixes.begin(), kSuffixes.end(),
                          [](const TSuffix& s) { return Lookup(s.text).mm == s.mm; }));
static_assert(std::all_of(kSuffixes.begin(), kSuffixes.end(), [](const TSuffix& s) {
  return std::count_if(kSuffixes.begin(), kSuffixes.end(),
                       [&](const TSuffix& t) { return t.text == s.text; }) == 1;
}));
static_assert(std::all_of(kSuffixes.begin(), kSuffixes.end(),
                          [](const TSuffix& s) { return s.text.size() <= kLongestSuffix; }));

}  // namespace

double SuffixFactor(std::string_view unit) {
  return Lookup(unit).mm;
}

TSuffixLookup LookUpSuffix(std::string_view unit) {
  return Lookup(unit);
}

}  // namespace kedrow
