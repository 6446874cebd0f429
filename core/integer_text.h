// SPDX-License-Identifier: GPL-3.0-or-later
// The decimal digits of an integer: the one integer writer of the program. The counts of a
// compound notation, the exponent of a scientific text, kedrow-cli's line numbers and the
// settings file's numbers are all written here, two digits a step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kedrow {

// 10^0 ... 10^19: every power of ten a 64-bit integer holds.
inline constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// "00", "01", ... "99": the two digits of each number below 100.
inline constexpr std::string_view kDigitPairs =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The two digits of k (below 100) at p. Byte stores, not memcpy: under _FORTIFY_SOURCE=3 (the
// release build) a memcpy to a computed place in a buffer becomes a call that checks its size.
inline void WriteDigitPair(char* p, std::uint64_t k) {
  p[0] = kDigitPairs[2 * k];
  p[1] = kDigitPairs[2 * k + 1];
}

// Writes the decimal digits of n backwards so that they end at `end` (room for 20 before it),
// and returns their start: for a writer that puts more before them.
//   WriteDigitsBackwards(buf + 24, 5) -> buf + 23, holding ‹5›.
// Inline: every result of a conversion is written by it.
inline char* WriteDigitsBackwards(char* end, std::uint64_t n) {
  // Two digits a step: half the dependent divisions of a digit at a time.
  char* p = end;
  while (n >= 100) {
    p -= 2;
    WriteDigitPair(p, n % 100);
    n /= 100;
  }
  if (n >= 10) {
    p -= 2;
    WriteDigitPair(p, n);
  } else {
    *--p = static_cast<char>('0' + n);
  }
  return p;
}

// Writes the decimal digits of n at `at`, which has room for 20, and returns their end. Inline,
// as the counts of every compound result are written by it.
//   WriteDigits(buf, 1205) -> buf + 4, holding ‹1205›.
inline char* WriteDigits(char* at, std::uint64_t n) {
  // Most counts have a digit or two: written at once, not counted first.
  if (n < 10) {
    *at = static_cast<char>('0' + n);
    return at + 1;
  }
  if (n < 100) {
    WriteDigitPair(at, n);
    return at + 2;
  }
  // Counted first, then written in place.
  int length = 3;
  for (std::uint64_t power = 1000; length < 20 && n >= power; power *= 10) ++length;
  char* const end = at + length;
  WriteDigitsBackwards(end, n);
  return end;
}

// n in decimal, with '-' before a negative one, appended to `out`.
//   AppendInteger(out, -12) appends ‹-12›;  AppendInteger(out, 0) appends ‹0›.
void AppendInteger(std::string& out, long long n);

// n in decimal as a string of its own, for texts put together: "line " + IntegerText(12).
std::string IntegerText(long long n);

}  // namespace kedrow
