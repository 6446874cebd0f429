// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/page_calls.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Each call that reads input works on what the last Put left, so a Put comes before it. An empty
// text still asks WebInput for 0 bytes, which ends the previous text, but skips memcpy, whose
// pointers must be valid even for a count of 0.
void Put(std::string_view bytes) {
  char* at = WebInput(bytes.size());
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
}

// Takes pointer and size, not a C string, because notes and lists of results hold NULs. The copy
// keeps a result usable after a later call has written its own output.
std::string Output() {
  return std::string(WebOutputData(), WebOutputSize());
}

// The direction codes, first argument of WebConvert; kCalc below adds 3. kCm is an index into the
// target list, in which 0 is mm.
constexpr int kFromMm = 0;
constexpr int kToMm = 1;
constexpr int kToTarget = 2;
constexpr int kCm = 1;

// WebConvert takes direction, target, digits, rounding rule, and 1 for UTF-8 or 0 for CP932. By
// hand: 5′-3 1/2″ is 63.5 in, times 25.4 is 1612.9 mm; 1丈2尺3寸 is 12.3尺, about 3727.27 mm or 12 ft
// 2.74 in, shown as 2 3/4.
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
  // This is 10 to the power 310, beyond the largest double (about 1.8E308), so the status is 1. A
  // request outside the lists gives 2 instead.
  Put("1" + std::string(310, '0'));
  EXPECT_EQ(WebConvert(kFromMm, 0, 0, 0, 1), 1);
  EXPECT_EQ(Output(), "");
  Put("15");
  // Each row puts one argument out of range and leaves the others at a valid 0, so a row fails for
  // one reason. Naming std::array in the first row gives the braced rows after it their type.
  for (const auto& [direction, target, digits, rule] : {std::array{4, 0, 0, 0},
                                                        {-1, 0, 0, 0},
                                                        {0, 44, 0, 0},
                                                        {0, -1, 0, 0},
                                                        {0, 0, 10, 0},
                                                        {0, 0, -1, 0},
                                                        {0, 0, 0, 3},
                                                        {0, 0, 0, -1}}) {
    EXPECT_EQ(WebConvert(direction, target, digits, rule, 1), 2);
    EXPECT_EQ(Output(), "");
    // Refusal is -2 here, since WebConvertSelection returns a line count on success and -1 for an
    // overflow.
    EXPECT_EQ(WebConvertSelection(direction, target, digits, rule), -2);
  }
}

TEST(WebBoxNote, TheWindowsNoteOnTheLastTextReadOnlyInPart) {
  Put("2\u9593\u534A");  // 2間半: 間半 is no unit, 2 is read as millimetres
  ASSERT_EQ(WebConvert(kToMm, 0, 1, 0, 1), 0);
  EXPECT_EQ(Output(), "2.0");
  Put("\u5358\u4F4D\u4ED8\u304D\u306E\u9577\u3055");  // the box: 単位付きの長さ
  // The input is now the name of the box, while the text the note is about is the one the last
  // WebConvert read. The order is therefore text, WebConvert, name, WebBoxNote.
  EXPECT_GE(WebBoxNote(), 1);
  const std::string note = Output();
  // rfind with position 0 tests for a prefix: the note opens with the name of the box and a
  // full-width colon. The NUL looked for next separates the pieces of the note.
  EXPECT_EQ(note.rfind("\u5358\u4F4D\u4ED8\u304D\u306E\u9577\u3055\uFF1A", 0), 0u) << note;
  EXPECT_NE(note.find('\0'), std::string::npos);

  // A text read whole, or one that overflows, leaves no note behind.
  Put("1m");
  ASSERT_EQ(WebConvert(kToMm, 0, 1, 0, 1), 0);
  Put("x");
  EXPECT_EQ(WebBoxNote(), 0);
  EXPECT_EQ(Output(), "");
  // Makes a note again, so that the overflow below has one to clear.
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
  // The comma set before does not stay: a separator CP932 cannot hold brings back the point.
  WebSetDecimalSeparator();
  Put("15");
  WebConvert(kFromMm, kCm, 2, 0, 1);
  EXPECT_EQ(Output(), "1.50cm");
  // The separator outlives the test, so the point is put back for the tests that run after this
  // one in the same process.
  Put(".");
  WebSetDecimalSeparator();
}

