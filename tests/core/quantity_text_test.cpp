// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/quantity_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/float_store.h"
#include "tests/core/table_rows.h"

namespace kedrow {
namespace {

using test::Cp932;
using test::kEveryRule;

// CheckRows reads these fields, and the tables below fill them by position, so reordering or
// inserting a field shifts the meaning of the existing rows.
struct TRow {
  const char* entry;  // UTF-8 here, CP932 when evaluated
  // Decimals asked of the evaluation: 1尺 with 3 gives 303.030, with the zero padded.
  int d;
  // One TRoundMode value, or kEveryRule where the rules agree. Where they differ the entry is
  // repeated: 303.0303... mm at 3 decimals truncates to 303.030 but rounds up to 303.031.
  int rule;
  // Compared as it stands, without the CP932 conversion the entry gets, so it has to be plain
  // ASCII.
  const char* result;
  // Printed only when the row fails; it may be empty.
  const char* why;
};

// Takes a half-open range of pointers, so tables of different lengths share one loop.
void CheckRows(const TRow* begin, const TRow* end) {
  for (const TRow* row = begin; row != end; ++row) {
    // The evaluation reads CP932 bytes, so the UTF-8 source text is converted first; the failure
    // message below still prints the readable original.
    const std::string entry = Cp932(row->entry);
    // Counts through the rounding modes as integers, which relies on rmTruncate being the first,
    // rmHalfUp the last and the values between them being consecutive.
    for (int rule = rmTruncate; rule <= rmHalfUp; ++rule) {
      // A row bound to one rule runs in a single pass of this loop, a kEveryRule row in each of
      // them.
      if (row->rule != kEveryRule && row->rule != rule) continue;
      // EXPECT rather than ASSERT, so a failing row does not hide the results of the rows after
      // it.
      EXPECT_EQ(EvaluateQuantityText(entry, row->d, static_cast<TRoundMode>(rule)), row->result)
          << "‹" << row->entry << "› d=" << row->d << " rule=" << rule << ": " << row->why;
    }
  }
}

// The documented corners, every one of them.
TEST(EvaluateQuantityText, DocumentedCorners) {
  // A number waits until a space, slash or unit decides its role. In ‹5′-3 1/2″› the prime closes
  // 5 x 304.8 = 1524, the space makes 3 the whole part, the slash makes 1 the numerator, and the
  // double prime closes (3 + 1/2) x 25.4 = 88.9, together 1612.9. Without a closing unit only the
  // last number counts, so ‹5 1/2› gives 2.0. Rounding up adds 0.9 to the scaled value before
  // cutting: 303030.30 + 0.9 gives 303031, hence 303.031.
  const TRow kRows[] = {
      {"", 2, kEveryRule, "0.00", "nothing to add"},
      {"5", 0, kEveryRule, "5", "a bare number is millimetres"},
      {"1m50cm", 0, rmTruncate, "1500", "1 x 1000 + 50 x 10"},
      {"1m 50cm", 0, rmTruncate, "1500", "the space after a unit holds 0 as the whole part"},
      {"5′3″", 1, rmHalfUp, "1600.2", "5 x 304.8 + 3 x 25.4"},
      {"5’3”", 1, rmHalfUp, "1600.2", "typographic quotes map to prime and double prime"},
      {"5′-3 1/2″", 1, rmHalfUp, "1612.9", "the feet-inch text reads back"},
      {"10′ 6″", 1, rmHalfUp, "3200.4", ""},
      {"5 1/2in", 2, rmHalfUp, "139.70", "mixed fraction, 5.5 inches"},
      {"5 1/2 in", 2, rmHalfUp, "5.50", "‹ in› is an unlisted unit; the fraction still forms"},
      {"5 ft", 0, kEveryRule, "5", "‹ ft› is an unlisted unit"},
      {"5 3in", 1, rmHalfUp, "203.2", "whole part + pending, 8 inches"},
      {"5  3in", 1, rmHalfUp, "76.2", "the second space drops the 5"},
      {"1/0in", 1, rmHalfUp, "25.4", "a zero denominator counts as 1"},
      {"1/2/4in", 3, rmHalfUp, "12.700", "the later slash replaces the numerator: 2/4 inch"},
      {"1/2", 0, rmTruncate, "2", "a trailing number is added alone; the numerator is dropped"},
      {"5 1/2", 1, rmTruncate, "2.0", "as above"},
      {"5 ", 0, kEveryRule, "0", "a trailing space adds the whole part, which is 0"},
      {"5/", 0, kEveryRule, "0", "a trailing slash adds the numerator, which is 0"},
      {"5-3", 0, kEveryRule, "8", "a minus between numbers adds"},
      {"1m-50cm", 0, kEveryRule, "1500", "a minus after a unit is a separator"},
      {"1m+50cm", 0, kEveryRule, "501", "‹m+› is an unlisted unit"},
      {"1尺", 3, rmTruncate, "303.030", ""},
      {"1尺", 3, rmRoundUp, "303.031", ""},
      {"1尺", 3, rmHalfUp, "303.030", ""},
      {"1丈2尺3寸", 2, rmHalfUp, "3727.27", "units follow each other without separators"},
      {"1尺 2寸", 4, rmHalfUp, "363.6364", ""},
      {"1mi 2fur ", 0, kEveryRule, "2011680", "the yard-pound text reads back, trailing space too"},
      {"-5mm", 0, kEveryRule, "-5", "leading minus"},
      {"－５ｍｍ", 0, kEveryRule, "-5", "full-width minus and digits"},
      {"ー5mm", 0, kEveryRule, "-5", "the prolonged sound mark counts as minus"},
      {"- 5mm", 0, kEveryRule, "-5", ""},
      {"--5", 0, kEveryRule, "-5", "the second minus is a separator"},
      {"  -5mm", 0, kEveryRule, "5", "after leading spaces the minus is no sign"},
      {"-", 0, kEveryRule, "0", "a lone minus at the end is no sign"},
      {"-0.4mm", 0, rmHalfUp, "0", "zero carries no minus sign"},
      {"-1.21mm", 1, rmRoundUp, "-1.2", "1.21 x 10 + 0.9 stays below 13"},
      {"-.5mm", 1, rmTruncate, "-0.5", "‹.5› reads as 0.5"},
      {".5m", 0, kEveryRule, "500", ""},
      {"1,000mm", 0, kEveryRule, "1000", "the comma inside a number is dropped"},
      {"1,5mm", 0, kEveryRule, "15", "the comma is no decimal point"},
      {"5mm,3mm", 0, kEveryRule, "8", "a comma after a unit is a unit text of its own"},
      {"1，000mm", 0, kEveryRule, "1", "the full-width comma is an unlisted unit"},
      {"1.5.2mm", 0, kEveryRule, "0", "not a number"},
      {"1.5e3mm", 1, rmTruncate, "4.5", "‹e› is an unlisted unit"},
      {"５．５ｃｍ", 1, rmTruncate, "55.0", ""},
      {"mm", 0, kEveryRule, "0", "no number"},
      {"5xyz", 0, kEveryRule, "5", "unlisted unit, factor 1"},
      {"1M", 0, kEveryRule, "1852000", "nautical mile"},
      {"1NM", 9, rmTruncate, "0.000000999", "the double for 1e-6 lies just below it"},
      {"1Tm", 0, kEveryRule, "1E15", "16 integer digits: general format"},
      {"999999999999999mm", 0, rmTruncate, "999999999999999", "15 integer digits stay fixed"},
  };
  CheckRows(std::begin(kRows), std::end(kRows));
}

// Unit texts reach the table whole: case, width and spaces around them decide.
TEST(EvaluateQuantityText, UnitTextsAreTakenWhole) {
  // An unlisted unit has factor 1 and raises no error, so a lookup that trimmed spaces or folded
  // case would change lengths silently: ‹1 in› would go from 1.0 to 25.4, and ‹1Mm› from
  // 1000000000 to 1.
  const TRow kRows[] = {
      {"1MM", 0, kEveryRule, "1", "millimetres, not megametres"},
      {"1Mm", 0, kEveryRule, "1000000000", "megametres"},
      {"1m", 0, kEveryRule, "1000", "the metre is lower case only"},
      {"1ＭＭ", 0, kEveryRule, "1", "full-width MM is millimetres too"},
      {"1PM", 9, rmHalfUp, "0.000000001", "picometres"},
      {"2μμ", 9, rmHalfUp, "0.000002000", "mu mu is the nanometre"},
      {"2μ", 3, rmHalfUp, "0.002", "mu alone is the micrometre"},
      {"1in ", 1, rmHalfUp, "25.4", "a space behind a unit ends it"},
      {"1 in", 1, rmHalfUp, "1.0", "a space in front joins it: ‹ in› is unlisted"},
      {"1　in", 1, rmHalfUp, "1.0", "the ideographic space is a space"},
      {"2'", 1, rmHalfUp, "609.6", "the ASCII apostrophe is the foot"},
      {"2\"", 1, rmHalfUp, "50.8", "the ASCII quotation mark is the inch"},
      {"1ft′", 1, rmHalfUp, "1.0", "a prime joins a unit text: ‹ft′› is unlisted"},
      {"1m/", 0, kEveryRule, "1", "a slash joins a unit text: ‹m/› is unlisted"},
      {"1／2in", 1, rmHalfUp, "12.7", "the full-width slash is a slash"},
      {"1Å", 9, rmHalfUp, "0.000000100", "the angstrom sign"},
      {"1里", 3, rmHalfUp, "3927272.727", "the double nearest 43200000/11"},
  };
  CheckRows(std::begin(kRows), std::end(kRows));
}

// The longest accepted unit texts are found, and a text that only begins with one, or that
// is longer than any, names no unit however its first bytes read.
TEST(EvaluateQuantityText, UnitTextsAtAndPastTheLongest) {
  // Full-width letters take two bytes each, which makes ‹ｉｎｃｈ› eight bytes long. A match gives 5 x
  // 25.4 = 127.0, a miss 5.0. The rows with two units check that the bytes of one unit text do not
  // leak into the next: 5 + 3 x 25.4 = 81.2, and 127 + 3 x 1000 = 3127.
  const TRow kRows[] = {
      {"5ｉｎｃｈ", 1, rmHalfUp, "127.0", "eight bytes, the longest text"},
      {"5ＩＮＣＨ", 1, rmHalfUp, "127.0", "eight bytes in upper case"},
      {"5ｉｎｃ", 1, rmHalfUp, "5.0", "six bytes of the eight"},
      {"5ｉｎｃｈx", 1, rmHalfUp, "5.0", "nine bytes: the eight and one more"},
      {"5ｉｎｃｈ″", 1, rmHalfUp, "5.0", "ten bytes"},
      {"5ｉｎｃｈｉｎｃｈ", 1, rmHalfUp, "5.0", "sixteen bytes, kept only in part"},
      {"5inchinch", 1, rmHalfUp, "5.0", "an accepted text twice"},
      {"5ft 3ｉｎｃｈ", 1, rmHalfUp, "1600.2", "the unit after another unit's segment"},
      {"5mm3ｉｎ", 1, rmHalfUp, "81.2", "a shorter text after a longer one: nothing left over"},
      {"5ｉｎｃｈ3m", 0, rmHalfUp, "3127", "a short text after the longest"},
  };
  CheckRows(std::begin(kRows), std::end(kRows));
}

// A lead byte takes the byte after it, whatever that is; at the very end it stands
// alone. Both make unit texts that name nothing.
TEST(EvaluateQuantityText, LeadByteTakesTheNextByte) {
  // The literal is split because a hexadecimal escape takes all the hex digits that follow it, and
  // the 5 would become part of it.
  EXPECT_EQ(EvaluateQuantityText("\x82"
                                 "5mm",
                                 0, rmTruncate),
            "0");  // 0x82 0x35 is one character, not a 5
  // The stray byte joins the unit text, so ‹in› is no longer matched and the factor is 1: 5, not
  // 127.
  EXPECT_EQ(EvaluateQuantityText("5in\x82", 0, rmTruncate), "5");
  EXPECT_EQ(EvaluateQuantityText("5\x82", 0, rmTruncate), "5");
  // With no number in front of it, the unit text adds nothing.
  EXPECT_EQ(EvaluateQuantityText("\x81", 0, rmTruncate), "0");
  // 0x82 0x4F..0x58 are the full-width digits; 0x82 0x59 is the next character, no digit.
  EXPECT_EQ(EvaluateQuantityText("\x82\x58mm", 0, rmTruncate), "9");
  EXPECT_EQ(EvaluateQuantityText("\x82\x59mm", 0, rmTruncate), "0");
  // The explicit length keeps the NUL and the ‹mm› behind it in the string; built from the literal
  // alone it would end after the 1.
  EXPECT_EQ(EvaluateQuantityText(std::string("1\0mm", 4), 0, rmTruncate), "1");
}

TEST(EvaluateQuantityText, DecimalSeparator) {
  // The separator written is a parameter; the one read is always '.'.
  EXPECT_EQ(EvaluateQuantityText("1.5mm", 1, rmHalfUp, ","), "1,5");
  // Even with a comma as the separator to write, a comma in the entry is dropped: -1,5 reads as
  // -15 and is written as -15,0.
  EXPECT_EQ(EvaluateQuantityText("-1,5mm", 1, rmHalfUp, ","), "-15,0");
}

// Beyond the double range the evaluation stops with the overflow failure; no text
// comes back.
TEST(EvaluateQuantityText, OverflowAbandonsTheEvaluation) {
  const std::string digits309 = "1" + std::string(308, '0');  // 1e308, still a double
  EXPECT_EQ(EvaluateQuantityText(digits309, 0, rmTruncate), "1E308");
  // The largest power of ten that still fits behind this unit: 1e293 x 1e15 mm = 1e308. The table
  // below has one zero more, which makes 1e309.
  EXPECT_EQ(EvaluateQuantityText("1" + std::string(293, '0') + "Tm", 0, rmTruncate), "1E308");

  // The rows overflow at different steps: reading the digits, multiplying by the unit, adding two
  // lengths (9e307 + 9e307 = 1.8e308, just above the largest double of about 1.7977e308), dividing
  // (1e300 / 1e-9 = 1e309) and joining whole part and pending number (2e308). The entries are pure
  // ASCII and need no conversion to CP932.
  const struct {
    std::string entry;
    const char* why;
  } kRows[] = {
      {"1" + std::string(309, '0'), "a 310-digit number"},
      {"1" + std::string(309, '0') + "mm", "a 310-digit number before a unit"},
      {"1" + std::string(309, '0') + "..", "judged on the digits read, before the second stop"},
      {"1" + std::string(294, '0') + "Tm", "a 295-digit number of terametres"},
      {"9" + std::string(307, '0') + "-9" + std::string(307, '0'), "the sum of two"},
      {"1" + std::string(300, '0') + "/0.000000001in", "the fraction"},
      {"1" + std::string(308, '0') + " 1" + std::string(308, '0') + "in", "whole part + pending"},
  };
  for (const auto& row : kRows) {
    // The failure must not depend on the rounding rule, so each entry is tried under all of them.
    for (int rule = rmTruncate; rule <= rmHalfUp; ++rule) {
      EXPECT_THROW(EvaluateQuantityText(row.entry, 2, static_cast<TRoundMode>(rule)), FloatOverflow)
          << row.why;
    }
  }
}

}  // namespace
}  // namespace kedrow
