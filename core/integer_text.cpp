// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/integer_text.h"

namespace kedrow {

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
