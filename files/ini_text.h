// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a settings file: section lines "[name]", each followed by key lines "key=value".
//
// Pure functions over byte strings (CP932). The rules, the same for reading and writing:
// - Section and key names match without regard to ASCII letter case; the bytes of a two-byte
//   character are compared as they are. Blanks (space, tab) around names, "=" and values do
//   not count.
// - The first of two equal sections, and within it the first of two equal keys, is the one read
//   and written. Keys above the first section belong to none.
// - Lines that begin with ";" or "#" are comments; they, blank lines and any line that is
//   neither a section nor a key are kept as they are, and so are the line breaks (CR LF, LF or
//   CR, also mixed) and a missing final line break. A UTF-8 byte order mark is kept too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kedrow {

// The value of `key` in `section`, without the blanks around it; nullopt when the section or
// the key is missing.
//   FindIniValue("[Form]\r\nF1_X = 192\r\n", "form", "f1_x") -> "192"
//   FindIniValue("[Form]\nF1_X=\n", "Form", "F1_X")           -> ""
//   FindIniValue("[Comb]\nC1=3\n", "Form", "C1")             -> nullopt
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// `text` with `key` of `section` set to `value` (without the blanks around it, which do not
// count). An existing key keeps its line, spelling and line break, and only its value changes;
// a new key goes after the last key of its section; a new section goes at the end. New lines take
// the text's first line break (LF in a text that has none), and a last line without one gets it
// first.
//   SetIniValue("", "Form", "F1_X", "192")                  -> "[Form]\nF1_X=192\n"
//   SetIniValue("[form]\r\nf1_x = 1\r\n", "Form", "F1_X", "2") -> "[form]\r\nf1_x = 2\r\n"
//   SetIniValue("[Form]\nA=1\n\n[Comb]\n", "Form", "B", "2") -> "[Form]\nA=1\nB=2\n\n[Comb]\n"
// nullopt, for text that would not read back as written: an empty name (blanks only), a line
// break or NUL byte in any argument, "]" in the section or a section that ends in the first byte
// of a two-byte character, "=" in the key or a key that starts with "[", ";" or "#".
std::optional<std::string> SetIniValue(std::string_view text, std::string_view section,
                                       std::string_view key, std::string_view value);

}  // namespace kedrow
