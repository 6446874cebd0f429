// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal digits of an integer: the one integer writer of the program. The counts of a
// compound notation, the exponent of a scientific text, kedrow-cli's line numbers and the
// settings file's numbers are all written here, two digits a step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kedrow {

// "00", "01", ... "99": the two digits of each number below 100.
inline constexpr std::string_view kDigitPairs =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of n at `at`, which has room for 20, and returns their end.
//   WriteDigits(buf, 1205) -> buf + 4, holding ‹1205›.
char* WriteDigits(char* at, std::uint64_t n);

// Writes the decimal digits of n backwards so that they end at `end` (room for 20 before it),
// and returns their start: for a writer that puts more before them.
//   WriteDigitsBackwards(buf + 24, 5) -> buf + 23, holding ‹5›.
char* WriteDigitsBackwards(char* end, std::uint64_t n);

// n in decimal, with '-' before a negative one, appended to `out`.
//   AppendInteger(out, -12) appends ‹-12›;  AppendInteger(out, 0) appends ‹0›.
void AppendInteger(std::string& out, long long n);

// n in decimal as a string of its own, for texts put together: "line " + IntegerText(12).
std::string IntegerText(long long n);

}  // namespace kedrow
