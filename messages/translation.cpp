// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/translation.h"

#include <libintl.h>

#include <vector>

namespace kedrow::messages {

const char* Translate(const char* text) {
  return dgettext(kTextDomain, text);
}

const char* TranslatePlural(const char* singular, const char* plural, unsigned long n) {
  return dngettext(kTextDomain, singular, plural, n);
}

std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> texts(args);
  std::string out;
  std::size_t next = 0;  // the text a plain "%s" takes
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i++];
      continue;
    }
    if (format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    if (format[i + 1] == 's') {
      if (next < texts.size()) out += texts[next];
      ++next;
      i += 2;
      continue;
    }
    // "%N$s": one digit is enough for any message here.
    if (i + 3 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9' &&
        format[i + 2] == '$' && format[i + 3] == 's') {
      const auto n = static_cast<std::size_t>(format[i + 1] - '1');
      if (n < texts.size()) out += texts[n];
      i += 4;
      continue;
    }
    out += format[i++];
  }
  return out;
}

}  // namespace kedrow::messages
