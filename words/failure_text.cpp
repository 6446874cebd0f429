// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/failure_text.h"

#include "core/reader_chars.h"

namespace kedrow {

std::string WithFullStop(std::string_view message) {
  // Walk by characters: only the last character decides, and a trail byte may look like ASCII.
  bool last_is_single_low = false;
  for (size_t i = 0; i < message.size(); ++i) {
    if (ReaderCharLength(message, i) == 2) {
      ++i;
      last_is_single_low = false;
    } else {
      last_is_single_low = static_cast<unsigned char>(message[i]) <= 0x2E;
    }
  }
  std::string text(message);
  if (!message.empty() && !last_is_single_low) text += '.';
  return text;
}

}  // namespace kedrow
