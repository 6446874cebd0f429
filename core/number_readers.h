// SPDX-License-Identifier: GPL-3.0-or-later
// The number readers over CP932 byte strings (characters as reader_chars.h cuts them).
//
// None of these functions reports a malformed text: the
// number readers return 0 for it. Only a magnitude beyond the double range fails,
// with FloatOverflow (float_store.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kedrow {

// Blanks, an optional sign, then decimal digits within int32 or a hexadecimal
// number ("$", "x", "X", "0x", "0X") of at most 32 bits taken as signed; nothing
// after. ‹  42› -> 42, ‹42 › -> 0, ‹$FFFFFFFF› -> -1, ‹-$10› -> -16, ‹1.0› -> 0.
std::int32_t StrToIntOrZero(std::string_view text);

// Blanks, an optional sign, digits, an optional fraction and exponent; nothing
// after. Digits accumulate in extended precision and the value is rounded to a
// double once. ‹ 2.5› -> 2.5, ‹2.5 › -> 0, ‹1e3› -> 1000, ‹.› -> 0, ‹1.2.3› -> 0.
// Throws FloatOverflow when the digits read (even of a text that then fails to
// match) exceed the double range.
double StrToFloatOrZero(std::string_view text);

// StrToFloatOrZero(DigitsAndPoints(text)), bit for bit, overflow included, without
// the copy and faster: up to 19 digits are gathered in a 64-bit integer, where
// every step of the extended accumulation is exact, and loaded into extended once.
//   ‹1,234.5 mm› -> 1234.5;  ‹› -> 0;  ‹.› -> 0;  ‹1.2.3› -> 0;  ‹-1e3› -> 13.
double ReadDigitsAndPoints(std::string_view text);

// The usual millimetre text, nothing but 1 to 19 digits and at most one full stop: its
// ReadDigitsAndPoints in `mm`, and true. False for any other text, `mm` left alone.
//   ‹1234.5› -> true, 1234.5;  ‹.› -> false;  ‹1,234› -> false.
bool ReadPlainMillimetres(std::string_view text, double& mm);

// Keeps only the one-byte digits and full stops, in order; two-byte characters
// are skipped whole. ‹1,234.5 mm› -> ‹1234.5›, ‹-1e3› -> ‹13›, ‹１２› -> ‹›.
std::string DigitsAndPoints(std::string_view text);

}  // namespace kedrow
