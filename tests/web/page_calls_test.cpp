// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/page_calls.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void Put(std::string_view bytes) {
  char* at = WebInput(bytes.size());
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
}

std::string Output() {
  return std::string(WebOutputData(), WebOutputSize());
}

constexpr int kFromMm = 0;
constexpr int kToMm = 1;
constexpr int kToTarget = 2;
constexpr int kCm = 1;

TEST(WebConvert, WorkedExamplesOfTheThreeConverters) {
  Put("15");
  EXPECT_EQ(WebConvert(kFromMm, kCm, 2, 0, 1), 0);
  EXPECT_EQ(Output(), "1.50cm");
  Put("5\u2032-3 1/2\u2033");
  EXPECT_EQ(WebConvert(kToMm, 0, 1, 2, 1), 0);
  EXPECT_EQ(Output(), "1612.9");
  Put("1\u4E082\u5C3A3\u5BF8");
  EXPECT_EQ(WebConvert(kToTarget, 26, 0, 0, 1), 0);
  EXPECT_EQ(Output(), "12\u2032-2 3/4\u2033");
  // CP932 bytes in and out: 1尺 is 8E DA.
  Put("1\x8E\xDA");
  EXPECT_EQ(WebConvert(kToMm, 0, 1, 2, 0), 0);
  EXPECT_EQ(Output(), "303.0");
}

TEST(WebConvert, OverflowAndRequestsOutsideTheListsGiveNoText) {
  Put("1" + std::string(310, '0'));
  EXPECT_EQ(WebConvert(kFromMm, 0, 0, 0, 1), 1);
  EXPECT_EQ(Output(), "");
  Put("15");
  for (const auto& [direction, target, digits, rule] : {std::array{3, 0, 0, 0},
                                                        {-1, 0, 0, 0},
                                                        {0, 44, 0, 0},
                                                        {0, -1, 0, 0},
                                                        {0, 0, 10, 0},
                                                        {0, 0, -1, 0},
                                                        {0, 0, 0, 3},
                                                        {0, 0, 0, -1}}) {
    EXPECT_EQ(WebConvert(direction, target, digits, rule, 1), 2);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(WebConvertSelection(direction, target, digits, rule), -2);
  }
}

TEST(WebBoxNote, TheWindowsNoteOnTheLastTextReadOnlyInPart) {
  Put("2\u9593\u534A");  // 2間半: 間半 is no unit, 2 is read as millimetres
  ASSERT_EQ(WebConvert(kToMm, 0, 1, 0, 1), 0);
  EXPECT_EQ(Output(), "2.0");
  Put("\u5358\u4F4D\u4ED8\u304D\u306E\u9577\u3055");  // the box: 単位付きの長さ
  EXPECT_GE(WebBoxNote(), 1);
  const std::string note = Output();
  EXPECT_EQ(note.rfind("\u5358\u4F4D\u4ED8\u304D\u306E\u9577\u3055\uFF1A", 0), 0u) << note;
  EXPECT_NE(note.find('\0'), std::string::npos);

  // A text read whole, or one that overflows, leaves no note behind.
  Put("1m");
  ASSERT_EQ(WebConvert(kToMm, 0, 1, 0, 1), 0);
  Put("x");
  EXPECT_EQ(WebBoxNote(), 0);
  EXPECT_EQ(Output(), "");
  Put("2\u9593\u534A");
  ASSERT_EQ(WebConvert(kToMm, 0, 1, 0, 1), 0);
  Put("9" + std::string(320, '9') + "km");
  ASSERT_EQ(WebConvert(kToMm, 0, 1, 0, 1), 1);
  Put("x");
  EXPECT_EQ(WebBoxNote(), 0);
}

