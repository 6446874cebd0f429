// SPDX-License-Identifier: GPL-3.0-or-later
// The words meant for people, looked up in the catalogue of the user's language. Only such
// words go through here: results, target names and aliases, option names and exit statuses are
// the same in every language.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a literal for the catalogue where it stands in a table; it is translated where it is
// shown, with Translate.
#define N_(text) text

namespace kedrow::messages {

// The catalogue's name, kedrow.mo.
inline constexpr const char kTextDomain[] = "kedrow";

// The translation of `text` in the language LC_MESSAGES names, in UTF-8; `text` itself when
// there is none (the C locale, a language without a catalogue, no catalogue opened).
const char* Translate(const char* text);

// The form of a sentence about `n` things that the language uses for that number: English
// has one for 1 and one for the rest, Japanese one for all.
const char* TranslatePlural(const char* singular, const char* plural, unsigned long n);

// `format` with its "%s" replaced by the texts of `args` in order, "%N$s" by the N-th (from 1),
// for a language that puts them in another order, and "%%" by "%". Numbers are given as texts,
// written by the caller, so that no locale can change a digit. A directive without its text
// gives nothing and any other '%' stands as it is: a faulty catalogue gives a wrong sentence,
// never a crash or a read of memory it does not own.
//   FormatMessage("option %s needs a value", {"'-t'"}) -> "option '-t' needs a value"
//   FormatMessage("%2$s, %1$s", {"a", "b"})            -> "b, a"
std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace kedrow::messages
