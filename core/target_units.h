// SPDX-License-Identifier: GPL-3.0-or-later
// The 44 target notations of the target list, in list order.
#pragma once

#include <array>
#include <string_view>

namespace kedrow {

constexpr int kTargetCount = 44;

enum class TTargetKind {
  Single,            // one factor (indices 0-19, 31-39)
  YardPound,         // compound yard-pound text (20)
  FeetInchDecimal,   // feet and decimal inches (21)
  FeetInchFraction,  // feet, inches and a fraction down to 1/denominator (22-30)
  Japanese,          // Japanese compound text (40-43)
};

struct TTargetUnit {
  std::string_view label;  // CP932 bytes as the list shows it, leading full-width space included
  std::string_view alias;  // short ASCII name for people on ASCII keyboards (command line)
  TTargetKind kind;
  double factor;    // units per millimetre, for Single; 0 otherwise
  int denominator;  // largest inch denominator, for FeetInchFraction; 0 otherwise
};

// TargetUnits()[0].label == "\x81\x40mm"; TargetUnits()[13].factor == 1/25.4 (nearest double).
const std::array<TTargetUnit, kTargetCount>& TargetUnits();

}  // namespace kedrow
