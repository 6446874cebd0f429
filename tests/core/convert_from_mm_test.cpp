// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/convert_from_mm.h"

#include <gtest/gtest.h>

#include <string>

#include "core/float_store.h"
#include "core/rounding.h"
#include "core/target_units.h"
#include "tests/core/table_rows.h"
#include "tests/printable.h"

namespace kedrow {
namespace {

using test::Cp932;
using test::kEveryRule;
using test::TargetIndex;

// One conversion and its expected text. The strings stay in UTF-8 so that the table reads
// naturally; the test body converts mm and text, and why appears only in its failure message.
struct ConvertCase {
  const char* mm;      // UTF-8 here, CP932 when converted
  const char* target;  // alias
  int d;
  int rule;          // kEveryRule: every rule gives the text
  const char* text;  // UTF-8
  const char* why;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ConvertCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ConvertCase& c, std::ostream* os) {
  *os << test::PrintableName(c.mm) << " to " << c.target << " d" << c.d << " "
      << test::RuleName(c.rule);
}

class ConvertFromMmTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertFromMmTest, SingleUnits) {
  const ConvertCase& c = GetParam();
  // kEveryRule stands for a loop over the rules and is not passed on as one. Counting from
  // rmTruncate to rmHalfUp relies on these being the lowest and highest rule values.
  const int first = c.rule == kEveryRule ? rmTruncate : c.rule;
  const int last = c.rule == kEveryRule ? rmHalfUp : c.rule;
  for (int rule = first; rule <= last; ++rule) {
    // ConvertFromMm takes and returns CP932, so both the input and the expected text are converted
    // before they meet it.
    EXPECT_EQ(ConvertFromMm(Cp932(c.mm), TargetIndex(c.target), c.d, static_cast<TRoundMode>(rule)),
              Cp932(c.text))
        << "‹" << c.mm << "› target " << c.target << " d=" << c.d << " rule " << rule << ": "
        << c.why;
  }
}

// Many rows turn on the double behind the decimal text. 2.675 is stored slightly below the tie and
// gives 2.67, while 0.125 is exact and rounds up to 0.13. Numbers carry 15 significant digits:
// 12345678.123456789 keeps seven decimals, and zeros fill the other two. An integer part of 16
// digits switches to the scientific form, as 1E15 shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertFromMmTest,
    ::testing::Values(
        ConvertCase{"", "cm", 2, kEveryRule, "0.00cm", "no number is 0"},
        ConvertCase{"15", "cm", 2, kEveryRule, "1.50cm", ""},
        ConvertCase{"1.5", "cm", 1, rmHalfUp, "0.2cm", "0.15000000000000002 rounds up"},
        ConvertCase{"-5", "mm", 2, kEveryRule, "5.00mm", "the sign is dropped"},
        ConvertCase{"1e3", "mm", 0, kEveryRule, "13mm", "the letter is dropped, not an exponent"},
        ConvertCase{"1.2.3", "mm", 0, kEveryRule, "0mm", "two full stops"},
        ConvertCase{"１２", "mm", 0, kEveryRule, "0mm", "full-width digits are dropped"},
        ConvertCase{"25.4", "in", 0, rmTruncate, "0in", "25.4 * the factor is just below 1"},
        ConvertCase{"25.4", "in", 0, rmRoundUp, "1in", ""},
        ConvertCase{"25.4", "in", 0, rmHalfUp, "1in", ""},
        ConvertCase{"25.4", "in", 2, rmTruncate, "0.99in", ""},
        ConvertCase{"304.8", "ft", 3, kEveryRule, "1.000ft", ""},
        ConvertCase{"1,234.5", "m", 3, rmTruncate, "1.234m", ""},
        ConvertCase{"1,234.5", "m", 3, rmHalfUp, "1.234m", "the product is just below 1.2345"},
        ConvertCase{"1,234.5", "m", 3, rmRoundUp, "1.235m", ""},
        ConvertCase{"2.675", "mm", 2, rmHalfUp, "2.67mm", ""},
        ConvertCase{"0.125", "mm", 2, rmHalfUp, "0.13mm", ""},
        ConvertCase{"1.005", "mm", 2, rmHalfUp, "1.00mm", ""},
        ConvertCase{"1", "Tm", 9, kEveryRule, "0.000000000Tm", ""},
        ConvertCase{"1", "pm", 0, kEveryRule, "1000000000pm", ""},
        ConvertCase{"1", "angstrom", 0, kEveryRule, "10000000Å", "the angstrom sign"},
        ConvertCase{"1", "um", 0, kEveryRule, "1000μm", "Greek mu"},
        ConvertCase{"1852000", "nmi", 2, kEveryRule, "1.00Ｍ", "full-width M"},
        ConvertCase{"1000", "shaku", 4, rmHalfUp, "3.3000尺", ""},
        ConvertCase{"12345678.123456789", "mm", 9, rmTruncate, "12345678.123456800mm", ""},
        ConvertCase{"123456789012.345", "mm", 9, kEveryRule, "123456789012.345000000mm", ""},
        ConvertCase{"999999999999999", "mm", 0, rmTruncate, "999999999999999mm", ""},
        ConvertCase{"1000000000000000", "mm", 0, rmTruncate, "1E15mm", ""},
        ConvertCase{"9999999999999999", "mm", 0, rmTruncate, "1E16mm",
                    "the nearest double is 1E16"}));

