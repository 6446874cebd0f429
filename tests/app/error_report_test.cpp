// SPDX-License-Identifier: GPL-3.0-or-later
// The text of the default error report.
#include "app/error_report.h"

#include <gtest/gtest.h>

#include <string>

#include "app/text_bridge.h"
#include "core/float_store.h"

namespace kedrow {
namespace {

TEST(ErrorReport, FullStopIsAddedUnlessTheTextEndsInALowSingleByte) {
  struct Case {
    std::string message;
    std::string shown;
  };
  const Case cases[] = {
      {"", ""},  // nothing to end
      {"abc", "abc."},
      {"abc.", "abc."},             // 0x2E itself
      {"abc-", "abc-"},             // below 0x2E
      {"abc ", "abc "},             // a blank is below 0x2E too
      {"abc/", "abc/."},            // 0x2F is above
      {"\x81\x5B", "\x81\x5B."},    // a double-byte ending always gets one
      {"a\x81\x2E", "a\x81\x2E."},  // even when its trail byte looks like a full stop
      {"a\x81", "a\x81."},          // a lead byte at the very end is a single byte of its own
      // The overflow message of the conversions ends in a double-byte character.
      {FloatOverflow().what(), std::string(FloatOverflow().what()) + "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithFullStop(c.message), c.shown) << FromCp932(c.message).toStdString();
  }
}

}  // namespace
}  // namespace kedrow
