// SPDX-License-Identifier: GPL-3.0-or-later
// Names compared as people type them, whatever the locale: ASCII letters in either case.
#pragma once

#include <cstddef>
#include <string_view>

namespace kedrow {

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `a` and `b` differ at most in the case of ASCII letters:
//   EqualsIgnoringAsciiCase("SJIS", "sjis") -> true;  EqualsIgnoringAsciiCase("É", "é") -> false.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace kedrow
