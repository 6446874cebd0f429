// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/terminal_codeset.h"

#include <langinfo.h>
#include <locale.h>

#include <initializer_list>

#include "text/ascii_case.h"
#include "text/cp932_best_fit.h"
#include "text/utf8_text.h"

namespace kedrow::messages {
namespace {

// The codeset is the process's, as its locale is: chosen once, when the catalogue is opened.
TTerminalCodeset terminal_codeset = TTerminalCodeset::kUtf8;

bool NamedOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  for (const std::string_view n : names) {
    if (EqualsIgnoringAsciiCase(name, n)) return true;
  }
  return false;
}

// JIS X 0208's rows (1-8 symbols and letters, 16-84 kanji) of a CP932 pair, as row << 8 | cell;
// 0 for the pairs outside them (NEC's row 13, the IBM extensions, the user-defined area), which
// EUC-JP and Shift_JIS lack. Shift_JIS packs two rows of 94 cells under each lead byte.
unsigned Jis0208(unsigned char lead, unsigned char trail) {
  const unsigned pair_of_rows = lead <= 0x9F ? lead - 0x81U : lead - 0xC1U;
  unsigned row = 2 * pair_of_rows + 1;
  unsigned cell = 0;
  if (trail >= 0x9F) {
    ++row;
    cell = trail - 0x9EU;
  } else {
    cell = trail - 0x3FU - (trail >= 0x80 ? 1U : 0U);
  }
  const bool in_rows = (row >= 1 && row <= 8) || (row >= 16 && row <= 84);
  return in_rows && cell >= 1 && cell <= 94 ? row << 8 | cell : 0;
}

// One character (not ASCII) in a Japanese codeset, through its CP932 bytes (with the best fits
// typed text gets: U+301C and U+FF5E are the same wave dash there).
void AppendJapanese(std::string& out, std::string_view character, TTerminalCodeset codeset,
                    std::string& cp932) {
  cp932.clear();
  bool lossy = false;
  AppendUtf8ToCp932(cp932, character, &lossy);
  const auto b = static_cast<unsigned char>(cp932[0]);
  if (lossy || cp932.size() > 2) {
    out += '?';
  } else if (cp932.size() == 1) {
    const bool kana = b >= 0xA1 && b <= 0xDF;
    if (kana && codeset == TTerminalCodeset::kEucJp) {
      out += '\x8E';
      out += cp932[0];
    } else if (kana || (b < 0x80 && codeset != TTerminalCodeset::kEucJp)) {
      out += cp932[0];  // in Shift_JIS 5C and 7E are the yen sign and the overline
    } else {
      out += '?';
    }
  } else if (codeset == TTerminalCodeset::kCp932) {
    out += cp932;
  } else if (const unsigned jis = Jis0208(b, static_cast<unsigned char>(cp932[1])); jis == 0) {
    out += '?';
  } else if (codeset == TTerminalCodeset::kEucJp) {
    out += static_cast<char>(0xA0 + (jis >> 8));
    out += static_cast<char>(0xA0 + (jis & 0xFF));
  } else {
    out += cp932;  // Shift_JIS is CP932 in these rows
  }
}

}  // namespace

TTerminalCodeset TerminalCodesetNamed(std::string_view name) {
  if (NamedOneOf(name, {"UTF-8", "UTF8", "ANSI_X3.4-1968", "ASCII", "US-ASCII", ""}))
    return TTerminalCodeset::kUtf8;
  if (NamedOneOf(name, {"EUC-JP", "EUCJP", "EUC-JP-MS"})) return TTerminalCodeset::kEucJp;
  if (NamedOneOf(name, {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "MS_KANJI"}))
    return TTerminalCodeset::kShiftJis;
  if (NamedOneOf(name, {"CP932", "WINDOWS-31J", "IBM-943"})) return TTerminalCodeset::kCp932;
  if (NamedOneOf(name, {"ISO-8859-1", "ISO8859-1", "LATIN1"})) return TTerminalCodeset::kLatin1;
  return TTerminalCodeset::kAscii;
}

std::string InTerminalCodeset(std::string_view utf8, TTerminalCodeset codeset) {
  if (codeset == TTerminalCodeset::kUtf8 || IsAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  std::string cp932;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t n = DecodeUtf8Char(utf8, i, c);
    if (n == 0) {
      out += '?';
      const std::size_t bad = InvalidUtf8Length(utf8, i);
      i += bad > 0 ? bad : 1;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (codeset == TTerminalCodeset::kLatin1 || codeset == TTerminalCodeset::kAscii) {
      const bool shown = codeset == TTerminalCodeset::kLatin1 && c <= 0xFF && c >= 0xA0;
      out += shown ? static_cast<char>(c) : '?';
    } else {
      AppendJapanese(out, utf8.substr(i, n), codeset, cp932);
    }
    i += n;
  }
  return out;
}

TTerminalCodeset EnvironmentTerminalCodeset() {
  const locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (environment == static_cast<locale_t>(nullptr)) return TTerminalCodeset::kUtf8;
  const TTerminalCodeset codeset = TerminalCodesetNamed(nl_langinfo_l(CODESET, environment));
  freelocale(environment);
  return codeset;
}

TTerminalCodeset TerminalCodeset() {
  return terminal_codeset;
}

void SetTerminalCodeset(TTerminalCodeset codeset) {
  terminal_codeset = codeset;
}

std::string ForTerminal(std::string_view utf8) {
  return InTerminalCodeset(utf8, terminal_codeset);
}

}  // namespace kedrow::messages