TEST(WebTargetLabel, TheListsLabelsInUtf8) {
  // Index -1 asks for the number of labels. Valid indexes are thus 0 to 43, and 44, one past the
  // end, leaves the output empty.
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
  // The count is of all lines, with the empty second one and the empty one after the last break.
  // Empty lines give no output, and each converted line ends with LF.
  EXPECT_EQ(WebConvertSelection(kFromMm, kCm, 2, 0), 4);
  EXPECT_EQ(Output(), "1.50cm\n25.00cm\n");
  // Details 0 and 1 are the byte offset and length of the last line with text in the input, here 4
  // and 3; details 2 and 3 are those of its result in the output, here 7 and 7.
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
  // Detail 6 is the length of the converted lines, here 14 bytes; the note follows directly in the
  // same output.
  EXPECT_EQ(output.substr(0, WebDetail(6)), "1000\n1\n2\n3000\n");
  // The window's note, as its status bar shows it, and its details.
  const std::string note = output.substr(WebDetail(6));
  EXPECT_EQ(note.substr(0, note.find('\0')),
            "行数：5　読めない部分のある行：2（3 行目：空白の後の「尺」は単位にならないため、mm "
            "とみなしました）");
  // Four NULs make five pieces. The status bar's text is the first, and no NUL follows the last.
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
  // With no line before the failing one, the length is 0 and there is no result to show.
  EXPECT_EQ(WebDetail(3), 0);
}

struct TDocumentCase {
  std::string_view why;
  std::string bytes;
  std::string text;  // with LF
  // The codes as WebDecodeDocument reports them in details 0 to 3 and WebEncodeDocument takes them
  // back: encoding 0 is CP932 and 1 UTF-8; line break 0 is CR LF, 1 LF and 2 CR.
  int encoding, bom, line_break, escaped;
};

TEST(WebDocument, ReadAndSavedBackByteForByte) {
  // Byte 0x80, which has no character, is read as U+F0080, so saving can give the same byte back.
  // Plain ASCII without a break reports encoding 0 and line break 0.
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
  // The result is 0 and not 1 because the LF and the lone CR are not remembered: saving writes the
  // first kind, CR LF, for all three breaks.
  EXPECT_EQ(WebDecodeDocument(), 0);
  EXPECT_EQ(Output(), "a\nb\nc\nd");
  EXPECT_EQ(WebDetail(2), 0);
  Put("a\nb\nc\nd");
  EXPECT_EQ(WebEncodeDocument(0, 0, 0), 0);
  EXPECT_EQ(Output(), "a\r\nb\r\nc\r\nd");
}

TEST(WebDocument, ACharacterTheEncodingCannotHoldIsNamedWithItsLine) {
  Put("a\n\u5C3A\U0001F600\n\u00BD");
  // The result counts the characters that cannot be saved. Detail 0 is the first of them and
  // detail 1 its line; no partial document is given.
  EXPECT_EQ(WebEncodeDocument(0, 0, 0), 2);  // the emoji and ½
  EXPECT_EQ(Output(), "");
  // The window's sentences about it, for the page's error box.
  WebUnencodableText(0, 2, WebDetail(1), WebDetail(0));
  EXPECT_EQ(Output(),
            "Shift_JIS (CP932) で保存できない文字が 2 文字あります。\n最初は 2 行目の "
            "「\U0001F600」(U+1F600) です。");
  // WebUnencodableText has replaced the output but not the details. The input is intact too, so
  // the UTF-8 save below needs no new Put.
  EXPECT_EQ(static_cast<char32_t>(WebDetail(0)), U'\U0001F600');
  EXPECT_EQ(WebDetail(1), 2);
  EXPECT_EQ(WebEncodeDocument(1, 0, 0), 0);  // UTF-8 holds them
}

}  // namespace

namespace {

constexpr int kCalc = 3;

struct TCalcCase {
  const char* target;  // its alias
  int digits;
  const char* expression;
  const char* result;
};

// Finds an alias's index by asking for each name in turn, which overwrites the output but not the
// input, so it may run between Put and WebConvert. An unknown alias fails the test and goes on
// with target 0.
int Alias(std::string_view alias) {
  for (int i = 0; i < WebEveryTargetAlias(-1); ++i) {
    WebEveryTargetAlias(i);
    if (Output() == alias) return i;
  }
  ADD_FAILURE() << alias;
  return 0;
}

}  // namespace

