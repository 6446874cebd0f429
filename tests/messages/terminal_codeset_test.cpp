// SPDX-License-Identifier: GPL-3.0-or-later
// The program's words in a terminal's character set, against the C library's iconv: every
// character of JIS X 0208 comes out as the bytes EUC-JP and Shift_JIS give it, and what they lack
// as '?'.
#include "messages/terminal_codeset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>

#include "tests/printable.h"
#include "text/cp932_best_fit.h"
#include "text/cp932_table.h"

namespace kedrow::messages {
namespace {

using enum TTerminalCodeset;

TEST(TerminalCodesetNamed, KnowsTheNamesTheCLibraryGives) {
  const struct {
    std::string_view name;
    TTerminalCodeset codeset;
  } kRows[] = {{"UTF-8", kUtf8},
               {"utf8", kUtf8},
               // The C locale names no character set: the words go out as they are.
               {"ANSI_X3.4-1968", kUtf8},
               {"EUC-JP", kEucJp},
               {"eucJP", kEucJp},
               {"SHIFT_JIS", kShiftJis},
               {"SJIS", kShiftJis},
               {"CP932", kCp932},
               {"ISO-8859-1", kLatin1},
               {"KOI8-R", kAscii},
               {"GB18030", kAscii}};
  for (const auto& row : kRows) EXPECT_EQ(TerminalCodesetNamed(row.name), row.codeset) << row.name;
}

TEST(InTerminalCodeset, WritesEachCharacterOrAQuestionMark) {
  const struct {
    std::string_view utf8;
    TTerminalCodeset codeset;
    std::string_view shown;
    const char* why;
  } kRows[] = {
      {"3 \u884C\u76EE", kEucJp, "3 \xB9\xD4\xCC\xDC", "行目 in JIS X 0208's rows 25 and 44"},
      {"3 \u884C\u76EE", kShiftJis, "3 \x8D\x73\x96\xDA", "the same in Shift_JIS"},
      {"\uFF71", kEucJp, "\x8E\xB1", "half-width katakana after SS2"},
      {"\uFF71", kShiftJis, "\xB1", "half-width katakana in one byte"},
      {"\u00BD", kEucJp, "?", "no ½ in JIS X 0208"},
      {"\u2460", kEucJp, "?", "① is NEC's row 13, not JIS X 0208"},
      {"\u2460", kShiftJis, "?", "nor Shift_JIS's"},
      {"\u2460", kCp932, "\x87\x40", "but the Windows code page has it"},
      {"\u7E8A", kShiftJis, "?", "纊, an IBM extension"},
      {"\u00A5", kEucJp, "?", "EUC-JP's 5C is the backslash"},
      {"\u00A5", kShiftJis, "\x5C", "Shift_JIS's 5C is the yen sign"},
      {"\u00B5m", kLatin1, "\xB5m", "ISO 8859-1 has the micro sign"},
      {"\u00B5m \u5C3A", kAscii, "?m ?", "ASCII alone"},
      {"a\xFF"
       "b\xE3\x81",
       kEucJp, "a?b?", "bytes that are not UTF-8"},
      {"\xE5\xB0\xBA\xFF", kUtf8, "\xE5\xB0\xBA\xFF", "UTF-8 and the C locale: unchanged"},
      {"plain ASCII \\x1B", kShiftJis, "plain ASCII \\x1B", "ASCII in every set"},
  };
  for (const auto& row : kRows) {
    EXPECT_EQ(InTerminalCodeset(row.utf8, row.codeset), row.shown)
        << test::PrintableName(row.utf8) << ": " << row.why;
  }
}

// `bytes` in UTF-8 through iconv from `charset`; empty when iconv refuses them.
std::string IconvToUtf8(const char* charset, const std::string& bytes) {
  const iconv_t cd = iconv_open("UTF-8", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = bytes;
  std::string out(in.size() * 4 + 4, '\0');
  char* inp = in.data();
  char* outp = out.data();
  std::size_t inleft = in.size();
  std::size_t outleft = out.size();
  const std::size_t done = iconv(cd, &inp, &inleft, &outp, &outleft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || inleft != 0) return {};
  out.resize(out.size() - outleft);
  return out;
}

// Every pair of the Windows code page that round-trips: in EUC-JP and in Shift_JIS it is either
// '?' or bytes that the C library's own converter reads back as the same character, up to the
// glyph variants the two tables disagree on (JIS's wave dash U+301C for CP932's U+FF5E, ...):
// the CP932 encoding of what iconv gives is the pair itself. And every JIS X 0208 character
// is shown: 6879 of them.
TEST(InTerminalCodeset, AgreesWithIconvOnEveryCharacter) {
  for (const auto& [codeset, charset] :
       {std::pair{kEucJp, "EUC-JP"}, std::pair{kShiftJis, "SHIFT_JIS"}}) {
    const iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      // A cross build's C library under qemu may come without its converters.
      GTEST_SKIP() << "iconv has no " << charset << " here";
    }
    iconv_close(cd);
    int shown = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
        const TCp932Char c = ReadCp932Char(pair, 0);
        if (c.length != 2 || !c.round_trips) continue;
        const std::string utf8 = Cp932ToUtf8(pair);
        const std::string out = InTerminalCodeset(utf8, codeset);
        if (out == "?") continue;
        ++shown;
        const std::string back = IconvToUtf8(charset, out);
        ASSERT_FALSE(back.empty()) << charset << " refuses the bytes for " << std::hex << c.code;
        EXPECT_EQ(Utf8ToCp932(back), pair) << charset << " " << std::hex << c.code;
      }
    }
    EXPECT_EQ(shown, 6879) << charset;
  }
}

}  // namespace
}  // namespace kedrow::messages
