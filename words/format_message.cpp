// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/format_message.h"

namespace kedrow {

// Builds a message in one pass from left to right, copying plain text up to each '%' and then
// acting on what follows it. Inserted texts are not scanned again, so a '%' in them stays.
std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args) {
  const std::string_view* texts = args.begin();
  std::size_t size = format.size();
  for (const std::string_view text : args) size += text.size();
  std::string out;
  out.reserve(size);
  std::size_t next = 0;  // the text a plain "%s" takes
  for (std::size_t i = 0; i < format.size();) {
    const std::size_t percent = format.find('%', i);
    // With no '%' left, percent is npos and substr clamps the length, so this copies the whole
    // rest.
    out.append(format.substr(i, percent - i));
    if (percent == std::string_view::npos) break;
    i = percent;
    if (i + 1 == format.size()) {
      out += '%';
      break;
    }
    if (format[i + 1] == '%') {
      out += '%';
      i += 2;
    } else if (format[i + 1] == 's') {
      if (next < args.size()) out.append(texts[next]);
      ++next;
      i += 2;
    } else if (i + 3 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9' &&
               format[i + 2] == '$' && format[i + 3] == 's') {
      // "%N$s": one digit is enough for any message here.
      const auto n = static_cast<std::size_t>(format[i + 1] - '1');
      if (n < args.size()) out.append(texts[n]);
      i += 4;
    } else {
      // Only the '%' is consumed: "%d" gives '%' here and its 'd' as plain text next round.
      out += '%';
      ++i;
    }
  }
  return out;
}

}  // namespace kedrow