// The calculator's box gives kedrow-cli calc's results (the worked examples of its manual).
TEST(WebCalc, WorkedExamples) {
  // Rule 0 cuts instead of rounding: 1鯨尺 is 1.25尺 or 378.78… mm and gives 378.7. A length divided
  // by a length is a bare number, 18尺 ÷ 2尺 = 9. Here 2間半 is 2.5間, while kToMm above reads only its
  // 2.
  const TCalcCase cases[] = {
      {"mm", 2, "3間 - 2尺", "4848.48mm"},
      {"ft-in-1/16", 0, "5′ 3 1/2″ + 2′ 7/8″", "7′-4 3/8″"},
      {"shaku", 0, "(1間 + 3尺) × 2", "18尺"},
      {"shaku-mo", 0, "6尺 ÷ 4", "1尺 5寸 "},
      {"mm", 0, "3間 ÷ 2尺", "9"},
      {"mm", 2, "5′3½″", "1612.90mm"},
      {"mm", 1, "2間半", "4545.4mm"},
      {"mm", 1, "三尺五寸", "1060.6mm"},
      {"mm", 1, "一間半", "2727.2mm"},
      {"mm", 2, "3間 - 2尺 + 1/2in", "4861.18mm"},
      {"mm", 1, "半間", "909.0mm"},
      {"mm", 1, "1鯨尺", "378.7mm"},
      {"mm", 1, "鯨4尺2寸", "1590.9mm"},
      {"shaku", 1, "1京間", "6.5尺"},
      {"kujira-sun", 0, "1尺", "8鯨寸"},
  };
  for (const TCalcCase& c : cases) {
    Put(c.expression);
    EXPECT_EQ(WebConvert(kCalc, Alias(c.target), c.digits, 0, 1), 0) << c.expression;
    EXPECT_EQ(Output(), c.result) << c.expression;
  }
}

// An expression without a value gives the window's words for why, naming the piece; the
// same in CP932, whose offsets are the bytes'.
TEST(WebCalc, AnExpressionWithoutAValueSaysWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"1尺 × 2尺", "「×」で長さどうしを掛けています（面積は長さではありません）"},
      {"1尺 ÷ 0", "「÷」の割る数が 0 です"},
      {"(1尺 + 2尺", "「(」が閉じられていません"},
      {"× 2", "「×」の前に数も長さもありません"},
  };
  for (const auto& [expression, why] : cases) {
    Put(expression);
    EXPECT_EQ(WebConvert(kCalc, 0, 0, 0, 1), 3) << expression;
    EXPECT_EQ(Output(), why) << expression;
  }
  // The box's note names the box, as the window's status bar does.
  Put("1尺 × 2尺");
  ASSERT_EQ(WebConvert(kCalc, 0, 0, 0, 1), 3);
  Put("計算式");
  ASSERT_GE(WebBoxNote(), 1);
  EXPECT_EQ(Output().substr(0, Output().find('\0')),
            "計算式：「×」で長さどうしを掛けています（面積は長さではありません）");
  Put("1尺");
  ASSERT_EQ(WebConvert(kCalc, 0, 0, 0, 1), 0);
  Put("計算式");
  // An expression that has a value clears the note of the one before.
  EXPECT_EQ(WebBoxNote(), 0);
  Put("1\x8E\xDA \x81\x7E 2\x8E\xDA");  // 1尺 × 2尺 in CP932
  EXPECT_EQ(WebConvert(kCalc, 0, 0, 0, 0), 3);
  EXPECT_EQ(Output(), "「×」で長さどうしを掛けています（面積は長さではありません）");
  // A selection is never an expression.
  Put("1尺");
  EXPECT_EQ(WebConvertSelection(kCalc, 0, 0, 0), -2);
}

