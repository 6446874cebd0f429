// SPDX-License-Identifier: GPL-3.0-or-later
// The one describer of a text read in part (its cut-off rule and the words it is given) and the
// save-failure words. The window's sentences are checked in tests/app/reading_note_test.cpp,
// kedrow-cli's against them in tests/cli/cli_test.cpp.
#include "words/reading_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/cp932_best_fit.h"
#include "words/save_words.h"

namespace kedrow {
namespace {

// Words that show the cut and the quotes plainly.
std::string Brackets(std::string_view utf8) {
  return "[" + std::string(utf8) + "]";
}
const char* More(unsigned long more) {
  return more == 1 ? "%1$s +%2$s" : "%1$s ++%2$s";
}
constexpr TReadingWords kPlain{
    .no_number = "%s none",
    .no_number_brief = "%s none!",
    .full_width_digits = "%s wide",
    .full_width_digits_brief = "%s wide!",
    .not_a_number = "%s nan",
    .not_a_number_brief = "%s nan!",
    .skipped_read_as = "%1$s skipped as %2$s",
    .skipped = "%s skipped",
    .not_a_unit = "%s unit",
    .not_a_unit_brief = "%s unit!",
    .spaced_unit = "%s spaced",
    .spaced_unit_brief = "%s spaced!",
    .unused_number = "%s unused",
    .no_kujira_form = "%s not kujira",
    .dash_adds = "%s adds",
    .dash_adds_brief = "%s adds!",
    .more_problems = More,
    .ellipsis = "~",
    .quote = Brackets,
};

// At most kNoteChars characters; a longer piece shows one fewer and the ellipsis, counted in
// characters, not bytes, however long the piece is.
TEST(QuotedPiece, CutsAfterSixteenCharactersOfAnyWidth) {
  struct Row {
    std::string utf8;
    std::string quoted;
  };
  const std::string sixteen = "abcdefghijklmnop";
  std::string kanji;
  for (int i = 0; i < 16; ++i) kanji += "\u5C3A";
  const Row rows[] = {
      {"", "[]"},
      {sixteen, "[" + sixteen + "]"},
      {sixteen + "q", "[abcdefghijklmno~]"},
      {kanji, "[" + kanji + "]"},
      {kanji + "a", "[" + kanji.substr(0, 15 * 3) + "~]"},
      {"a" + kanji, "[a" + kanji.substr(0, 14 * 3) + "~]"},
      {std::string(100000, '7'), "[777777777777777~]"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(QuotedPiece(kPlain, Utf8ToCp932(row.utf8)), row.quoted) << row.utf8;
  }
  // A byte CP932 has no character for is one character, U+FFFD.
  EXPECT_EQ(
      QuotedPiece(kPlain, std::string(17, '\xA0')), "[" + [] {
        std::string s;
        for (int i = 0; i < 15; ++i) s += "\uFFFD";
        return s;
      }() + "~]");
}

// Each problem in its words, the piece as the report names it, the count of the others, and
// what the millimetre reader read, cut by the same rule.
TEST(ExplainReading, NamesTheProblemInTheWordsGiven) {
  struct Row {
    TDirection direction;
    std::string utf8;
    std::string full;
    std::string brief;
  };
  const Row rows[] = {
      {TDirection::FromMm, "\uFF11\uFF12", "[\uFF11\uFF12] wide", "[\uFF11\uFF12] wide!"},
      {TDirection::ToMm, "banana", "[banana] none", "[banana] none!"},
      {TDirection::FromMm, "1.2.3", "[1.2.3] nan", "[1.2.3] nan!"},
      {TDirection::FromMm, "-5", "[-] skipped as 5", "[-] skipped"},
      {TDirection::FromMm, "-" + std::string(20, '9'), "[-] skipped as 999999999999999~",
       "[-] skipped"},
      {TDirection::FromMm, "1e3in", "[e] skipped as 13 +1", "[e] skipped"},
      {TDirection::ToMm, "1\u9593\u534A", "[\u9593\u534A] unit", "[\u9593\u534A] unit!"},
      {TDirection::ToMm, "1 \u5C3A", "[\u5C3A] spaced", "[\u5C3A] spaced!"},
      {TDirection::ToMm, "5  3in", "[5] unused", "[5] unused"},
      {TDirection::ToMm, "1a 2b 3c", "[a] unit ++2", "[a] unit!"},
  };
  for (const Row& row : rows) {
    const std::string cp932 = Utf8ToCp932(row.utf8);
    TReadingReport report;
    Convert(TConversion(row.direction, 0, 0, rmTruncate), cp932, &report);
    const TReadingExplanation e = ExplainReading(kPlain, row.direction, cp932, report);
    EXPECT_EQ(e.full, row.full) << row.utf8;
    EXPECT_EQ(e.brief, row.brief) << row.utf8;
  }
}

// The advice on a '-' that adds two lengths is no problem: ExplainReading has nothing to say, and
// the window's note is the advice alone, or the problem with the advice among its details.
TEST(ExplainDash, AdvisesBesideTheProblemsWithoutCountingAsOne) {
  TReadingReport report;
  const std::string cp932 = Utf8ToCp932("3\u9593-2\u5C3A");  // 3間-2尺
  Convert(TConversion(TDirection::ToMm, 0, 0, rmTruncate), cp932, &report);
  ASSERT_TRUE(report.clean());
  EXPECT_EQ(ExplainDash(kPlain, cp932, report).full, "[-] adds");
  EXPECT_EQ(ExplainDash(kPlain, cp932, report).brief, "[-] adds!");
  const TReadingNoteText note = BoxReadingNoteText("box", TDirection::ToMm, cp932, report);
  ASSERT_FALSE(note.texts.empty());
  EXPECT_EQ(
      note.texts.front(),
      "box：「-」は区切りとみなし、前後の長さを足しました（kedrow-cli calc では引き算になります）");

  const std::string both = Utf8ToCp932("3\u9593-2\u5C3A 5xyz");  // and a unit that is none
  Convert(TConversion(TDirection::ToMm, 0, 0, rmTruncate), both, &report);
  const TReadingNoteText noted = BoxReadingNoteText("box", TDirection::ToMm, both, report);
  EXPECT_EQ(noted.texts.front(), "box：「xyz」は単位ではないため、mm とみなしました");
  EXPECT_NE(noted.details.find("「-」は区切りとみなし"), std::string::npos) << noted.details;

  Convert(TConversion(TDirection::ToMm, 0, 0, rmTruncate), Utf8ToCp932("5\u2032-3\u2033"), &report);
  EXPECT_FALSE(report.dash_adds);  // 5′-3″: feet and inches
  EXPECT_TRUE(ExplainDash(kPlain, cp932, report).full.empty());
}

// The window's quotes: 「」, and a control character, which its bar would not show, as U+FFFD.
TEST(JapaneseReadingWords, QuoteInCornerBracketsWithControlsReplaced) {
  EXPECT_EQ(QuotedPiece(JapaneseReadingWords(), "a\tb\x7F"), "「a\uFFFDb\uFFFD」");
  EXPECT_EQ(QuotedPiece(JapaneseReadingWords(), std::string(17, 'x')), "「xxxxxxxxxxxxxxx…」");
}

// A character a document cannot be saved with, as the window and the page name it: a control
// character or U+FFFD by its code alone, since it shows nothing or looks like a fault.
TEST(CharacterText, ShowsTheCharacterUnlessItShowsNothing) {
  EXPECT_EQ(CharacterText(U'\u00E4'), "「\u00E4」(U+00E4)");
  EXPECT_EQ(CharacterText(U'\U0001F600'), "「\U0001F600」(U+1F600)");
  EXPECT_EQ(CharacterText(U'\t'), "U+0009");
  EXPECT_EQ(CharacterText(U'\x7F'), "U+007F");
  EXPECT_EQ(CharacterText(U'\uFFFD'), "U+FFFD");
  EXPECT_EQ(CharacterText(0xDC00), "対になっていないサロゲート (U+DC00)");
  EXPECT_EQ(UnencodableText(false, 2, 3, U'\u00E4'),
            "Shift_JIS (CP932) で保存できない文字が 2 文字あります。\n最初は 3 行目の "
            "「\u00E4」(U+00E4) です。");
}

}  // namespace
}  // namespace kedrow
