// SPDX-License-Identifier: GPL-3.0-or-later
// The compound notations (targets 20-30 and 40-43), through ConvertFromMm as the
// window calls it, and the parts of FormatCompound, FormatFeetInchDecimal and
// FormatFeetInchFraction that the target list cannot reach.
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert_from_mm.h"
#include "core/feet_inch.h"
#include "core/float_store.h"
#include "core/unit_chain.h"
#include "tests/core/table_rows.h"

namespace kedrow {
namespace {

using test::Cp932;
using test::kEveryRule;
using test::TargetIndex;

// Pieces of the expected texts, in UTF-8. Step suffixes end in one ASCII space; the last
// parts "″" and "毛" have none.
constexpr std::string_view kFeet = "′-";
constexpr std::string_view kInch = "″";
constexpr std::string_view kRi = "里 ";
constexpr std::string_view kCho = "町 ";
constexpr std::string_view kKen = "間 ";
constexpr std::string_view kJo = "丈 ";
constexpr std::string_view kShaku = "尺 ";
constexpr std::string_view kSun = "寸 ";
constexpr std::string_view kBu = "分 ";
constexpr std::string_view kRin = "厘 ";
constexpr std::string_view kMo = "毛";

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

// kEveryDigits: the row holds for every number of decimals (a list with nothing selected is
// its first entry by the time a request is made); kEveryRule likewise for every rule.
constexpr int kEveryDigits = -2;

struct Row {
  const char* mm;
  int d;
  int rule;
  const char* target;  // alias
  std::string text;    // UTF-8
};

// Runs every row through ConvertFromMm, expanding kEveryDigits over all decimals or rules.
void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    const int d_first = row.d == kEveryDigits ? 0 : row.d;
    const int d_last = row.d == kEveryDigits ? 9 : row.d;
    const int rule_first = row.rule == kEveryRule ? -1 : row.rule;
    const int rule_last = row.rule == kEveryRule ? 2 : row.rule;
    const int target = TargetIndex(row.target);
    const std::string text = Cp932(row.text);
    for (int d = d_first; d <= d_last; ++d) {
      for (int rule = rule_first; rule <= rule_last; ++rule) {
        EXPECT_EQ(ConvertFromMm(row.mm, target, d, static_cast<TRoundMode>(rule)), text)
            << "mm " << row.mm << ", target " << row.target << ", d " << d << ", rule " << rule;
      }
    }
  }
}

