// SPDX-License-Identifier: GPL-3.0-or-later
// What the core's test tables share: rows written in UTF-8, targets named by their alias, one
// value for "every rule", and rule names for messages and test names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/rounding.h"
#include "core/target_units.h"
#include "text/cp932_best_fit.h"

namespace kedrow::test {

// A row that holds under every rule; tables that say so also try -1, nothing selected.
inline constexpr int kEveryRule = -2;

inline const char* RuleName(int rule) {
  switch (rule) {
    case rmTruncate:
      return "truncate";
    case rmRoundUp:
      return "roundup";
    case rmHalfUp:
      return "halfup";
    case kEveryRule:
      return "every-rule";
    default:
      return "no-rule";
  }
}

// The list index of the target with this alias (as kedrow-cli targets lists them).
inline int TargetIndex(std::string_view alias) {
  const int target = TargetOfAlias(alias);
  if (target < 0) ADD_FAILURE() << "no target with the alias " << alias;
  return target;
}

// An expected text written in UTF-8, as the CP932 bytes the core writes.
inline std::string Cp932(std::string_view utf8) {
  bool lossy = false;
  std::string text = Utf8ToCp932(utf8, &lossy);
  EXPECT_FALSE(lossy) << utf8;
  return text;
}

}  // namespace kedrow::test