TEST(WebConvert, TheDecimalSeparatorIsTheUsersWhenCp932HoldsIt) {
  Put(",");
  WebSetDecimalSeparator();
  Put("15");
  WebConvert(kFromMm, kCm, 2, 0, 1);
  EXPECT_EQ(Output(), "1,50cm");
  Put("\u20AC");  // no euro sign in CP932
  WebSetDecimalSeparator();
  Put("15");
  WebConvert(kFromMm, kCm, 2, 0, 1);
  EXPECT_EQ(Output(), "1.50cm");
  Put(".");
  WebSetDecimalSeparator();
}

TEST(WebTargetLabel, TheListsLabelsInUtf8) {
  EXPECT_EQ(WebTargetLabel(-1), 44);
  WebTargetLabel(0);
  EXPECT_EQ(Output(), "\u3000mm");
  WebTargetLabel(43);
  EXPECT_EQ(Output(), "\u3000\u91CC\u753A\u9593\u5C3A\u5BF8\u5206\u5398\u6BDB");
  WebTargetLabel(44);
  EXPECT_EQ(Output(), "");
}

// The page reports an overflow in the window's words, full stop and all.
TEST(WebOverflowMessage, TheWindowsReport) {
  WebOverflowMessage();
  EXPECT_EQ(Output(), "浮動小数点数のオーバーフロー.");
}

TEST(WebTargetAlias, TheNamesKedrowCliTakes) {
  EXPECT_EQ(WebTargetAlias(-1), 44);
  WebTargetAlias(0);
  EXPECT_EQ(Output(), "mm");
  WebTargetAlias(43);
  EXPECT_EQ(Output(), "ri-mo");
  WebTargetAlias(44);
  EXPECT_EQ(Output(), "");
}

TEST(WebConvertSelection, LinesInPlaceWithTheLastOneForTheFirstPage) {
  const std::string selection = "15\n\n250\n";
  Put(selection);
  EXPECT_EQ(WebConvertSelection(kFromMm, kCm, 2, 0), 4);
  EXPECT_EQ(Output(), "1.50cm\n25.00cm\n");
  EXPECT_EQ(selection.substr(WebDetail(0), WebDetail(1)), "250");
  EXPECT_EQ(Output().substr(WebDetail(2), WebDetail(3)), "25.00cm");
  EXPECT_EQ(WebDetail(4), 0);  // nothing read in part

  Put("\n");
  EXPECT_EQ(WebConvertSelection(kFromMm, kCm, 2, 0), 2);
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(WebDetail(1), 0);
}

// The lines read only in part: how many and the line of the first, from the one pass.
TEST(WebConvertSelection, CountsTheLinesReadInPartAndNumbersTheFirst) {
  Put("1m\n\n1 \u5C3A\n2\u9593\u534A\n3m");
  EXPECT_EQ(WebConvertSelection(kToMm, 0, 0, 0), 5);
  EXPECT_EQ(WebDetail(4), 2);
  EXPECT_EQ(WebDetail(5), 3);
  const std::string output = Output();
  EXPECT_EQ(output.substr(0, WebDetail(6)), "1000\n1\n2\n3000\n");
  // The window's note, as its status bar shows it, and its details.
  const std::string note = output.substr(WebDetail(6));
  EXPECT_EQ(note.substr(0, note.find('\0')),
            "行数：5　読めない部分のある行：2（3 行目：空白の後の「尺」は単位にならないため、mm "
            "とみなしました）");
  EXPECT_EQ(std::count(note.begin(), note.end(), '\0'), 4);
  EXPECT_TRUE(note.ends_with("換算結果は、このように読んだ値から求めたものです。")) << note;

  Put("1m\n2m");
  EXPECT_EQ(WebConvertSelection(kToMm, 0, 0, 0), 2);
  EXPECT_EQ(Output(), "1000\n2000\n");  // no note
  EXPECT_EQ(WebDetail(6), 10);
}