TEST(YardPoundAndFeetInch, EdgeCases) {
  CheckRows({
      {"1000", 2, rmHalfUp, "yd-lb", "1yd 3.37in"},
      {"1000", 2, rmHalfUp, "ft-in", Cat({"3", kFeet, "3.37", kInch})},
      {"1000", kEveryDigits, kEveryRule, "ft-in-1/1", Cat({"3", kFeet, "3", kInch})},
      {"1000", kEveryDigits, kEveryRule, "ft-in-1/2", Cat({"3", kFeet, "3 1/2", kInch})},
      {"1000", kEveryDigits, kEveryRule, "ft-in-1/4", Cat({"3", kFeet, "3 1/4", kInch})},
      // 6/16, 12/32 and 24/64 reduced.
      {"1000", kEveryDigits, kEveryRule, "ft-in-1/8", Cat({"3", kFeet, "3 3/8", kInch})},
      {"1000", kEveryDigits, kEveryRule, "ft-in-1/16", Cat({"3", kFeet, "3 3/8", kInch})},
      {"1000", kEveryDigits, kEveryRule, "ft-in-1/32", Cat({"3", kFeet, "3 3/8", kInch})},
      {"1000", kEveryDigits, kEveryRule, "ft-in-1/64", Cat({"3", kFeet, "3 3/8", kInch})},
      {"1000", kEveryDigits, kEveryRule, "ft-in-1/128", Cat({"3", kFeet, "3 47/128", kInch})},
      {"1000", kEveryDigits, kEveryRule, "ft-in-1/256", Cat({"3", kFeet, "3 95/256", kInch})},
      {"1000", 0, rmRoundUp, "yd-lb", "1yd 4in"},
      {"1000", 0, rmRoundUp, "ft-in", Cat({"3", kFeet, "4", kInch})},
      // Zero: nothing to write in the chain; the feet-inch notations write both parts.
      {"0", 2, kEveryRule, "yd-lb", ""},
      {"0", 2, kEveryRule, "ft-in", Cat({"0", kFeet, "0.00", kInch})},
      {"0", kEveryDigits, kEveryRule, "ft-in-1/1", Cat({"0", kFeet, "0", kInch})},
      {"0", kEveryDigits, kEveryRule, "ft-in-1/2", Cat({"0", kFeet, "0", kInch})},
      {"0", kEveryDigits, kEveryRule, "ft-in-1/4", Cat({"0", kFeet, "0", kInch})},
      {"0", kEveryDigits, kEveryRule, "ft-in-1/8", Cat({"0", kFeet, "0", kInch})},
      {"0", kEveryDigits, kEveryRule, "ft-in-1/16", Cat({"0", kFeet, "0", kInch})},
      {"0", kEveryDigits, kEveryRule, "ft-in-1/32", Cat({"0", kFeet, "0", kInch})},
      {"0", kEveryDigits, kEveryRule, "ft-in-1/64", Cat({"0", kFeet, "0", kInch})},
      {"0", kEveryDigits, kEveryRule, "ft-in-1/128", Cat({"0", kFeet, "0", kInch})},
      {"0", kEveryDigits, kEveryRule, "ft-in-1/256", Cat({"0", kFeet, "0", kInch})},
      // A zero remainder leaves the text ending in the space of the last step.
      {"1609344", 2, rmHalfUp, "yd-lb", "1mi "},
      {"1609344", 2, rmHalfUp, "ft-in", Cat({"5280", kFeet, "0.00", kInch})},
      // Zero counts are left out between written steps (no furlong, no foot).
      {"5000000", 2, rmHalfUp, "yd-lb", "3mi 8ch 2rd 1yd 2.39in"},
      {"2000000", 1, rmHalfUp, "yd-lb", "1mi 1fur 9ch 1rd 3yd 2ft 2.2in"},
      // 11.81 in: the chain rounds the total up to a foot before the split; the
      // decimal feet-inch takes 0 feet first and rounds the remainder up to 12.
      {"300", 0, rmRoundUp, "yd-lb", "1ft "},
      {"300", 0, rmRoundUp, "ft-in", Cat({"0", kFeet, "12", kInch})},
      {"300", kEveryDigits, kEveryRule, "ft-in-1/1", Cat({"1", kFeet, "0", kInch})},
      {"300", kEveryDigits, kEveryRule, "ft-in-1/4", Cat({"0", kFeet, "11 3/4", kInch})},
      {"300", kEveryDigits, kEveryRule, "ft-in-1/16", Cat({"0", kFeet, "11 13/16", kInch})},
      {"304.79", 2, rmHalfUp, "ft-in", Cat({"0", kFeet, "12.00", kInch})},
      // Nine feet are 107.99999999999999 in after the multiplication.
      {"2743.2", 2, rmHalfUp, "yd-lb", "3yd "},
      {"2743.2", 2, rmTruncate, "yd-lb", "2yd 2ft 11.99in"},
      {"2743.2", 2, rmHalfUp, "ft-in", Cat({"8", kFeet, "12.00", kInch})},
      {"2743.2", 2, rmTruncate, "ft-in", Cat({"8", kFeet, "11.99", kInch})},
      {"2743.2", kEveryDigits, kEveryRule, "ft-in-1/1", Cat({"9", kFeet, "0", kInch})},
      {"1234.5", kEveryDigits, kEveryRule, "ft-in-1/2", Cat({"4", kFeet, "0 1/2", kInch})},
      {"1234.5", kEveryDigits, kEveryRule, "ft-in-1/16",
       Cat({"4", kFeet, "0 5/8", kInch})},  // 10/16 reduced
      {"1234.5", kEveryDigits, kEveryRule, "ft-in-1/32", Cat({"4", kFeet, "0 19/32", kInch})},
      {"1234.5", kEveryDigits, kEveryRule, "ft-in-1/256",
       Cat({"4", kFeet, "0 77/128", kInch})},  // 154/256 reduced
      {"10", kEveryDigits, kEveryRule, "ft-in-1/8", Cat({"0", kFeet, "0 3/8", kInch})},
      {"1", kEveryDigits, kEveryRule, "ft-in-1/8", Cat({"0", kFeet, "0", kInch})},
      {"1", kEveryDigits, kEveryRule, "ft-in-1/16", Cat({"0", kFeet, "0 1/16", kInch})},
      // 12.7 mm is 0.49999999999999994 in: the half added in extended stays below 1.
      {"12.7", kEveryDigits, kEveryRule, "ft-in-1/1", Cat({"0", kFeet, "0", kInch})},
      {"12.7", kEveryDigits, kEveryRule, "ft-in-1/2", Cat({"0", kFeet, "0 1/2", kInch})},
      // 25.4 mm is 0.9999999999999999 in.
      {"25.4", 0, rmTruncate, "yd-lb", ""},
      {"25.4", 2, rmTruncate, "yd-lb", "0.99in"},
      {"25.4", 2, rmHalfUp, "yd-lb", "1.00in"},
      {"25.4", kEveryDigits, kEveryRule, "ft-in-1/1", Cat({"0", kFeet, "1", kInch})},
  });
}

