// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reader_chars.h"

namespace kedrow {

std::string DeleteSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = ReaderCharLength(text, i);
    const std::string_view c = text.substr(i, n);
    // A lead byte with nothing after it stays as it is: it is above 0x20.
    if (n == 2 ? c != kFullWidthSpace : static_cast<unsigned char>(c[0]) > 0x20) out.append(c);
    i += n;
  }
  return out;
}

}  // namespace kedrow
