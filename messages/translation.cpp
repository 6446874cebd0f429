// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/translation.h"

#include <libintl.h>

#include <string>

namespace kedrow::messages {

// Looks up messages in the kTextDomain catalogue through gettext and fills their directives with
// texts the caller has already written out. The looked-up strings belong to gettext or the caller,
// so nobody frees them.
const char* Translate(const char* text) {
  return dgettext(kTextDomain, text);
}

const char* TranslateInContext(const char* context, const char* text) {
  // gettext's own form of a message in a context: the context, EOT, the message.
  const std::string key = std::string(context) + '\004' + text;
  const char* translated = dgettext(kTextDomain, key.c_str());
  return translated == key.c_str() ? text : translated;
}

const char* TranslatePlural(const char* singular, const char* plural, unsigned long n) {
  return dngettext(kTextDomain, singular, plural, n);
}

}  // namespace kedrow::messages
