// SPDX-License-Identifier: GPL-3.0-or-later
// A failure's message as the window's error report shows it, and the page's the same.
#pragma once

#include <string>
#include <string_view>

namespace kedrow {

// A failure's CP932 message as the report shows it: a full stop is added unless the message is
// empty or its last character is a single byte of code 0x2E ('.') or lower; a message that ends
// in a double-byte character always gets one.
//   WithFullStop("abc") -> "abc.";  WithFullStop("abc.") -> "abc.";  WithFullStop("ok!") -> "ok!";
//   WithFullStop("\x81\x5B") -> "\x81\x5B.".
std::string WithFullStop(std::string_view message);

}  // namespace kedrow