// Both sides of the valid range are tried: -1 just below the first index and kTargetCount just
// past the last.
TEST(ConvertFromMm, NoTargetGivesTheEmptyText) {
  EXPECT_EQ(ConvertFromMm("1.0", -1, 2, rmTruncate), "");
  EXPECT_EQ(ConvertFromMm("1.0", kTargetCount, 2, rmTruncate), "");
}

TEST(ConvertFromMm, OverflowAbandonsTheConversion) {
  // A 1 followed by 309 zeros is 1E309, above the largest double of about 1.8E308, so the number
  // fails even though target 0 is asked for.
  const std::string digits310 = "1" + std::string(309, '0');
  EXPECT_THROW(ConvertFromMm(digits310, 0, 0, rmTruncate), FloatOverflow);
  // In range as millimetres, beyond it in picometres.
  EXPECT_THROW(ConvertFromMm("2" + std::string(299, '0'), 10, 0, rmTruncate), FloatOverflow);
  // One picometre is 1E-9 mm, so 1E299 mm becomes 1E308 and still fits, whereas 2E299 mm would
  // become 2E308.
  EXPECT_EQ(ConvertFromMm("1" + std::string(299, '0'), 10, 0, rmTruncate), "1E308pm");
}

// Every target label starts with the full-width space and has a distinct ASCII alias.
TEST(TargetUnits, LabelsAndAliases) {
  for (std::size_t i = 0; i < TargetUnits().size(); ++i) {
    const TTargetUnit& u = TargetUnits()[i];
    // The bytes 81 40 are the full-width space in CP932.
    EXPECT_EQ(u.label.substr(0, 2), "\x81\x40") << i;
    // Comparing with earlier rows only covers each pair once. The tests pick targets by alias, so
    // a duplicate would make that choice ambiguous.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(u.alias, TargetUnits()[j].alias) << i << " " << j;
  }
}

// The converter splits a compound row along the chain the row names: exactly the yard-pound
// and Japanese rows name one.
TEST(TargetUnits, CompoundRowsNameTheirChain) {
  for (const TTargetUnit& u : TargetUnits()) {
    const bool split = u.kind == TTargetKind::YardPound || u.kind == TTargetKind::Japanese;
    // Comparing the two booleans checks both directions: a split row without a chain fails, and so
    // does any other row that has one.
    EXPECT_EQ(u.chain != nullptr, split) << u.alias;
  }
}

}  // namespace
}  // namespace kedrow
