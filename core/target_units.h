// SPDX-License-Identifier: GPL-3.0-or-later
// The 44 target notations of the target list, in list order.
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
};

// TargetUnits()[0].label == "\x81\x40mm"; TargetUnits()[13].factor == 1/25.4 (nearest double).
const std::array<TTargetUnit, kTargetCount>& TargetUnits();

}  // namespace kedrow
