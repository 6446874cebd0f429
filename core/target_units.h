// SPDX-License-Identifier: GPL-3.0-or-later
// The 44 target notations of the target list, in list order, and the 鯨尺 ones after them that
// convert, calc and from-mm take beyond the list.
#pragma once

#include <array>
#include <string_view>

namespace kedrow {

// The rows of the table; the table checks at compile time that they are this many.
constexpr int kTargetCount = 44;

struct TUnitChain;

enum class TTargetKind {
  Single,            // one factor
  YardPound,         // compound yard-pound text, split along its chain
  FeetInchDecimal,   // feet and decimal inches
  FeetInchFraction,  // feet, inches and a fraction down to 1/denominator
  Japanese,          // Japanese compound text, split along its chain
};

// One row of the target list: what the list shows and everything its conversion needs, so
// that a new target is a new row.
struct TTargetUnit {
  std::string_view label;  // CP932 bytes as the list shows it, leading full-width space included
  std::string_view alias;  // short ASCII name for people on ASCII keyboards (command line)
  TTargetKind kind;
  double factor = 0;                  // units per millimetre, for Single
  int denominator = 0;                // largest inch denominator, for FeetInchFraction
  const TUnitChain* chain = nullptr;  // the split, for YardPound and Japanese
  std::string_view prefix = {};       // CP932 bytes written before a compound's pieces (鯨)
};

// TargetUnits()[0].label == "\x81\x40mm"; TargetUnits()[13].factor == 1/25.4 (nearest double).
const std::array<TTargetUnit, kTargetCount>& TargetUnits();

// The 鯨尺 targets: not in the window's lists, so that their indices, and the settings that
// name them, stay the list's.
constexpr int kKujiraTargetCount = 3;
constexpr int kEveryTargetCount = kTargetCount + kKujiraTargetCount;

// Every target convert, calc and from-mm take, by index: the list's 44 (TargetUnits()), then
// 鯨尺 (44, kujira-shaku), 鯨寸 (45, kujira-sun) and the compound 鯨尺寸分厘 (46,
// kujira-shaku-rin, which writes ‹鯨4尺 2寸 ›). The one list a front end offers them from.
const std::array<TTargetUnit, kEveryTargetCount>& EveryTargetUnit();

// The index in EveryTargetUnit() of the target with this alias, or -1.
//   TargetOfAlias("kujira-sun") -> 45;  TargetOfAlias("尺") -> -1.
int TargetOfAlias(std::string_view alias);

}  // namespace kedrow
