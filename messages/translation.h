// SPDX-License-Identifier: GPL-3.0-or-later
// The words meant for people, looked up in the catalogue of the user's language. Only such
// words go through here: results, target names and aliases, option names and exit statuses are
// the same in every language.
#pragma once

#include "words/format_message.h"

// Marks a literal for the catalogue where it stands in a table; it is translated where it is
// shown, with Translate.
#define N_(text) text

namespace kedrow::messages {

// The catalogue's name, kedrow.mo.
inline constexpr const char kTextDomain[] = "kedrow";

// The translation of `text` in the language LC_MESSAGES names, in UTF-8; `text` itself when
// there is none (the C locale, a language without a catalogue, no catalogue opened).
const char* Translate(const char* text);

// Translate for a sentence whose English is another's but whose translation is not, told
// apart by `context` (gettext's msgctxt).
const char* TranslateInContext(const char* context, const char* text);

// The form of a sentence about `n` things that the language uses for that number: English
// has one for 1 and one for the rest, Japanese one for all.
const char* TranslatePlural(const char* singular, const char* plural, unsigned long n);

// FormatMessage (words/format_message.h) puts the pieces into what these give.
using kedrow::FormatMessage;

}  // namespace kedrow::messages
