// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar's words for a text read only in part, made from the core's reading report.
#include "app/reading_note.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/text_bridge.h"
#include "tests/printable.h"

using namespace Qt::Literals::StringLiterals;

namespace kedrow {
namespace {

// The report of `text` as the window's converter makes it.
TReadingReport ReportOf(TDirection direction, const std::string& cp932) {
  const TConversion conversion(direction, 1, 0, rmTruncate);  // cm
  TReadingReport report;
  Convert(conversion, cp932, &report);
  return report;
}

struct Row {
  TDirection direction;
  QString text;
  QString note;  // the most detailed text, without the box's name
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << (row.direction == TDirection::FromMm ? "mm " : "unit ")
      << test::PrintableName(row.text.toStdString());
}

class BoxReadingNoteTable : public testing::TestWithParam<Row> {};

TEST_P(BoxReadingNoteTable, SaysWhatWasNotReadAndHowTheTextWasRead) {
  const Row& row = GetParam();
  const std::string cp932 = ToCp932(row.text);
  const TReadingNote note =
      BoxReadingNote(u"箱"_s, row.direction, cp932, ReportOf(row.direction, cp932));
  ASSERT_EQ(note.texts.size(), 3);
  EXPECT_EQ(note.texts[0], u"箱："_s + row.note);
  // Shorter forms for a narrow bar; the tooltip quotes the whole text and the full note.
  EXPECT_TRUE(note.texts[1].startsWith(u"箱："_s));
  EXPECT_LT(note.texts[2].size(), note.texts[1].size());
  EXPECT_TRUE(note.details.contains(row.note)) << note.details.toStdString();
}

constexpr TDirection kFromMm = TDirection::FromMm;
constexpr TDirection kToMm = TDirection::ToMm;

INSTANTIATE_TEST_SUITE_P(
    Misreadings, BoxReadingNoteTable,
    testing::Values(
        // Full-width digits, as an input method in kana mode types them: the millimetre box
        // reads none of them.
        Row{kFromMm, u"１２"_s, u"「１２」の全角数字は読めないため、0 とみなしました"_s},
        Row{kFromMm, u"banana"_s, u"「banana」に数値がないため、0 とみなしました"_s},
        Row{kFromMm, u"1.2.3"_s, u"「1.2.3」は数値として読めないため、0 とみなしました"_s},
        Row{kFromMm, u"-5"_s, u"「-」を読み飛ばし、5 と読みました"_s},
        // Every problem counted, the first one named.
        Row{kFromMm, u"1e3in"_s, u"「e」を読み飛ばし、13 と読みました（ほか 1 か所）"_s},
        // A unit after a space, and a unit the table does not know, count as millimetres.
        Row{kToMm, u"1 尺"_s, u"空白の後の「尺」は単位にならないため、mm とみなしました"_s},
        Row{kToMm, u"1間半"_s, u"「間半」は単位ではないため、mm とみなしました"_s},
        Row{kToMm, u"1,5mm"_s, u"「,」を読み飛ばしました"_s},
        Row{kToMm, u"5 ｍ"_s, u"空白の後の「ｍ」は単位にならないため、mm とみなしました"_s},
        Row{kToMm, u"1/2"_s, u"数値「1」は使われていません"_s},
        // The quantity box reads full-width digits; only what it cannot read is named.
        Row{kToMm, u"１２ｆｕｒｌ"_s, u"「ｆｕｒｌ」は単位ではないため、mm とみなしました"_s},
        // Control characters, which the bar cannot show, and a long piece, cut short.
        Row{kToMm, u"1\tm"_s, u"「\uFFFDm」は単位ではないため、mm とみなしました"_s},
        Row{kFromMm, u"1\x01"_s, u"「\uFFFD」を読み飛ばし、1 と読みました"_s},
        Row{kToMm, u"1abcdefghijklmnopqrstuvwxyz"_s,
            u"「abcdefghijklmno…」は単位ではないため、mm とみなしました"_s}));

TEST(BoxReadingNote, CleanTextsHaveNoNote) {
  for (const char* text : {"12", "1,234.5", "12 mm", ""}) {
    EXPECT_TRUE(BoxReadingNote(u"箱"_s, kFromMm, text, ReportOf(kFromMm, text)).texts.isEmpty())
        << text;
  }
  for (const QString& text : {u"1m50cm"_s, u"1丈2尺3寸"_s, u"５．５ｃｍ"_s}) {
    const std::string cp932 = ToCp932(text);
    EXPECT_TRUE(BoxReadingNote(u"箱"_s, kToMm, cp932, ReportOf(kToMm, cp932)).texts.isEmpty())
        << text.toStdString();
  }
}

TEST(BoxReadingNote, FullWidthDigitsGetAHintInTheTooltip) {
  const std::string cp932 = ToCp932(u"１２"_s);
  EXPECT_TRUE(BoxReadingNote(u"長さ（mm）"_s, kFromMm, cp932, ReportOf(kFromMm, cp932))
                  .details.contains(u"半角数字で入力して下さい"_s));
}

TEST(SelectionReadingNote, NamesTheLineCountTheMisreadLinesAndTheFirst) {
  const std::string cp932 = ToCp932(u"1間半"_s);
  const TReadingNote note = SelectionReadingNote(4, 2, 3, kToMm, cp932, ReportOf(kToMm, cp932));
  const QStringList expected = {
      u"行数：4　読めない部分のある行：2（3 行目：「間半」は単位ではないため、mm とみなしました）"_s,
      u"行数：4　読めない部分のある行：2（3 行目：「間半」は単位ではありません）"_s,
      u"行数：4　読めない部分のある行：2（最初は 3 行目）"_s,
      u"行数：4　読めない部分のある行：2"_s,
  };
  EXPECT_EQ(note.texts, expected);
  EXPECT_TRUE(note.details.contains(u"3 行目「1間半」"_s)) << note.details.toStdString();
}

}  // namespace
}  // namespace kedrow