TEST(JapaneseCompound, EdgeCases) {
  CheckRows({
      // No sun.
      {"1234.5", 2, rmHalfUp, "shaku-mo", Cat({"4", kShaku, "7", kBu, "3", kRin, "8.50", kMo})},
      {"1234.5", 2, rmHalfUp, "jo-mo", Cat({"4", kShaku, "7", kBu, "3", kRin, "8.50", kMo})},
      {"1234.5", 2, rmHalfUp, "ri-shaku", Cat({"4.07", kShaku})},
      {"1234.5", 2, rmHalfUp, "ri-mo", Cat({"4", kShaku, "7", kBu, "3", kRin, "8.50", kMo})},
      // The mō remainder 0.00 is left out; the text ends in the space of "寸 ".
      {"1000", 2, rmHalfUp, "shaku-mo", Cat({"3", kShaku, "3", kSun})},
      {"1000", 2, rmHalfUp, "jo-mo", Cat({"3", kShaku, "3", kSun})},
      {"1000", 2, rmHalfUp, "ri-mo", Cat({"3", kShaku, "3", kSun})},
      // 1000 mm is 3.2999999999999998 shaku: ShakuPerMm lies below 0.0033.
      {"1000", 2, rmHalfUp, "ri-shaku", Cat({"3.30", kShaku})},
      {"1000", 0, rmRoundUp, "ri-shaku", Cat({"4", kShaku})},
      {"1000", 9, rmTruncate, "ri-shaku", Cat({"3.299999999", kShaku})},
      {"0", kEveryDigits, kEveryRule, "shaku-mo", ""},
      {"0", kEveryDigits, kEveryRule, "jo-mo", ""},
      {"0", kEveryDigits, kEveryRule, "ri-shaku", ""},
      {"0", kEveryDigits, kEveryRule, "ri-mo", ""},
      {"1", 2, rmHalfUp, "shaku-mo", Cat({"3", kRin, "3.00", kMo})},
      {"1", 2, rmHalfUp, "ri-shaku", ""},
      // 9999.9999 mō rounds to exactly one shaku before the split.
      {"303.0303", 2, rmHalfUp, "shaku-mo", Cat({"1", kShaku})},
      {"1609344", 2, rmHalfUp, "shaku-mo",
       Cat({"5310", kShaku, "8", kSun, "3", kBu, "5", kRin, "2.00", kMo})},
      // No shaku.
      {"1609344", 2, rmHalfUp, "jo-mo",
       Cat({"531", kJo, "8", kSun, "3", kBu, "5", kRin, "2.00", kMo})},
      {"1609344", 2, rmHalfUp, "ri-shaku", Cat({"14", kCho, "45", kKen, "0.84", kShaku})},
      // No ri, no shaku.
      {"1609344", 2, rmHalfUp, "ri-mo",
       Cat({"14", kCho, "45", kKen, "8", kSun, "3", kBu, "5", kRin, "2.00", kMo})},
      {"5000000", 2, rmHalfUp, "shaku-mo", Cat({"16500", kShaku})},
      {"5000000", 2, rmHalfUp, "jo-mo", Cat({"1650", kJo})},
      {"5000000", 2, rmHalfUp, "ri-shaku", Cat({"1", kRi, "9", kCho, "50", kKen})},
      {"5000000", 2, rmHalfUp, "ri-mo", Cat({"1", kRi, "9", kCho, "50", kKen})},
      {"3927272.73", 2, rmHalfUp, "ri-shaku", Cat({"1", kRi})},
      {"3927272.73", 2, rmHalfUp, "ri-mo", Cat({"1", kRi, "0.09", kMo})},
      {"3000", 2, rmHalfUp, "ri-shaku", Cat({"1", kKen, "3.90", kShaku})},
      {"3000", 2, rmHalfUp, "ri-mo", Cat({"1", kKen, "3", kShaku, "9", kSun})},
      // One of every unit.
      {"4038518.5151515", 2, rmHalfUp, "ri-mo",
       Cat({"1", kRi, "1", kCho, "1", kKen, "1", kShaku, "1", kSun, "1", kBu, "1", kRin, "1.00",
            kMo})},
      {"4038518.5151515", 2, rmHalfUp, "jo-mo",
       Cat({"1332", kJo, "7", kShaku, "1", kSun, "1", kBu, "1", kRin, "1.00", kMo})},
      {"4038518.5151515", 2, rmHalfUp, "ri-shaku",
       Cat({"1", kRi, "1", kCho, "1", kKen, "1.11", kShaku})},
      {"4038518.5151515", 0, rmTruncate, "ri-mo",
       Cat({"1", kRi, "1", kCho, "1", kKen, "1", kShaku, "1", kSun, "1", kBu, "1", kRin})},
  });
}

