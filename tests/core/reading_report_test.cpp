// SPDX-License-Identifier: GPL-3.0-or-later
// The reading reports of both readers: which texts are read only in part, which piece is named,
// and that asking for a report never changes a result.
#include <gtest/gtest.h>

#include <string>

#include "core/conversion.h"
#include "core/millimetre_text_report.h"
#include "core/quantity_text.h"
#include "core/reading_report.h"
#include "text/cp932_best_fit.h"

namespace kedrow {
namespace {

using I = TReadingIssue;

struct TReportRow {
  const char* text;    // UTF-8 here, CP932 when read
  const char* result;  // of the row's conversion, UTF-8
  I issue;             // None: clean
  const char* piece;   // the bytes the report names, UTF-8
  int count;
};

std::string Cp932(const char* utf8) {
  return Utf8ToCp932(utf8);
}

// Each text is converted with and without a report: same result, and the report the row says.
void CheckReports(const TConversion& conversion, const TReportRow* begin, const TReportRow* end) {
  for (const TReportRow* row = begin; row != end; ++row) {
    const std::string text = Cp932(row->text);
    TReadingReport report;
    report.count = 99;  // a report left from an earlier line must not leak into this one
    const std::string with = Convert(conversion, text, &report);
    EXPECT_EQ(with, Convert(conversion, text)) << "‹" << row->text << "›";
    EXPECT_EQ(Cp932ToUtf8(with), row->result) << "‹" << row->text << "›";
    EXPECT_EQ(report.issue, row->issue) << "‹" << row->text << "›";
    EXPECT_EQ(report.count, row->count) << "‹" << row->text << "›";
    if (row->issue != I::None) {
      EXPECT_EQ(Cp932ToUtf8(std::string_view(text).substr(report.begin, report.size)), row->piece)
          << "‹" << row->text << "›";
    }
  }
}

TEST(ReadingReport, MillimetreTexts) {
  const TReportRow kRows[] = {
      // Clean: the number, blanks around it, thousands commas, one millimetre unit.
      {"", "0mm", I::None, "", 0},
      {"1,234.5", "1234mm", I::None, "", 0},
      {"1,234,567", "1234567mm", I::None, "", 0},
      {"12 mm", "12mm", I::None, "", 0},
      {"\t 7.\u3000", "7mm", I::None, "", 0},
      {".5ｍｍ", "0mm", I::None, "", 0},
      {"3㎜ ", "3mm", I::None, "", 0},
      // Read only in part.
      {"-5", "5mm", I::Skipped, "-", 1},  // the sign is dropped
      {"+5", "5mm", I::Skipped, "+", 1},
      {"-1e3", "13mm", I::Skipped, "-", 2},         // the exponent too
      {"12in", "12mm", I::Skipped, "in", 1},        // another unit
      {"12 mm 3", "123mm", I::Skipped, " mm ", 1},  // a second number joins the first
      {"12 34", "1234mm", I::Skipped, " ", 1},
      {"1,5", "15mm", I::Skipped, ",", 1},  // a decimal comma
      {"1,23", "123mm", I::Skipped, ",", 1},
      {"1,2345", "12345mm", I::Skipped, ",", 1},
      {"1.000,5", "1mm", I::Skipped, ",", 1},  // no thousands after the point
      {"1２3", "13mm", I::Skipped, "２", 1},   // full-width digits are dropped
      {"5mmm", "5mm", I::Skipped, "mmm", 1},
      {"1.2.3", "0mm", I::NotANumber, "1.2.3", 1},
      {"-1.5 mm.", "0mm", I::NotANumber, "1.5 mm.", 3},  // read as 0 outranks the sign
      {"banana", "0mm", I::NoNumber, "banana", 1},
      {"１２", "0mm", I::NoNumber, "１２", 1},
      {"  ", "0mm", I::NoNumber, "  ", 1},
      {".", "0mm", I::NoNumber, ".", 1},
  };
  CheckReports({TDirection::FromMm, 0, 0, rmTruncate}, std::begin(kRows), std::end(kRows));
}

TEST(ReadingReport, QuantityTexts) {
  const TReportRow kRows[] = {
      // Clean: every documented reading that uses all it reads.
      {"", "0", I::None, "", 0},
      {"5", "5", I::None, "", 0},  // a number without a unit is millimetres by design
      {"1m50cm", "1500", I::None, "", 0},
      {"5′-3 1/2″", "1613", I::None, "", 0},
      {"10′ 6″", "3200", I::None, "", 0},
      {"1丈2尺3寸", "3727", I::None, "", 0},
      {"1,000mm", "1000", I::None, "", 0},
      {"1mi 2fur ", "2011680", I::None, "", 0},  // the trailing space drops nothing
      {"5 mm", "5", I::None, "", 0},             // unlisted, but read as what it says
      {"-5mm", "-5", I::None, "", 0},
      {"5 3in", "203", I::None, "", 0},
      {"1/0in", "25", I::None, "", 0},  // a zero denominator counts as 1, as documented
      // Units that are none.
      {"12 furlongs", "12", I::UnknownUnit, " furlongs", 1},
      {"1.5e3mm", "5", I::UnknownUnit, "e", 1},
      {"1m+50cm", "501", I::UnknownUnit, "m+", 1},
      {"5mm,3mm", "8", I::UnknownUnit, ",", 1},
      {"1，000mm", "1", I::UnknownUnit, "，", 1},
      {"5xyz", "5", I::UnknownUnit, "xyz", 1},
      {"1 inches", "1", I::UnknownUnit, " inches", 1},  // longer than any unit text
      {"1.5 m", "2", I::SpacedUnit, " m", 1},
      {"5 1/2 in", "6", I::SpacedUnit, " in", 1},
      {"1m 2 ft", "1002", I::SpacedUnit, " ft", 1},
      // Numbers dropped.
      {"5  3in", "76", I::UnusedNumber, "5", 1},
      {"5 3 2in", "127", I::UnusedNumber, "5", 1},
      {"1/2/4in", "13", I::UnusedNumber, "1", 1},
      {"1/2", "2", I::UnusedNumber, "1", 1},
      {"5 1/2", "2", I::UnusedNumber, "5", 2},
      {"5 ", "0", I::UnusedNumber, "5", 1},
      {"5/", "0", I::UnusedNumber, "5", 1},
      {"1/2-", "2", I::UnusedNumber, "1", 1},
      {"0  3in", "76", I::None, "", 0},  // a 0 loses nothing
      // Numbers that are none, commas that separate no thousands.
      {"1.2.3", "0", I::NotANumber, "1.2.3", 1},
      {"1.5.2mm", "0", I::NotANumber, "1.5.2", 1},
      {"1,5mm", "15", I::Skipped, ",", 1},
      {"  -5mm", "5", I::Skipped, "-", 1},  // after blanks a minus is no sign
      {"--5", "-5", I::None, "", 0},        // the first is; the second adds nothing
      {"1,5.5,5mm", "16", I::Skipped, ",", 2},
      {"１,５ｍｍ", "15", I::Skipped, ",", 1},
      // No number at all.
      {"banana", "0", I::NoNumber, "banana", 1},
      {"mm", "0", I::NoNumber, "mm", 1},
      {"-", "0", I::NoNumber, "-", 1},
      {" ", "0", I::NoNumber, " ", 1},
  };
  CheckReports({TDirection::ToMm, 0, 0, rmHalfUp}, std::begin(kRows), std::end(kRows));
}

// The report names the bytes of the entry, whatever width its characters have.
TEST(ReadingReport, NamesTheBytesOfTheEntry) {
  TReadingReport report;
  const std::string entry = Cp932("１２　ｆｕｒｌｏｎｇｓ");
  EXPECT_EQ(EvaluateQuantityText(entry, 0, rmTruncate, ".", &report), "12");
  EXPECT_EQ(report.issue, I::UnknownUnit);
  EXPECT_EQ(entry.substr(report.begin, report.size), Cp932("　ｆｕｒｌｏｎｇｓ"));
}

// A '-' between two lengths that are not feet and inches adds them: the reports of to-mm and
// convert advise of it, name the '-', and still count nothing (the text was read as written).
// Feet and inches, a sign, plain numbers and a number the minus adds as millimetres draw none.
TEST(ReadingReport, AdvisesOfADashThatAddsTwoLengths) {
  struct TDashRow {
    const char* text;  // UTF-8
    const char* dash;  // the bytes named, UTF-8; nullptr: no advice
  };
  const TDashRow kRows[] = {
      {"3間-2尺", "-"},        {"3間 - 2尺", "-"},     {"3間ー2尺", "ー"},
      {"-3間-2尺", "-"},  // the second minus; the first is the sign
      {"3間-1/2尺", "-"},      {"1m50cm-20cm", "-"},   {"5′-3cm", "-"},
      {"5in-3ft", "-"},        {"5′-3″-2′", "-"},  // an inch, then feet
      {"3間--2尺", "-"},       {"5′-3″", nullptr},     {"5ft-3in", nullptr},
      {"5'-3 1/2\"", nullptr}, {"5FT-3INCH", nullptr}, {"-3間", nullptr},
      {"1-2", nullptr},        {"1m-2", nullptr},       // 2 is millimetres by design, no length
      {"1-2m", nullptr},       {"3間-尺", nullptr},     // no number before 尺
      {"3間 5 -2尺", nullptr}, {"3間-5-2尺", nullptr},  // 5 is added as millimetres between
      {"3xyz-2尺", nullptr},                            // no known unit before the minus
      {"3間", nullptr},
  };
  for (const TDashRow& row : kRows) {
    const std::string text = Cp932(row.text);
    for (const TDirection direction : {TDirection::ToMm, TDirection::ToTarget}) {
      TReadingReport report;
      const std::string with = Convert({direction, 0, 1, rmHalfUp}, text, &report);
      EXPECT_EQ(with, Convert({direction, 0, 1, rmHalfUp}, text)) << row.text;
      EXPECT_EQ(report.dash_adds, row.dash != nullptr) << row.text;
      if (row.dash == nullptr) continue;
      EXPECT_EQ(text.substr(report.dash_at, report.dash_size), Cp932(row.dash)) << row.text;
      EXPECT_EQ(report.count, 0) << row.text;
    }
  }
  // calc subtracts instead, and says nothing.
  TReadingReport report;
  EXPECT_EQ(Cp932ToUtf8(Convert({TDirection::Calc, 0, 1, rmHalfUp}, Cp932("3間-2尺"), &report)),
            "4848.5mm");
  EXPECT_FALSE(report.dash_adds);
}

}  // namespace
}  // namespace kedrow
