// SPDX-License-Identifier: GPL-3.0-or-later
// The character set a terminal shows the program's words in. The words are UTF-8 inside the
// program (the catalogue, the C library's strerror, the texts they quote); a locale whose
// LC_CTYPE is EUC-JP or Shift_JIS gets them in its own bytes, from the CP932 table the codecs
// read (no iconv). Results never pass through here: they are in the --encoding chosen.
#pragma once

#include <string>
#include <string_view>

namespace kedrow::messages {

enum class TTerminalCodeset {
  kUtf8,      // UTF-8, and the C locale, which names no character set: the bytes as they are
  kEucJp,     // JIS X 0208 in EUC-JP, half-width katakana after 0x8E
  kShiftJis,  // JIS X 0208 in Shift_JIS, half-width katakana
  kCp932,     // Shift_JIS with the Windows code page's extensions
  kLatin1,    // ISO 8859-1
  kAscii,     // any other: ASCII alone
};

// The codeset that nl_langinfo(CODESET) calls `name`:
//   TerminalCodesetNamed("UTF-8") -> kUtf8;  TerminalCodesetNamed("EUC-JP") -> kEucJp;
//   TerminalCodesetNamed("SHIFT_JIS") -> kShiftJis;  TerminalCodesetNamed("ANSI_X3.4-1968") ->
//   kUtf8 (the C locale);  TerminalCodesetNamed("KOI8-R") -> kAscii.
TTerminalCodeset TerminalCodesetNamed(std::string_view name);

// `utf8` in `codeset`. A character the codeset cannot show, and a byte that is not UTF-8, is
// '?' (for kUtf8 the text is unchanged):
//   InTerminalCodeset("3 行目", kEucJp) -> "3 \xB9\xD4\xCC\xDC";
//   InTerminalCodeset("\u00BD", kShiftJis) -> "?";  InTerminalCodeset("\u00B5m", kAscii) -> "?m".
std::string InTerminalCodeset(std::string_view utf8, TTerminalCodeset codeset);

// The codeset of the environment's LC_CTYPE (LC_ALL, LC_CTYPE, LANG), as the C library reads it,
// without changing the program's own locale; kUtf8 where that locale is not installed.
TTerminalCodeset EnvironmentTerminalCodeset();

// The codeset the program's words are written in, EnvironmentTerminalCodeset() once
// OpenMessageCatalogue has run (kUtf8 before), and `utf8` in it: every message and the help pass
// through ForTerminal on their way out.
TTerminalCodeset TerminalCodeset();
void SetTerminalCodeset(TTerminalCodeset codeset);
std::string ForTerminal(std::string_view utf8);

}  // namespace kedrow::messages
