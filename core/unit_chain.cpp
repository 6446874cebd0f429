// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/unit_chain.h"
#include "core/rounding.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "core/extended_whole.h"
#include "core/feet_inch.h"
#include "core/float_store.h"
#include "core/integer_text.h"
#include "core/number_text.h"

namespace kedrow {

static_assert(ShakuPerMm == 0.0033, "ShakuPerMm must be the double nearest to 0.0033");
static_assert(ShakuPerMm < TExtended(33) / 10000,
              "ShakuPerMm lies below 0.0033; truncation shows it");

namespace {

// Suffixes in CP932 bytes. Every step suffix ends in one ASCII space.
constexpr std::string_view kRi = "\x97\xA2 ";     // 里
constexpr std::string_view kCho = "\x92\xAC ";    // 町
constexpr std::string_view kKen = "\x8A\xD4 ";    // 間
constexpr std::string_view kJo = "\x8F\xE4 ";     // 丈
constexpr std::string_view kShaku = "\x8E\xDA ";  // 尺
constexpr std::string_view kSun = "\x90\xA1 ";    // 寸
constexpr std::string_view kBu = "\x95\xAA ";     // 分
constexpr std::string_view kRin = "\x97\xD0 ";    // 厘
constexpr std::string_view kMo = "\x96\xD1";      // 毛, the last part: no space

// Sizes in inches.
constexpr TChainStep kYardPoundSteps[] = {
    {63360, "mi "}, {7920, "fur "}, {792, "ch "}, {198, "rd "}, {36, "yd "}, {12, "ft "},
};

// Sizes in mō.
constexpr TChainStep kShakuMoSteps[] = {
    {10000, kShaku},
    {1000, kSun},
    {100, kBu},
    {10, kRin},
};
constexpr TChainStep kJoMoSteps[] = {
    {100000, kJo}, {10000, kShaku}, {1000, kSun}, {100, kBu}, {10, kRin},
};
constexpr TChainStep kRiMoSteps[] = {
    {129600000, kRi}, {3600000, kCho}, {60000, kKen}, {10000, kShaku},
    {1000, kSun},     {100, kBu},      {10, kRin},
};

// Sizes in 鯨厘.
constexpr TChainStep kKujiraShakuRinSteps[] = {
    {1000, kShaku},
    {100, kSun},
    {10, kBu},
};

// Sizes in shaku.
constexpr TChainStep kRiShakuSteps[] = {
    {12960, kRi},
    {360, kCho},
    {6, kKen},
};

// The same suffixes in UTF-8, for the chains Utf8Chain gives.
struct TSuffixInUtf8 {
  std::string_view cp932, utf8;
};
constexpr TSuffixInUtf8 kSuffixesInUtf8[] = {
    {kRi, "里 "},  {kCho, "町 "}, {kKen, "間 "}, {kJo, "丈 "}, {kShaku, "尺 "},
    {kSun, "寸 "}, {kBu, "分 "},  {kRin, "厘 "}, {kMo, "毛"},  {"\x97\xD0", "厘"},
};

constexpr std::string_view InUtf8(std::string_view cp932) {
  for (const TSuffixInUtf8& suffix : kSuffixesInUtf8) {
    if (suffix.cp932 == cp932) return suffix.utf8;
  }
  return cp932;  // ASCII
}

template <std::size_t N, std::size_t... I>
constexpr std::array<TChainStep, N> StepsInUtf8(const TChainStep (&steps)[N],
                                                std::index_sequence<I...>) {
  return {TChainStep{steps[I].Size, InUtf8(steps[I].Suffix)}...};
}
template <std::size_t N>
constexpr std::array<TChainStep, N> StepsInUtf8(const TChainStep (&steps)[N]) {
  return StepsInUtf8(steps, std::make_index_sequence<N>());
}

constexpr auto kShakuMoStepsUtf8 = StepsInUtf8(kShakuMoSteps);
constexpr auto kJoMoStepsUtf8 = StepsInUtf8(kJoMoSteps);
constexpr auto kRiMoStepsUtf8 = StepsInUtf8(kRiMoSteps);
constexpr auto kRiShakuStepsUtf8 = StepsInUtf8(kRiShakuSteps);
constexpr auto kKujiraShakuRinStepsUtf8 = StepsInUtf8(kKujiraShakuRinSteps);

// Every step suffix is three bytes or four, which AppendChainSteps writes without a loop.
constexpr bool SuffixesOfThreeOrFour(std::span<const TChainStep> steps) {
  for (const TChainStep& step : steps) {
    if (step.Suffix.size() < 3 || step.Suffix.size() > 4) return false;
  }
  return true;
}
static_assert(SuffixesOfThreeOrFour(kYardPoundSteps) && SuffixesOfThreeOrFour(kShakuMoSteps) &&
              SuffixesOfThreeOrFour(kJoMoSteps) && SuffixesOfThreeOrFour(kRiMoSteps) &&
              SuffixesOfThreeOrFour(kRiShakuSteps) && SuffixesOfThreeOrFour(kKujiraShakuRinSteps));
static_assert(SuffixesOfThreeOrFour(kShakuMoStepsUtf8) && SuffixesOfThreeOrFour(kJoMoStepsUtf8) &&
              SuffixesOfThreeOrFour(kRiMoStepsUtf8) && SuffixesOfThreeOrFour(kRiShakuStepsUtf8) &&
              SuffixesOfThreeOrFour(kKujiraShakuRinStepsUtf8));

// AppendChainSteps gathers a whole chain in a buffer of its own with no check per step: each
// step writes a count (WriteDigits wants room for 20) and a suffix of four bytes at most.
constexpr std::size_t kChainBufferSize = 256;
constexpr std::size_t kMostChainSteps = 7;
static_assert(std::size(kYardPoundSteps) <= kMostChainSteps &&
              std::size(kShakuMoSteps) <= kMostChainSteps &&
              std::size(kJoMoSteps) <= kMostChainSteps &&
              std::size(kRiMoSteps) <= kMostChainSteps &&
              std::size(kRiShakuSteps) <= kMostChainSteps &&
              std::size(kKujiraShakuRinSteps) <= kMostChainSteps &&
              std::size(kRiMoStepsUtf8) <= kMostChainSteps);
static_assert(kMostChainSteps * (20 + 4) <= kChainBufferSize);

// A zero written by FormatFixed with d decimals: "0", or "0", the separator and d
// zeros. FormatFixed never puts a sign in front of a zero.
bool IsZeroText(std::string_view text, int d, std::string_view decimal_separator) {
  if (text.empty() || text[0] != '0') return false;
  if (text.size() == 1) return true;
  std::string_view rest = text.substr(1);
  if (d <= 0 || !rest.starts_with(decimal_separator)) return false;
  rest.remove_prefix(decimal_separator.size());
  return rest.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

// The split of x = I / 10^d rounded to a double (what RoundToDigits returns), I
// below 10^15, in whole numbers of 10^-d steps. It gives the same text:
// - x lies on the same side of every whole number k * Size as I / 10^d: where they
//   are equal, I / 10^d is a whole number below 2^53, which x holds exactly;
//   elsewhere they differ by 10^-d at least, and x by at most 2^-53 * 10^(15-d)
//   < 0.12 * 10^-d. So each count is the integer quotient, and each remainder x -
//   count * Size (exact in a double) differs from J / 10^d, J the integer
//   remainder, by no more than x does from I / 10^d, which keeps the argument for
//   the next step.
// - FormatGeneral writes a count below 10^15 as its integer; FormatFixed writes a
//   remainder within 0.12 steps of J / 10^d as J with the point d places from the
//   right (see AppendFixed), a zero text exactly when J is 0.
void AppendChainSteps(std::string& text, std::uint64_t steps, int d, const TUnitChain& chain,
                      std::string_view decimal_separator) {
  assert(d >= 0 && d <= kMaxDigits);
  // The counts and their suffixes gather here and go out in one append.
  assert(steps < kPowersOfTen[15] && chain.Steps.size() <= kMostChainSteps);
  char buf[kChainBufferSize];
  char* p = buf;
  for (const TChainStep& step : chain.Steps) {
    // steps < 10^15 < 2^50: the precomputed multiplication divides exactly, and no division
    // stands between one unit's count and the next.
    const TWholeDivisor& unit = step.divisors_by_digits[static_cast<std::size_t>(d)];
    const std::uint64_t count = unit.Divide(steps);
    steps -= count * unit.divisor;
    // A count below 100, the usual one, is written without a branch on how many digits it
    // has, and a count of 0 is written and then dropped: branches on these would
    // mispredict line after line.
    char* end;
    if (count < 100) {
      const char* const pair = kDigitPairs.data() + 2 * count;
      const std::size_t two = count >= 10;
      p[0] = pair[1 - two];
      p[1] = pair[1];
      end = p + 1 + two;
    } else {
      end = WriteDigits(p, count);
    }
    // Three bytes or four (SuffixesOfThreeOrFour): no loop over them and no call to a copy.
    const std::string_view suffix = step.Suffix;
    end[0] = suffix[0];
    end[1] = suffix[1];
    end[2] = suffix[2];
    if (suffix.size() == 4) end[3] = suffix[3];
    end += suffix.size();
    p += static_cast<std::size_t>(count != 0) * static_cast<std::size_t>(end - p);
  }
  text.append(buf, static_cast<std::size_t>(p - buf));
  if (steps != 0) {
    AppendScaledInteger(text, steps, d, decimal_separator);
    text += chain.LastSuffix;
  }
}

constinit const TUnitChain kYardPoundChain{InchesPerMm, kYardPoundSteps, "in"};
constinit const TUnitChain kShakuMoChain{MoPerMm, kShakuMoSteps, kMo};
constinit const TUnitChain kJoMoChain{MoPerMm, kJoMoSteps, kMo};
constinit const TUnitChain kRiShakuChain{ShakuPerMm, kRiShakuSteps, kShaku};
constinit const TUnitChain kRiMoChain{MoPerMm, kRiMoSteps, kMo};
// 鯨厘 per millimetre: 66/25.
constinit const TUnitChain kKujiraShakuRinChain{2.64, kKujiraShakuRinSteps, "\x97\xD0"};

namespace {

constinit const TUnitChain kShakuMoChainUtf8{MoPerMm, kShakuMoStepsUtf8, InUtf8(kMo)};
constinit const TUnitChain kJoMoChainUtf8{MoPerMm, kJoMoStepsUtf8, InUtf8(kMo)};
constinit const TUnitChain kRiShakuChainUtf8{ShakuPerMm, kRiShakuStepsUtf8, InUtf8(kShaku)};
constinit const TUnitChain kRiMoChainUtf8{MoPerMm, kRiMoStepsUtf8, InUtf8(kMo)};
constinit const TUnitChain kKujiraShakuRinChainUtf8{2.64, kKujiraShakuRinStepsUtf8,
                                                    InUtf8("\x97\xD0")};

}  // namespace

const TUnitChain& Utf8Chain(const TUnitChain& chain) {
  if (&chain == &kShakuMoChain) return kShakuMoChainUtf8;
  if (&chain == &kJoMoChain) return kJoMoChainUtf8;
  if (&chain == &kRiShakuChain) return kRiShakuChainUtf8;
  if (&chain == &kRiMoChain) return kRiMoChainUtf8;
  if (&chain == &kKujiraShakuRinChain) return kKujiraShakuRinChainUtf8;
  return chain;
}

std::string FormatCompound(double m, int d, TRoundMode rule, const TUnitChain& chain,
                           std::string_view decimal_separator) {
  std::string text;
  AppendCompound(text, m, d, rule, chain, decimal_separator);
  return text;
}

void AppendCompound(std::string& text, double m, int d, TRoundMode rule, const TUnitChain& chain,
                    std::string_view decimal_separator) {
  // Step 1: the length in base units, multiplied in extended and stored as a double.
  double x = StoreDouble(static_cast<TExtended>(m) * chain.BasePerMm);
  // Step 2: round the total before the split, so carries reach the larger units.
  const TExtended integral = RoundedWhole(x, d, rule);
  if (integral >= 0 && integral < TExtended(1e15)) {
    AppendChainSteps(text, WholeToInteger(integral), d, chain, decimal_separator);
    return;
  }
  x = RoundToDigits(x, d, rule);

  for (const TChainStep& step : chain.Steps) {
    // The quotient stays extended for the test and the truncation; the count too,
    // in the subtraction. Only FormatGeneral, which takes a double, rounds it.
    // Below the size the quotient is below 1: x is at least one unit of its last
    // place (2^-53 of it) under the size, far more than the quotient's rounding
    // (2^-64) can make up.
    if (x < step.Size) continue;
    TExtended count;
    if (x < 0x1p52) {
      // The extended quotient truncates to the exact floor of x / Size: it cannot
      // round up across a whole number, by the same margin. That floor comes from
      // the double quotient, corrected by one where it rounded across: below 2^52
      // every product c * Size here is a whole number below 2^53, exact.
      double c = static_cast<double>(static_cast<std::int64_t>(x / step.Size));
      if (c * step.Size > x) {
        c -= 1;
      } else if ((c + 1) * step.Size <= x) {
        c += 1;
      }
      count = c;
    } else {
      const TExtended q = static_cast<TExtended>(x) / step.Size;
      if (q < 1) continue;
      count = Trunc(q);
    }
    AppendGeneral(text, static_cast<double>(count), decimal_separator);
    text += step.Suffix;
    x = StoreDouble(x - count * step.Size);
  }

  // The remainder counts as zero by its text: a part too small for d decimals is left out.
  const std::size_t rest = text.size();
  AppendFixed(text, x, d, decimal_separator);
  if (IsZeroText(std::string_view(text).substr(rest), d, decimal_separator)) {
    text.resize(rest);
  } else {
    text += chain.LastSuffix;
  }
}

}  // namespace kedrow
