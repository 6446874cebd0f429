// SPDX-License-Identifier: GPL-3.0-or-later
// The two number-to-text rules of the whole program, at most 15 significant digits.
//
// Both start from the first 18 significant digits of |v| (the exact decimal
// expansion rounded to nearest), keep n = min(15, E + k) of them half up, and drop
// trailing zeros; E is the decimal exponent with |v| = 0.D1D2... * 10^E. Zero never
// carries a sign. The decimal separator is a parameter (the window passes the
// user's regional one, in CP932 bytes); no thousands separators are written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kedrow {

// Fixed point with exactly d decimals (k = d); the scientific form of
// FormatGeneral once the value has more than 15 integer digits.
//   FormatFixed(1.5, 2) -> ‹1.50›;  FormatFixed(12345678.1234567891, 9) -> ‹12345678.123456800›;
//   FormatFixed(1e15, 0) -> ‹1E15›;  FormatFixed(-0.4, 0) -> ‹0›.
std::string FormatFixed(double v, int d, std::string_view decimal_separator = ".");

// FormatFixed appended to `out`, sparing the caller a string of its own.
void AppendFixed(std::string& out, double v, int d, std::string_view decimal_separator = ".");

// n (below 10^15) with the decimal separator d (0-9) places from the right: what
// FormatFixed writes for the double nearest n / 10^d.
//   AppendScaledInteger(out, 5, 2) -> ‹0.05›;  AppendScaledInteger(out, 1234, 0) -> ‹1234›.
void AppendScaledInteger(std::string& out, std::uint64_t n, int d,
                         std::string_view decimal_separator = ".");

// FormatFixed by the 18 significant digits alone, without the shortcut for values
// near a whole number of 10^-d steps: the reference the shortcut is checked against.
std::string FormatFixedByDigits(double v, int d, std::string_view decimal_separator = ".");

// Shortest of fixed or scientific, 15 significant digits, no trailing zeros.
//   FormatGeneral(1200) -> ‹1200›;  FormatGeneral(0.05) -> ‹0.05›;
//   FormatGeneral(1.5e-5) -> ‹1.5E-5›;  FormatGeneral(1.23456789012346e19) ->
//   ‹1.23456789012346E19›.
std::string FormatGeneral(double v, std::string_view decimal_separator = ".");

// FormatGeneral appended to `out`.
void AppendGeneral(std::string& out, double v, std::string_view decimal_separator = ".");

}  // namespace kedrow