// Above about 8.86E16 in (2.7E18 mm) the feet no longer fit a double's 53 bits, and
// above 2^53 miles or ri neither do the counts. They stay extended in the
// subtraction; rounding them to a double first would leave a remainder off by a
// whole unit (16.00 in or -8 in here instead of 4) or upset every later step.
TEST(CompoundLargeValues, FeetAndCountsStayExtendedInTheSubtraction) {
  CheckRows({
      // x = 118110236220472432 in, f = 9842519685039369 (odd, above 2^53), x - 12 f = 4.
      {"3000000000000000000", 2, rmHalfUp, "ft-in",
       Cat({"9.84251968503937E15", kFeet, "4.00", kInch})},
      {"3000000000000000000", kEveryDigits, kEveryRule, "ft-in-1/4",
       Cat({"9.84251968503937E15", kFeet, "4", kInch})},
      // 1968503937007873949696 in is 31068559611866697 mi and 27776 in.
      {"50000000000000000000000", 2, rmHalfUp, "yd-lb",
       "3.10685596118667E16mi 3fur 5ch 1yd 1ft 8.00in"},
      {"50000000000000000000000", 2, rmHalfUp, "ri-mo",
       Cat({"1.27314814814815E16", kRi, "2", kCho, "11", kKen, "4", kSun, "3", kBu, "2", kRin})},
  });
}

// 33 × m leaves the double range above DBL_MAX / 33 (about 5.4E306 mm): the chains in mō
// fail as the single units do; the ri-to-shaku chain and the inch notations multiply
// by factors below 1 and still write a text.
TEST(JapaneseCompound, MoChainsOverflowAboveDblMaxOver33) {
  const std::string big = "6" + std::string(306, '0');  // 6E306
  for (const char* target : {"shaku-mo", "jo-mo", "ri-mo"}) {
    EXPECT_THROW(ConvertFromMm(big, TargetIndex(target), 2, rmHalfUp), FloatOverflow) << target;
  }
  for (int target = 20; target <= 30; ++target) {
    EXPECT_NO_THROW(ConvertFromMm(big, target, 9, rmRoundUp)) << "target " << target;
  }
  EXPECT_NE(ConvertFromMm(big, TargetIndex("ri-shaku"), 9, rmRoundUp), "");
  // Just below the limit the product still fits.
  EXPECT_NE(ConvertFromMm("5" + std::string(306, '0'), TargetIndex("ri-mo"), 0, rmTruncate), "");
}

// The window passes the regional separator; it reaches every number written,
// and a zero remainder is still recognised with a separator other than '.'.
TEST(CompoundSeparator, ReachesEveryNumberAndTheZeroTest) {
  EXPECT_EQ(FormatCompound(1000, 2, rmHalfUp, kYardPoundChain, ","), "1yd 3,37in");
  EXPECT_EQ(FormatCompound(1609344, 2, rmHalfUp, kYardPoundChain, ","), "1mi ");
  EXPECT_EQ(FormatCompound(1000, 2, rmHalfUp, kShakuMoChain, "\x81\x43"),  // full-width comma
            Cp932(Cat({"3", kShaku, "3", kSun})));
  EXPECT_EQ(FormatFeetInchDecimal(1000, 2, rmHalfUp, ","), Cp932(Cat({"3", kFeet, "3,37", kInch})));
  // A count beyond 15 digits is written in scientific form, separator included.
  EXPECT_EQ(FormatFeetInchFraction(3e18, 4, ","),
            Cp932(Cat({"9,84251968503937E15", kFeet, "4", kInch})));
}

TEST(FeetInchFraction, RejectsDenominatorsOutsideTheList) {
  for (int D : {0, -4, 3, 12, 512}) {
    EXPECT_THROW(FormatFeetInchFraction(1000, D), std::invalid_argument) << "D " << D;
  }
}

}  // namespace
}  // namespace kedrow
