// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/integer_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kedrow {
namespace {

// Every writer against the standard library's, on every value below 1000 (the one and two digits
// that WriteDigits writes at once, and the first it counts), around each power of ten and at the
// ends.
TEST(IntegerText, WritesWhatToCharsWrites) {
  std::vector<std::uint64_t> values = {std::numeric_limits<std::uint64_t>::max()};
  for (std::uint64_t v = 0; v < 1000; ++v) values.push_back(v);
  for (std::uint64_t p = 1; p <= 10000000000000000000u; p *= 10) {
    for (const std::uint64_t v : {p - 1, p, p + 1, 2 * p - 1}) values.push_back(v);
    if (p == 10000000000000000000u) break;
  }
  for (const std::uint64_t v : values) {
    char expected[24];
    const std::string want(expected, std::to_chars(expected, expected + sizeof expected, v).ptr);
    char buf[24];
    EXPECT_EQ(std::string(buf, WriteDigits(buf, v)), want);
    char* const end = buf + sizeof buf;
    EXPECT_EQ(std::string(WriteDigitsBackwards(end, v), end), want);
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) {
      const auto n = static_cast<long long>(v);
      EXPECT_EQ(IntegerText(n), want);
      EXPECT_EQ(IntegerText(-n), (n == 0 ? "" : "-") + want);
    }
  }
  EXPECT_EQ(IntegerText(std::numeric_limits<long long>::min()), "-9223372036854775808");
  std::string out = "line ";
  AppendInteger(out, 12);
  EXPECT_EQ(out, "line 12");
}

}  // namespace
}  // namespace kedrow
