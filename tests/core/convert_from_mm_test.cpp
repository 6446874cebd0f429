#include "core/convert_from_mm.h"

#include <gtest/gtest.h>

#include <string>

#include "core/float_store.h"
#include "core/rounding.h"
#include "core/target_units.h"

namespace kedrow {
namespace {

struct ConvertCase {
  const char* mm;
  int target;
  int d;
  int rule;  // -2: every rule gives the text
  const char* text;
  const char* why;
};

constexpr int kAnyRule = -2;

class ConvertFromMmTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertFromMmTest, SingleUnits) {
  const ConvertCase& c = GetParam();
  for (int rule = 0; rule < 3; ++rule) {
    if (c.rule != kAnyRule && rule != c.rule) continue;
    EXPECT_EQ(ConvertFromMm(c.mm, c.target, c.d, static_cast<TRoundMode>(rule)), c.text)
        << "‹" << c.mm << "› target " << c.target << " d=" << c.d << " rule " << rule << ": "
        << c.why;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertFromMmTest,
    ::testing::Values(
        ConvertCase{"", 1, 2, kAnyRule, "0.00cm", "no number is 0"},
        ConvertCase{"15", 1, 2, kAnyRule, "1.50cm", ""},
        ConvertCase{"1.5", 1, 1, rmHalfUp, "0.2cm", "0.15000000000000002 rounds up"},
        ConvertCase{"-5", 0, 2, kAnyRule, "5.00mm", "the sign is dropped"},
        ConvertCase{"1e3", 0, 0, kAnyRule, "13mm", "the letter is dropped, not an exponent"},
        ConvertCase{"1.2.3", 0, 0, kAnyRule, "0mm", "two full stops"},
        ConvertCase{"\x82\x50\x82\x51", 0, 0, kAnyRule, "0mm", "full-width digits are dropped"},
        ConvertCase{"25.4", 13, 0, rmTruncate, "0in", "25.4 * the factor is just below 1"},
        ConvertCase{"25.4", 13, 0, rmRoundUp, "1in", ""},
        ConvertCase{"25.4", 13, 0, rmHalfUp, "1in", ""},
        ConvertCase{"25.4", 13, 2, rmTruncate, "0.99in", ""},
        ConvertCase{"304.8", 14, 3, kAnyRule, "1.000ft", ""},
        ConvertCase{"1,234.5", 3, 3, rmTruncate, "1.234m", ""},
        ConvertCase{"1,234.5", 3, 3, rmHalfUp, "1.234m", "the product is just below 1.2345"},
        ConvertCase{"1,234.5", 3, 3, rmRoundUp, "1.235m", ""},
        ConvertCase{"2.675", 0, 2, rmHalfUp, "2.67mm", ""},
        ConvertCase{"0.125", 0, 2, rmHalfUp, "0.13mm", ""},
        ConvertCase{"1.005", 0, 2, rmHalfUp, "1.00mm", ""},
        ConvertCase{"1", 7, 9, kAnyRule, "0.000000000Tm", ""},
        ConvertCase{"1", 10, 0, kAnyRule, "1000000000pm", ""},
        ConvertCase{"1", 11, 0, kAnyRule, "10000000\x81\xf0", "the angstrom sign"},
        ConvertCase{"1", 8, 0, kAnyRule, "1000\x83\xcam", "Greek mu"},
        ConvertCase{"1852000", 12, 2, kAnyRule, "1.00\x82\x6c", "full-width M"},
        ConvertCase{"1000", 31, 4, rmHalfUp, "3.3000\x8e\xda", ""},
        ConvertCase{"12345678.123456789", 0, 9, rmTruncate, "12345678.123456800mm", ""},
        ConvertCase{"123456789012.345", 0, 9, kAnyRule, "123456789012.345000000mm", ""},
        ConvertCase{"999999999999999", 0, 0, rmTruncate, "999999999999999mm", ""},
        ConvertCase{"1000000000000000", 0, 0, rmTruncate, "1E15mm", ""},
        ConvertCase{"9999999999999999", 0, 0, rmTruncate, "1E16mm", "the nearest double is 1E16"},
        ConvertCase{"1000", 0, -1, -1, "1000mm", "no selection counts as 0 and truncate"}));

TEST(ConvertFromMm, NoTargetGivesTheEmptyText) {
  EXPECT_EQ(ConvertFromMm("1.0", -1, 2, rmTruncate), "");
  EXPECT_EQ(ConvertFromMm("1.0", kTargetCount, 2, rmTruncate), "");
}

TEST(ConvertFromMm, OverflowAbandonsTheConversion) {
  const std::string digits310 = "1" + std::string(309, '0');
  EXPECT_THROW(ConvertFromMm(digits310, 0, 0, rmTruncate), FloatOverflow);
  // In range as millimetres, beyond it in picometres.
  EXPECT_THROW(ConvertFromMm("2" + std::string(299, '0'), 10, 0, rmTruncate), FloatOverflow);
  EXPECT_EQ(ConvertFromMm("1" + std::string(299, '0'), 10, 0, rmTruncate), "1E308pm");
}

// Every target label starts with the full-width space and has a distinct ASCII alias.
TEST(TargetUnits, LabelsAndAliases) {
  for (std::size_t i = 0; i < TargetUnits().size(); ++i) {
    const TTargetUnit& u = TargetUnits()[i];
    EXPECT_EQ(u.label.substr(0, 2), "\x81\x40") << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(u.alias, TargetUnits()[j].alias) << i << " " << j;
  }
}

}  // namespace
}  // namespace kedrow
