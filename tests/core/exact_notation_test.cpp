// SPDX-License-Identifier: GPL-3.0-or-later
// The exact reading and writing behind convert: texts read exactly and written in every kind of
// notation, rounded only where the notation rounds.
#include "core/exact_notation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/exact_length_text.h"
#include "core/float_store.h"
#include "tests/core/table_rows.h"
#include "tests/printable.h"

namespace kedrow {
namespace {

using test::Cp932;
using test::TargetIndex;

struct TRow {
  const char* text;  // UTF-8
  const char* target;
  int digits;
  TRoundMode rule;
  const char* expected;  // UTF-8
  const char* why;
};

void PrintTo(const TRow& row, std::ostream* os) {
  *os << test::PrintableName(row.text) << " -t " << row.target << " -d " << row.digits << " -r "
      << test::RuleName(row.rule);
}

std::string Converted(const TRow& row) {
  return Convert(TConversion(TDirection::ToTarget, TargetIndex(row.target), row.digits, row.rule),
                 Cp932(row.text));
}

class ExactConvert : public testing::TestWithParam<TRow> {};

TEST_P(ExactConvert, WritesTheExactValueInTheNotation) {
  EXPECT_EQ(Converted(GetParam()), Cp932(GetParam().expected)) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ExactConvert,
    testing::ValuesIn(std::vector<TRow>{
        // The rows where the doubles came one step short.
        {"1尺", "shaku", 0, rmTruncate, "1尺", "10000/33 mm is one shaku exactly"},
        {"12in", "ft", 1, rmTruncate, "1.0ft", "twelve inches are a foot"},
        {"260.2mi", "mi", 4, rmTruncate, "260.2000mi", ""},
        {"1尺5寸", "shaku-mo", 0, rmTruncate, "1尺 5寸 ", "no mō remainder is left"},
        {"12345678.123456789", "mm", 9, rmTruncate, "12345678.123456789mm",
         "every digit of a fixed result, no cut at 15 significant digits"},
        {"117", "dm", 3, rmTruncate, "1.170dm", "from-mm writes 1.169dm from its double"},
        {"25.4", "in", 0, rmTruncate, "1in", ""},
        {"25.4", "yd-lb", 0, rmTruncate, "1in", ""},
        {"1000", "ri-shaku", 9, rmTruncate, "3.300000000尺 ", "from-mm's factor lies below 0.0033"},
        {"2743.2", "ft-in", 2, rmHalfUp, "9′-0.00″", "nine feet exactly, no 12.00 inch part"},
        {"1NM", "mm", 9, rmTruncate, "0.000001000mm", ""},
        // Where each notation rounds.
        {"1000", "yd-lb", 2, rmHalfUp, "1yd 3.37in", ""},
        {"1000", "ft-in", 2, rmHalfUp, "3′-3.37″", ""},
        {"1000", "ft-in-1/256", 0, rmTruncate, "3′-3 95/256″", ""},
        {"1000", "ft-in-1/16", 0, rmTruncate, "3′-3 3/8″", "6/16 reduced"},
        {"300", "yd-lb", 0, rmRoundUp, "1ft ", "the inch total rounds up to 12 before the split"},
        {"300", "ft-in", 0, rmRoundUp, "0′-12″", "the feet come off before the rounding"},
        {"304.79", "ft-in", 2, rmHalfUp, "0′-12.00″", "an inch part of 12"},
        {"300", "ft-in-1/4", 0, rmTruncate, "0′-11 3/4″", ""},
        {"12.7", "ft-in-1/1", 0, rmTruncate, "0′-1″", "half an inch rounds half up"},
        {"1000", "shaku-mo", 2, rmHalfUp, "3尺 3寸 ", "the mō of 0.00 is left out"},
        {"1234.5", "shaku-mo", 2, rmHalfUp, "4尺 7分 3厘 8.50毛", "no sun"},
        {"1000", "ri-shaku", 0, rmRoundUp, "4尺 ", ""},
        {"5000000", "ri-mo", 2, rmHalfUp, "1里 9町 50間 ", ""},
        {"1里1町1間1尺1寸1分1厘1毛", "ri-mo", 2, rmHalfUp, "1里 1町 1間 1尺 1寸 1分 1厘 1.00毛",
         ""},
        {"1丈2尺3寸", "jo-mo", 0, rmTruncate, "1丈 2尺 3寸 ", ""},
        {"1尺", "mo", 0, rmTruncate, "10000毛", ""},
        {"1M", "km", 3, rmTruncate, "1.852km", "the nautical mile"},
        {"0", "yd-lb", 2, rmTruncate, "", "nothing to write"},
        {"", "ft-in", 2, rmTruncate, "0′-0.00″", ""},
        {"", "ft-in-1/8", 0, rmTruncate, "0′-0″", ""},
        {"0.15", "mm", 1, rmHalfUp, "0.2mm", "the double of 0.15 lies below it"},
        {"1.05", "mm", 0, rmRoundUp, "1mm", "only the first dropped digit counts"},
        {"1.1", "mm", 0, rmRoundUp, "2mm", ""},
        // 鯨尺, 1.25 尺, read and written.
        {"1尺", "kujira-sun", 0, rmTruncate, "8鯨寸", "exactly, not 7.99…"},
        {"1鯨尺", "shaku", 2, rmTruncate, "1.25尺", ""},
        {"鯨4尺2寸", "kujira-shaku-rin", 0, rmTruncate, "鯨4尺 2寸 ", "鯨 in front"},
        {"鯨尺4尺2寸5毛", "kujira-shaku", 4, rmTruncate, "4.2005鯨尺", "鯨尺 as the prefix"},
        {"4鯨尺2寸", "kujira-shaku", 1, rmTruncate, "4.2鯨尺", "the 寸 after a 鯨 word"},
        {"4鯨寸2尺", "shaku", 1, rmTruncate, "2.5尺", "a 尺 after 鯨寸 stays 曲尺"},
        {"鯨1丈", "kujira-shaku", 0, rmTruncate, "10鯨尺", ""},
        {"2尺 鯨3寸", "kujira-sun", 3, rmTruncate, "19.000鯨寸", "鯨 after a blank"},
        {"-鯨4尺2寸", "kujira-shaku-rin", 1, rmTruncate, "-鯨4尺 2寸 ", "as convert writes it"},
        {"1000", "kujira-shaku-rin", 2, rmHalfUp, "鯨2尺 6寸 4分 ", "the 鯨厘 of 0.00 is left out"},
        {"0.1", "kujira-shaku-rin", 0, rmTruncate, "", "nothing to write, no 鯨 alone"},
        {"12500", "kujira-shaku", 0, rmTruncate, "33鯨尺", ""},
        // Signs.
        {"-5′-3 1/2″", "ft-in-1/16", 0, rmTruncate, "-5′-3 1/2″", ""},
        {"-0.4mm", "mm", 0, rmHalfUp, "0mm", "zero carries no minus"},
        {"1/3in", "in", 4, rmTruncate, "0.3333in", "rounded once"},
        // The number forms from 10^15 up.
        {"1Tm", "mm", 0, rmTruncate, "1E15mm", ""},
        {"9999999999999999", "mm", 0, rmTruncate, "1E16mm", "15 significant digits, half up"},
        {"123456789012345678", "mm", 2, rmTruncate, "1.23456789012346E17mm", ""},
        {"999999999999999.7", "mm", 1, rmTruncate, "999999999999999.7mm", "still below 10^15"},
        {"1000000000000000000000000000000000000000pm", "mm", 0, rmTruncate, "1E30mm",
         "a number beyond 128 bits"},
        // Where a rounded count stops being written by from-mm's writers of 64-bit steps.
        {"999999999999999.99", "mm", 2, rmTruncate, "999999999999999.99mm", "10^17 - 1 steps"},
        {"1000000000000000", "mm", 2, rmTruncate, "1E15mm", "10^17 steps"},
        {"123456789012345.12345", "mm", 5, rmTruncate, "123456789012345.12345mm",
         "20 digits of steps, fixed"},
        {"999999999999999毛", "shaku-mo", 0, rmTruncate, "99999999999尺 9寸 9分 9厘 9毛",
         "10^15 - 1 steps"},
        {"1000000000000000毛", "shaku-mo", 0, rmTruncate, "100000000000尺 ", "10^15 steps"},
        {"1000000000000000in", "yd-lb", 0, rmTruncate, "15782828282mi 6fur 6ch 1rd 10in", ""},
        {"562949953421311 15/16in", "ft-in-1/16", 0, rmTruncate, "46912496118442′-7 15/16″",
         "2^53 - 1 sixteenths"},
        {"562949953421311 31/32in", "ft-in-1/16", 0, rmTruncate, "46912496118442′-8″",
         "rounded half up to 2^53"},
        {"1000000000000000000000000000000000000000000000000000000000000000mm", "ft-in-1/2", 0,
         rmTruncate, "3.28083989501312E60′-7″", "a count written in the E form"},
    }));

// A value beyond the double range, in millimetres or in the target's unit, is an overflow; a
// number that leaves it only before its unit scales it back is not.
TEST(ExactConvertOverflow, OnlyTheFinalValueCounts) {
  const TConversion mm(TDirection::ToTarget, 0, 0, rmTruncate);
  const TConversion pm(TDirection::ToTarget, TargetIndex("pm"), 0, rmTruncate);
  const TConversion mo(TDirection::ToTarget, TargetIndex("shaku-mo"), 0, rmTruncate);
  const std::string e308 = "1" + std::string(308, '0');
  EXPECT_THROW(Convert(mm, e308 + "0"), FloatOverflow);
  EXPECT_EQ(Convert(mm, e308), "1E308mm");
  EXPECT_THROW(Convert(pm, "1" + std::string(300, '0')), FloatOverflow);
  EXPECT_EQ(Convert(mm, "1" + std::string(305, '0') + "pm"), "1E296mm");
  EXPECT_THROW(Convert(mo, "1" + std::string(307, '0')), FloatOverflow);  // × 33 mō
  EXPECT_EQ(Convert(mm, "1" + std::string(400, '0') + "/" + "1" + std::string(400, '0') + "in"),
            "25mm");
  // Numbers of more than 400 integer digits: added, they are an overflow without being read;
  // in a mixed fraction they are read whole; dropped, they cost nothing.
  const std::string huge = "1" + std::string(1000000, '7');
  EXPECT_THROW(Convert(mm, huge), FloatOverflow);
  EXPECT_THROW(Convert(mm, huge + "pm"), FloatOverflow);
  EXPECT_THROW(Convert(mm, "1mm" + huge + " 1/2in"), FloatOverflow);
  EXPECT_EQ(Convert(mm, huge + "  3in"), "76mm");             // the second space drops it
  const std::string long_one = "1" + std::string(3000, '7');  // read whole: quick in -O0 too
  EXPECT_EQ(Convert(mm, "2 " + long_one + "/" + long_one + "in"), "76mm");
  EXPECT_EQ(Convert(TConversion(TDirection::ToTarget, 0, 3, rmTruncate), "1/" + long_one + "in"),
            "0.000mm");
}

// Numbers of more than 60 significant digits are first converted from their bounds; where the
// bounds disagree (a rounding boundary between them, or a number that divides) the text is read
// whole. Either way the result is the exact value's.
TEST(ExactConvert, LongNumbersGiveTheExactValuesResult) {
  const TConversion half_up(TDirection::ToTarget, 0, 0, rmHalfUp);
  const std::string nines(100000, '9'), zeros(100000, '0');
  EXPECT_EQ(Convert(half_up, "0.4" + nines), "0mm");        // just below the half
  EXPECT_EQ(Convert(half_up, "0.5" + zeros + "1"), "1mm");  // just above it
  EXPECT_EQ(Convert(half_up, "0.5" + zeros), "1mm");        // the half itself
  EXPECT_EQ(Convert(half_up, "2.7" + nines + "mm3.1" + zeros + "7mm"), "6mm");
  EXPECT_EQ(Convert(half_up, "1/1." + zeros + "1in"), "25mm");  // a cut denominator
  EXPECT_EQ(Convert(TConversion(TDirection::ToTarget, TargetIndex("shaku-mo"), 1, rmTruncate),
                    "0.99999" + nines + std::string("\x8e\xda")),
            Cp932("9寸 9分 9厘 9.9毛"));
  const TConversion ft_in(TDirection::ToTarget, TargetIndex("ft-in"), 2, rmHalfUp);
  EXPECT_EQ(Convert(ft_in, "11.99" + nines + "in"), Cp932("0′-12.00″"));   // the feet first
  EXPECT_EQ(Convert(ft_in, "11.994" + nines + "in"), Cp932("0′-11.99″"));  // below 11.995
}

// The exact value differs from to-mm's double only by to-mm's rounding: within one unit of the
// last digit to-mm writes, and the exact one is right.
TEST(ExactConvert, DiffersFromToMmOnlyByItsRounding) {
  struct TDiffer {
    const char* text;
    int digits;
    TRoundMode rule;
    const char* to_mm;
    const char* exact;
  };
  for (const TDiffer& row : std::vector<TDiffer>{
           {"1NM", 9, rmTruncate, "0.000000999", "0.000001000mm"},
           {"12345678.123456789", 9, rmTruncate, "12345678.123456800", "12345678.123456789mm"},
           {"0.15", 1, rmHalfUp, "0.1", "0.2mm"},
           {"2.675", 2, rmHalfUp, "2.67", "2.68mm"},
           {"1.005mm", 2, rmHalfUp, "1.00", "1.01mm"},
           {"3尺3寸", 0, rmTruncate, "999", "1000mm"},
       }) {
    EXPECT_EQ(Convert(TConversion(TDirection::ToMm, 0, row.digits, row.rule), Cp932(row.text)),
              row.to_mm)
        << row.text;
    EXPECT_EQ(Convert(TConversion(TDirection::ToTarget, 0, row.digits, row.rule), Cp932(row.text)),
              row.exact)
        << row.text;
  }
}

// The exact reading finds the pieces to-mm finds, with the same report.
TEST(ExactLengthText, ReadsThePiecesToMmReads) {
  EXPECT_EQ(ReadExactLengthText(Cp932("1尺5寸")).mm.ToString(), "5000/11");
  EXPECT_EQ(ReadExactLengthText("12in").mm.ToString(), "1524/5");
  EXPECT_EQ(ReadExactLengthText("1/3").mm.ToString(), "3");
  EXPECT_TRUE(ReadExactLengthText("-5mm").negative);
  for (const char* text : {"1,5mm", "  -5mm", "12 furlongs", "1.5 m", "5  3in", "1/2/4in",
                           "1.2.3mm", "banana", "5 1/2", "1m+50cm", ""}) {
    TReadingReport exact, lossy;
    ReadExactLengthText(Cp932(text), &exact);
    Convert(TConversion(TDirection::ToMm, 0, 0, rmTruncate), Cp932(text), &lossy);
    EXPECT_EQ(exact.issue, lossy.issue) << text;
    EXPECT_EQ(exact.begin, lossy.begin) << text;
    EXPECT_EQ(exact.size, lossy.size) << text;
    EXPECT_EQ(exact.count, lossy.count) << text;
  }
}

// The usual text is read with 64-bit numbers and denominators; a text past that is read again
// in the general form. Around the edge both give the exact value (Python's fractions).
TEST(ExactLengthText, ValuesAtTheEdgeOfThe64BitReading) {
  struct TEdge {
    const char* text;
    const char* value;
    const char* why;
  };
  for (const TEdge& row : std::vector<TEdge>{
           {"18446744073709551609mm", "18446744073709551609", "20 digits that fit 64 bits"},
           {"18446744073709551615mm", "18446744073709551615", "2^64 - 1: its last digit may not"},
           {"0.0000000000000000001mm", "1/10000000000000000000", "19 decimals: 10^19 fits"},
           {"0.00000000000000000001mm", "1/100000000000000000000", "20 decimals"},
           {"1.00000000000000000000in", "127/5", "zeros past the 19th decimal"},
           {"9999999999999999999/3in", "423333333333333333291/5", "a numerator of 19 digits"},
           {"0.0000000001/9999999999in", "127/499999999950000000000",
            "a quotient whose denominator passes 2^64"},
           {"0.0000000001pm0.0000000003in", "76200000001/10000000000000000000",
            "a sum whose denominator passes 2^64"},
           {"0.0000000000000000007mm1/3in", "254000000000000000021/30000000000000000000",
            "the same, with a third"},
           {"9999999999999999999Tm0.1mm", "99999999999999999990000000000000001/10",
            "a numerator past 2^64 added over another denominator"},
       }) {
    EXPECT_EQ(ReadExactLengthText(row.text).mm.ToString(), row.value)
        << row.text << ": " << row.why;
  }
}

// Random texts read as they are and with every number given more than 19 decimals of zeros,
// which only the general form reads: the same value, the same sign, the same report.
TEST(ExactLengthText, The64BitReadingIsTheGeneralOne) {
  std::mt19937_64 random(34);
  const std::vector<std::string> units = {"mm",       "cm",       "m",        "km",
                                          "Tm",       "nm",       "pm",       "in",
                                          "ft",       "yd",       "mi",       "M",
                                          "\x81\xF0", "\x8E\xDA", "\x90\xA1", "\x96\xD1",
                                          "\x8A\xD4", "\x97\xA2", "\x81\x8D", "\x8C\x7E\x8E\xDA",
                                          "\x8C\x7E"};  // … ″ 鯨尺 鯨
  // Something stands between two numbers, which would otherwise be one.
  const std::vector<std::string> separators = {" ", "/", "-", "  "};
  const auto number = [&] {
    std::string digits = std::to_string(random() >> (random() % 64));
    if (random() % 4 == 0) {  // near 10^-14, where a numerator or denominator stops counting
      digits = "0." + std::string(random() % 19, '0') + digits;
    } else if (random() % 2 == 0) {
      const std::size_t point = random() % (digits.size() + 1);
      digits.insert(point, ".");
    }
    return digits;
  };
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> numbers;
    std::string text = random() % 8 == 0 ? "-" : "";
    const int pieces = 1 + static_cast<int>(random() % 5);
    for (int k = 0; k < pieces; ++k) {
      numbers.push_back(number());
      text += "\x01";  // where the number goes
      text += random() % 3 == 0 ? separators[random() % separators.size()]
                                : units[random() % units.size()];
    }
    if (random() % 4 == 0) {  // a trailing number, millimetres
      numbers.push_back(number());
      text += "\x01";
    }
    std::string plain, padded;
    std::size_t next = 0;
    for (const char c : text) {
      if (c != '\x01') {
        plain += c;
        padded += c;
        continue;
      }
      const std::string& n = numbers[next++];
      plain += n;
      padded += n + (n.find('.') == std::string::npos ? "." : "") + std::string(21, '0');
    }
    TReadingReport fast_report, general_report;
    const TExactLength fast = ReadExactLengthText(plain, &fast_report);
    const TExactLength general = ReadExactLengthText(padded, &general_report);
    EXPECT_EQ(fast.mm, general.mm) << test::PrintableName(plain);
    EXPECT_EQ(fast.negative, general.negative) << test::PrintableName(plain);
    // The same issues, at other places: the reading given up reports nothing of its own.
    EXPECT_EQ(fast_report.issue, general_report.issue) << test::PrintableName(plain);
    EXPECT_EQ(fast_report.count, general_report.count) << test::PrintableName(plain);
  }
}

// What a 鯨 cannot read is told: a unit without a 鯨尺 form, a 鯨 before no piece, a 鯨 that
// follows a number (no prefix then, and no unit). Each note is of the bytes it names.
TEST(ExactLengthText, SaysWhatTheKujiraPrefixCouldNotRead) {
  struct TNoted {
    const char* text;
    TReadingIssue issue;
    const char* piece;
    const char* mm;  // the value read all the same
  };
  for (const TNoted& row : {
           TNoted{"鯨2間", TReadingIssue::NoKujiraForm, "間", "40000/11"},
           TNoted{"4鯨尺1里", TReadingIssue::NoKujiraForm, "里", "129650000/33"},
           TNoted{"4尺 鯨", TReadingIssue::Skipped, "鯨", "40000/33"},
           TNoted{"鯨5cm", TReadingIssue::Skipped, "鯨", "50"},
           TNoted{"4鯨2尺", TReadingIssue::UnknownUnit, "鯨", "20132/33"},
           TNoted{"鯨鯨尺4尺", TReadingIssue::UnknownUnit, "鯨鯨尺", "40000/33"},
           TNoted{"1 鯨尺", TReadingIssue::SpacedUnit, " 鯨尺", "1"},
       }) {
    TReadingReport report;
    const std::string cp932 = Cp932(row.text);
    EXPECT_EQ(ReadExactLengthText(cp932, &report).mm.ToString(), row.mm) << row.text;
    EXPECT_EQ(report.issue, row.issue) << row.text;
    EXPECT_EQ(cp932.substr(report.begin, report.size), Cp932(row.piece)) << row.text;
  }
  for (const char* clean :
       {"鯨4尺2寸", "鯨尺4尺 2寸 ", "-鯨1分", "4鯨尺2寸5毛", "3鯨寸", "鯨0.5鯨尺"}) {
    TReadingReport report;
    ReadExactLengthText(Cp932(clean), &report);
    EXPECT_TRUE(report.clean()) << clean;
  }
}

TEST(ExactNumber, APlainNumberRoundedAsTheSingleUnitsRoundIt) {
  std::string out;
  AppendExactNumber(out, TExact::Fraction(1, 3), 4, rmHalfUp);
  EXPECT_EQ(out, "0.3333");
  out.clear();
  AppendExactNumber(out, TExact::PowerOfTen(15), 0, rmTruncate);
  EXPECT_EQ(out, "1E15");
  out.clear();
  AppendExactNumber(out, TExact::Fraction(9, 1), 2, rmRoundUp, ",");
  EXPECT_EQ(out, "9,00");
}

TEST(ExactTargetUnit, SizesComeFromTheSuffixTable) {
  EXPECT_EQ(ExactTargetUnitMm(TargetIndex("in")).ToString(), "127/5");
  EXPECT_EQ(ExactTargetUnitMm(TargetIndex("ft-in-1/16")).ToString(), "127/5");
  EXPECT_EQ(ExactTargetUnitMm(TargetIndex("shaku-mo")).ToString(), "1/33");
  EXPECT_EQ(ExactTargetUnitMm(TargetIndex("ri-shaku")).ToString(), "10000/33");
  EXPECT_EQ(ExactTargetUnitMm(TargetIndex("nmi")).ToString(), "1852000");
  EXPECT_EQ(ExactTargetUnitMm(TargetIndex("angstrom")).ToString(), "1/10000000");
  EXPECT_EQ(ExactTargetUnitMm(TargetIndex("kujira-sun")).ToString(), "1250/33");
  EXPECT_EQ(ExactTargetUnitMm(TargetIndex("kujira-shaku-rin")).ToString(), "25/66");
}

// The 鯨 targets come after the list's 44, which stay as they are, and from-mm writes them from
// the exact number it reads.
TEST(EveryTargetUnit, TheListThenTheKujiraTargets) {
  for (int i = 0; i < kTargetCount; ++i) {
    EXPECT_EQ(EveryTargetUnit()[static_cast<std::size_t>(i)].label,
              TargetUnits()[static_cast<std::size_t>(i)].label);
  }
  EXPECT_EQ(TargetIndex("kujira-shaku"), 44);
  EXPECT_EQ(TargetIndex("kujira-shaku-rin"), 46);
  const TConversion from_mm(TDirection::FromMm, TargetIndex("kujira-sun"), 2, rmTruncate);
  EXPECT_EQ(Convert(from_mm, "303.030303030303030303"), Cp932("7.99鯨寸"));
  EXPECT_EQ(Convert(from_mm, "1,250 mm"), Cp932("33.00鯨寸"));
  EXPECT_EQ(Convert(from_mm, "1.2.3"), Cp932("0.00鯨寸"));
  // A million digits: from the bounds, in one pass; and beyond the doubles, an overflow.
  EXPECT_EQ(Convert(from_mm, "1" + std::string(200, '0') + "." + std::string(1000000, '3')),
            Cp932("2.64E198鯨寸"));
  EXPECT_THROW(Convert(from_mm, "1" + std::string(1000000, '0')), FloatOverflow);
}

}  // namespace
}  // namespace kedrow