// Each of WebEveryNotation's results is what the box gives in that target.
TEST(WebEveryNotation, EveryTargetAsTheBoxGivesIt) {
  const std::string expression = "3間 - 2尺 + 1/2in";
  Put(expression);
  const int count = WebEveryNotation(kCalc, 3, 2);
  const std::string all = Output();
  ASSERT_EQ(count, WebEveryTargetLabel(-1));
  std::size_t at = 0;
  for (int target = 0; target < count; ++target) {
    const std::size_t end = all.find('\0', at);
    ASSERT_NE(end, std::string::npos);
    const std::string entry = all.substr(at, end - at);
    at = end + 1;
    Put(expression);
    ASSERT_EQ(WebConvert(kCalc, target, 3, 2, 1), 0);
    // An entry is the status digit, then the text, then a NUL, so a target that succeeds starts
    // with 0.
    EXPECT_EQ(entry, "0" + Output()) << target;
  }
  EXPECT_EQ(at, all.size());

  Put("1尺 × 2尺");
  EXPECT_EQ(WebEveryNotation(kCalc, 0, 0), -1);
  EXPECT_EQ(Output(), "「×」で長さどうしを掛けています（面積は長さではありません）");
  // 1.7·10^308 mm is a double, but not in micrometres: that target alone overflows.
  Put("17" + std::string(307, '0'));
  // One target's overflow does not fail the call: the count stays whole, and that target's entry
  // is a lone 1 with no text.
  ASSERT_EQ(WebEveryNotation(kFromMm, 0, 0), count);
  const std::string big = Output();
  EXPECT_EQ(big[0], '0');
  EXPECT_NE(big.find(std::string("\0"
                                 "1\0",
                                 3)),
            std::string::npos);
  EXPECT_EQ(WebEveryNotation(kCalc, 10, 0), -2);
}

TEST(WebTable, RowsAndFaultsAsKedrowCliTable) {
  const int shaku = Alias("shaku");
  Put(
      std::string("1尺\0"
                  "1丈\0"
                  "1尺\0",
                  3 * 4 + 3));
  // The input is FROM, TO and STEP, each ended by a NUL. 1丈 is 10尺 and the end is included, so
  // steps of 1尺 give 10 rows.
  ASSERT_EQ(WebTable(shaku, 0, 1, 0), 10);
  const std::string rows = Output();
  EXPECT_EQ(rows.substr(0, rows.find('\n') + 1), "1.0尺\t303.0mm\n");
  EXPECT_TRUE(rows.ends_with("10.0尺\t3030.3mm\n")) << rows;
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 10);
  EXPECT_EQ(WebDetail(0), 0);

  const std::pair<std::string, std::string> faults[] = {
      {std::string("0\0"
                   "1\0"
                   "0\0",
                   6),
       "表の刻みには 0 より大きい値を指定します"},
      {std::string("1\0"
                   "0\0"
                   "1\0",
                   6),
       "表の終了には表の開始以上の値を指定します"},
      {std::string("0\0"
                   "1\0"
                   "0.000000001mm\0",
                   18),
       "表の行数が 100000 を超えます（刻みを大きくするか、範囲を狭めてください）"},
      {std::string("0\0"
                   "abc\0"
                   "1\0",
                   8),
       "表の終了：「abc」は、長さまたは式として最後まで読めません"},
      {std::string("0\0"
                   "1\0"
                   "1尺 × 2尺\0",
                   4 + 14),
       "表の刻み：「1尺 × 2尺」は、長さまたは式として最後まで読めません"},
      // No NULs: FROM alone, TO and STEP empty (0).
      {"5", "表の刻みには 0 より大きい値を指定します"},
  };
  for (const auto& [texts, why] : faults) {
    Put(texts);
    EXPECT_EQ(WebTable(0, 0, 0, 0), -1) << why;
    EXPECT_EQ(Output(), why);
  }
  // A text of a million digits is quoted as a note quotes one.
  Put(std::string(1000000, '7') + "x" +
      std::string("\0"
                  "1\0"
                  "1\0",
                  5));
  EXPECT_EQ(WebTable(0, 0, 0, 0), -1);
  EXPECT_EQ(Output(), "表の開始：「777777777777777…」は、長さまたは式として最後まで読めません");

  // A field beyond the double range in its notation is empty, and counted.
  const std::string big = "17" + std::string(307, '0');
  const int um = Alias("um");
  Put(std::string("0\0", 2) + big + '\0' + big + '\0');
  // The rows are 0 and 1.7E308 mm. The second is a thousand times larger in μm, past the double
  // range, so nothing follows its tab; detail 0 counts such fields and detail 1 gives row 2.
  ASSERT_EQ(WebTable(0, um, 0, 0), 2);
  EXPECT_EQ(Output(), "0mm\t0μm\n1.7E308mm\t\n");
  EXPECT_EQ(WebDetail(0), 1);
  EXPECT_EQ(WebDetail(1), 2);

  // The source is checked like the target, and the bound is the length of the WebEveryTargetLabel
  // list.
  for (const auto& [source, target, digits, rule] :
       {std::array{-1, 0, 0, 0}, {0, WebEveryTargetLabel(-1), 0, 0}, {0, 0, 10, 0}, {0, 0, 0, 3}}) {
    EXPECT_EQ(WebTable(source, target, digits, rule), -2);
  }
}