// The converted text is not given, only what the first page shows: the failing line, and the
// line before it with its result.
TEST(WebConvertSelection, AnOverflowingLineNamesItselfAndThePreviousLine) {
  const std::string failing = "1" + std::string(400, '0') + "km";
  const std::string selection = "1\u5C3A\n\n" + failing + "\n2m";
  Put(selection);
  EXPECT_EQ(WebConvertSelection(kToMm, 0, 0, 0), -1);
  EXPECT_EQ(selection.substr(WebDetail(0), WebDetail(1)), failing);
  EXPECT_EQ(selection.substr(WebDetail(2), WebDetail(3)), "1\u5C3A");
  EXPECT_EQ(WebDetail(4), 3);
  EXPECT_EQ(Output(), "303");

  Put(failing);
  EXPECT_EQ(WebConvertSelection(kToMm, 0, 0, 0), -1);
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(WebDetail(3), 0);
}

struct TDocumentCase {
  std::string_view why;
  std::string bytes;
  std::string text;  // with LF
  int encoding, bom, line_break, escaped;
};

TEST(WebDocument, ReadAndSavedBackByteForByte) {
  const TDocumentCase cases[] = {
      {"CP932 with CR LF and a byte with no character", "\x90\xA1\x96\x40\r\n1\x8E\xDA\r\n\x80\r\n",
       "\u5BF8\u6CD5\n1\u5C3A\n\U000F0080\n", 0, 0, 0, 1},
      {"UTF-8 with a byte order mark and LF, no final break", "\xEF\xBB\xBF\xE5\xB0\xBA\n2",
       "\u5C3A\n2", 1, 1, 1, 0},
      {"lone CR", "a\rb\r", "a\nb\n", 0, 0, 2, 0},
      {"no line break at all", "abc", "abc", 0, 0, 0, 0},
  };
  for (const TDocumentCase& c : cases) {
    Put(c.bytes);
    EXPECT_EQ(WebDecodeDocument(), 1) << c.why;
    EXPECT_EQ(Output(), c.text) << c.why;
    EXPECT_EQ(WebDetail(0), c.encoding) << c.why;
    EXPECT_EQ(WebDetail(1), c.bom) << c.why;
    EXPECT_EQ(WebDetail(2), c.line_break) << c.why;
    EXPECT_EQ(WebDetail(3), c.escaped) << c.why;
    Put(c.text);
    EXPECT_EQ(WebEncodeDocument(c.encoding, c.bom, c.line_break), 0) << c.why;
    EXPECT_EQ(Output(), c.bytes) << c.why;
  }
}

TEST(WebDocument, MixedLineBreaksAreSavedAsTheFirst) {
  Put("a\r\nb\nc\rd");
  EXPECT_EQ(WebDecodeDocument(), 0);
  EXPECT_EQ(Output(), "a\nb\nc\nd");
  EXPECT_EQ(WebDetail(2), 0);
  Put("a\nb\nc\nd");
  EXPECT_EQ(WebEncodeDocument(0, 0, 0), 0);
  EXPECT_EQ(Output(), "a\r\nb\r\nc\r\nd");
}

TEST(WebDocument, ACharacterTheEncodingCannotHoldIsNamedWithItsLine) {
  Put("a\n\u5C3A\U0001F600\n\u00BD");
  EXPECT_EQ(WebEncodeDocument(0, 0, 0), 2);  // the emoji and ½
  EXPECT_EQ(Output(), "");
  // The window's sentences about it, for the page's error box.
  WebUnencodableText(0, 2, WebDetail(1), WebDetail(0));
  EXPECT_EQ(Output(),
            "Shift_JIS (CP932) で保存できない文字が 2 文字あります。\n最初は 2 行目の "
            "「\U0001F600」(U+1F600) です。");
  EXPECT_EQ(static_cast<char32_t>(WebDetail(0)), U'\U0001F600');
  EXPECT_EQ(WebDetail(1), 2);
  EXPECT_EQ(WebEncodeDocument(1, 0, 0), 0);  // UTF-8 holds them
}

}  // namespace
