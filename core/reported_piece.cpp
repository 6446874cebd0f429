// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reported_piece.h"

namespace kedrow {

// Loops because both kinds of blank may alternate; the result views the caller's bytes and must
// not outlive them.
std::string_view WithoutLeadingBlanks(std::string_view cp932) {
  for (;;) {
    if (cp932.starts_with(' ')) {
      cp932.remove_prefix(1);
    } else if (cp932.starts_with("\x81\x40")) {
      cp932.remove_prefix(2);
    } else {
      return cp932;
    }
  }
}

}  // namespace kedrow
