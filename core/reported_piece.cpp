// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reported_piece.h"

#include "core/reader_chars.h"

namespace kedrow {

// Drops one blank per pass, in any mix of widths; the result still points into the caller's bytes.
std::string_view WithoutLeadingBlanks(std::string_view cp932) {
  for (;;) {
    if (cp932.starts_with(' ')) {
      cp932.remove_prefix(1);
    } else if (cp932.starts_with(kFullWidthSpace)) {
      // Both bytes go together, or the trail byte 0x40 would be left as '@'.
      cp932.remove_prefix(kFullWidthSpace.size());
    } else {
      return cp932;
    }
  }
}

}  // namespace kedrow
