// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/longest_line.h"

#include <gtest/gtest.h>

namespace kedrow {
namespace {

// Pins the longest run of bytes between breaks, where LF, CR LF and a lone CR each end a line:
// "ab\r\nc" gives 2, not 3.
TEST(LongestLineBytes, CountsBetweenLineBreaksOfEveryKind) {
  const struct {
    const char* text;
    std::size_t longest;
  } cases[] = {
      {"", 0},         {"abc", 3},        {"ab\r\nc", 2},      {"a\rbcd\n", 3},
      {"\r\n\r\n", 0}, {"a\nbb\nccc", 3}, {"ccc\r\nbb\na", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(LongestLineBytes(c.text), c.longest) << c.text;
}

}  // namespace
}  // namespace kedrow
