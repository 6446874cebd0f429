// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/integer_text.h"

namespace kedrow {

char* WriteDigits(char* at, std::uint64_t n) {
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

void AppendInteger(std::string& out, long long n) {
  char buf[24];
  char* const end = buf + sizeof buf;
  // The magnitude as unsigned, so that the most negative value has one too.
  const std::uint64_t magnitude =
      n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  char* p = WriteDigitsBackwards(end, magnitude);
  if (n < 0) *--p = '-';
  out.append(p, static_cast<std::size_t>(end - p));
}

std::string IntegerText(long long n) {
  std::string text;
  AppendInteger(text, n);
  return text;
}

}  // namespace kedrow
