// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/target_units.h"

#include "core/unit_chain.h"

namespace kedrow {

namespace {

using K = TTargetKind;

// Labels in CP932: every one starts with the full-width space 0x81 0x40.
// Factors are the doubles nearest to the exact ratios (the decimals read back as them).
constexpr auto kTargets = std::to_array<TTargetUnit>({
    {"\x81\x40mm", "mm", K::Single, 1, 0},
    {"\x81\x40"
     "cm",
     "cm", K::Single, 0.1, 0},
    {"\x81\x40"
     "dm",
     "dm", K::Single, 0.01, 0},
    {"\x81\x40m", "m", K::Single, 0.001, 0},
    {"\x81\x40km", "km", K::Single, 1e-06, 0},
    {"\x81\x40Mm", "Mm", K::Single, 1e-09, 0},
    {"\x81\x40Gm", "Gm", K::Single, 1e-12, 0},
    {"\x81\x40Tm", "Tm", K::Single, 1e-15, 0},
    {"\x81\x40\x83\xca"
     "m",
     "um", K::Single, 1000, 0},
    {"\x81\x40nm", "nm", K::Single, 1000000, 0},
    {"\x81\x40pm", "pm", K::Single, 1000000000, 0},
    {"\x81\x40\x81\xf0", "angstrom", K::Single, 10000000, 0},
    {"\x81\x40\x82\x6c", "nmi", K::Single, 5.399568034557235e-07, 0},
    {"\x81\x40in", "in", K::Single, 0.03937007874015748, 0},
    {"\x81\x40"
     "ft",
     "ft", K::Single, 0.0032808398950131233, 0},
    {"\x81\x40yd", "yd", K::Single, 0.0010936132983377078, 0},
    {"\x81\x40rd", "rd", K::Single, 0.00019883878151594688, 0},
    {"\x81\x40"
     "ch",
     "ch", K::Single, 4.970969537898672e-05, 0},
    {"\x81\x40"
     "fur",
     "fur", K::Single, 4.970969537898672e-06, 0},
    {"\x81\x40mi", "mi", K::Single, 6.21371192237334e-07, 0},
    {"\x81\x40\x83\x84\x81\x5b\x83\x68\x81\x45\x83\x7c\x83\x93\x83\x68\x96\x40", "yd-lb",
     K::YardPound, 0, 0, &kYardPoundChain},
    {"\x81\x40\x81\x8c-\x81\x8d(.)", "ft-in", K::FeetInchDecimal, 0, 0},
    {"\x81\x40\x81\x8c-\x81\x8d"
     "1/1",
     "ft-in-1/1", K::FeetInchFraction, 0, 1},
    {"\x81\x40\x81\x8c-\x81\x8d"
     "1/2",
     "ft-in-1/2", K::FeetInchFraction, 0, 2},
    {"\x81\x40\x81\x8c-\x81\x8d"
     "1/4",
     "ft-in-1/4", K::FeetInchFraction, 0, 4},
    {"\x81\x40\x81\x8c-\x81\x8d"
     "1/8",
     "ft-in-1/8", K::FeetInchFraction, 0, 8},
    {"\x81\x40\x81\x8c-\x81\x8d"
     "1/16",
     "ft-in-1/16", K::FeetInchFraction, 0, 16},
    {"\x81\x40\x81\x8c-\x81\x8d"
     "1/32",
     "ft-in-1/32", K::FeetInchFraction, 0, 32},
    {"\x81\x40\x81\x8c-\x81\x8d"
     "1/64",
     "ft-in-1/64", K::FeetInchFraction, 0, 64},
    {"\x81\x40\x81\x8c-\x81\x8d"
     "1/128",
     "ft-in-1/128", K::FeetInchFraction, 0, 128},
    {"\x81\x40\x81\x8c-\x81\x8d"
     "1/256",
     "ft-in-1/256", K::FeetInchFraction, 0, 256},
    {"\x81\x40\x8e\xda", "shaku", K::Single, 0.0033, 0},
    {"\x81\x40\x90\xa1", "sun", K::Single, 0.033, 0},
    {"\x81\x40\x95\xaa", "bu", K::Single, 0.33, 0},
    {"\x81\x40\x97\xd0", "rin", K::Single, 3.3, 0},
    {"\x81\x40\x96\xd1", "mo", K::Single, 33, 0},
    {"\x81\x40\x8f\xe4", "jo", K::Single, 0.00033, 0},
    {"\x81\x40\x8a\xd4", "ken", K::Single, 0.00055, 0},
    {"\x81\x40\x92\xac", "cho", K::Single, 9.166666666666666e-06, 0},
    {"\x81\x40\x97\xa2", "ri", K::Single, 2.5462962962962963e-07, 0},
    {"\x81\x40\x8e\xda\x90\xa1\x95\xaa\x97\xd0\x96\xd1", "shaku-mo", K::Japanese, 0, 0,
     &kShakuMoChain},
    {"\x81\x40\x8f\xe4\x8e\xda\x90\xa1\x95\xaa\x97\xd0\x96\xd1", "jo-mo", K::Japanese, 0, 0,
     &kJoMoChain},
    {"\x81\x40\x97\xa2\x92\xac\x8a\xd4\x8e\xda", "ri-shaku", K::Japanese, 0, 0, &kRiShakuChain},
    {"\x81\x40\x97\xa2\x92\xac\x8a\xd4\x8e\xda\x90\xa1\x95\xaa\x97\xd0\x96\xd1", "ri-mo",
     K::Japanese, 0, 0, &kRiMoChain},
});
// The array's length comes from its rows, so a row added or dropped stops the build here. Only the
// number is checked: two swapped rows still compile, yet change what a stored index means, so a
// new list target belongs after the last row. Even there it moves the 鯨尺 targets up by one.
static_assert(kTargets.size() == kTargetCount, "kTargetCount counts the rows of the table");

// Factors as above: 鯨尺 per millimetre is 33/12500.
constexpr auto kKujiraTargets = std::to_array<TTargetUnit>({
    {"\x81\x40\x8C\x7E\x8E\xDA", "kujira-shaku", K::Single, 0.00264, 0},
    {"\x81\x40\x8C\x7E\x90\xA1", "kujira-sun", K::Single, 0.0264, 0},
    {"\x81\x40\x8C\x7E\x8E\xDA\x90\xA1\x95\xAA\x97\xD0", "kujira-shaku-rin", K::Japanese, 0, 0,
     &kKujiraShakuRinChain, "\x8C\x7E"},
});
// This count also sizes the joined array below. Were it larger than the table, the joined array
// would end in blank rows with an empty alias and a factor of 0.
static_assert(kKujiraTargets.size() == kKujiraTargetCount);

// Joined at compile time, so lookups need no set-up at start and no order of initialization
// between files matters. Copying a row copies views and a chain pointer; both arrays share the
// same text and chains.
constexpr auto kEveryTarget = [] {
  // The braces matter for `kind`, the one scalar member without a default of its own.
  std::array<TTargetUnit, kEveryTargetCount> every{};
  // The list's rows come first, so an index below kTargetCount names the same target in both
  // arrays.
  for (std::size_t i = 0; i < kTargets.size(); ++i) every[i] = kTargets[i];
  // Row 0 lands at 44 and row 2 at 46, the last place.
  for (std::size_t i = 0; i < kKujiraTargets.size(); ++i)
    every[kTargets.size() + i] = kKujiraTargets[i];
  return every;
}();

}  // namespace

// The reference is to static storage, so callers may keep it, and pointers to its rows, for the
// whole run.
const std::array<TTargetUnit, kTargetCount>& TargetUnits() {
  return kTargets;
}

const std::array<TTargetUnit, kEveryTargetCount>& EveryTargetUnit() {
  return kEveryTarget;
}

// A linear search over the joined table. The first match wins, so a repeated alias would hide the
// later row.
int TargetOfAlias(std::string_view alias) {
  for (std::size_t i = 0; i < kEveryTarget.size(); ++i) {
    // The comparison is exact in length and case: "mm" gives 0 but "Mm" gives 5, and "ft-in-1/1"
    // (22) does not match "ft-in-1/16" (26).
    if (kEveryTarget[i].alias == alias) return static_cast<int>(i);
  }
  // Test for this before indexing: as an unsigned index, -1 becomes a huge number.
  return -1;
}

}  // namespace kedrow
