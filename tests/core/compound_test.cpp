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

namespace kedrow {
namespace {

// CP932 pieces of the expected texts. Step suffixes end in one ASCII space; the last
// parts "″" and "毛" have none.
constexpr std::string_view kFeet = "\x81\x8C-";   // ′-
constexpr std::string_view kInch = "\x81\x8D";    // ″
constexpr std::string_view kRi = "\x97\xA2 ";     // 里
constexpr std::string_view kCho = "\x92\xAC ";    // 町
constexpr std::string_view kKen = "\x8A\xD4 ";    // 間
constexpr std::string_view kJo = "\x8F\xE4 ";     // 丈
constexpr std::string_view kShaku = "\x8E\xDA ";  // 尺
constexpr std::string_view kSun = "\x90\xA1 ";    // 寸
constexpr std::string_view kBu = "\x95\xAA ";     // 分
constexpr std::string_view kRin = "\x97\xD0 ";    // 厘
constexpr std::string_view kMo = "\x96\xD1";      // 毛

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

// kAny: the row holds for every value of the list, -1 (no selection) included.
constexpr int kAny = -2;

struct Row {
  const char* mm;
  int d;
  int rule;
  int target;
  std::string text;
};

// Runs every row through ConvertFromMm, expanding kAny over all decimals or rules.
void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    const int d_first = row.d == kAny ? -1 : row.d;
    const int d_last = row.d == kAny ? 9 : row.d;
    const int rule_first = row.rule == kAny ? -1 : row.rule;
    const int rule_last = row.rule == kAny ? 2 : row.rule;
    for (int d = d_first; d <= d_last; ++d) {
      for (int rule = rule_first; rule <= rule_last; ++rule) {
        EXPECT_EQ(ConvertFromMm(row.mm, row.target, d, static_cast<TRoundMode>(rule)), row.text)
            << "mm " << row.mm << ", target " << row.target << ", d " << d << ", rule " << rule;
      }
    }
  }
}

TEST(YardPoundAndFeetInch, EdgeCases) {
  CheckRows({
      {"1000", 2, rmHalfUp, 20, "1yd 3.37in"},
      {"1000", 2, rmHalfUp, 21, Cat({"3", kFeet, "3.37", kInch})},
      {"1000", kAny, kAny, 22, Cat({"3", kFeet, "3", kInch})},
      {"1000", kAny, kAny, 23, Cat({"3", kFeet, "3 1/2", kInch})},
      {"1000", kAny, kAny, 24, Cat({"3", kFeet, "3 1/4", kInch})},
      // 6/16, 12/32 and 24/64 reduced.
      {"1000", kAny, kAny, 25, Cat({"3", kFeet, "3 3/8", kInch})},
      {"1000", kAny, kAny, 26, Cat({"3", kFeet, "3 3/8", kInch})},
      {"1000", kAny, kAny, 27, Cat({"3", kFeet, "3 3/8", kInch})},
      {"1000", kAny, kAny, 28, Cat({"3", kFeet, "3 3/8", kInch})},
      {"1000", kAny, kAny, 29, Cat({"3", kFeet, "3 47/128", kInch})},
      {"1000", kAny, kAny, 30, Cat({"3", kFeet, "3 95/256", kInch})},
      {"1000", 0, rmRoundUp, 20, "1yd 4in"},
      {"1000", 0, rmRoundUp, 21, Cat({"3", kFeet, "4", kInch})},
      // Zero: nothing to write in the chain; the feet-inch notations write both parts.
      {"0", 2, kAny, 20, ""},
      {"0", 2, kAny, 21, Cat({"0", kFeet, "0.00", kInch})},
      {"0", kAny, kAny, 22, Cat({"0", kFeet, "0", kInch})},
      {"0", kAny, kAny, 23, Cat({"0", kFeet, "0", kInch})},
      {"0", kAny, kAny, 24, Cat({"0", kFeet, "0", kInch})},
      {"0", kAny, kAny, 25, Cat({"0", kFeet, "0", kInch})},
      {"0", kAny, kAny, 26, Cat({"0", kFeet, "0", kInch})},
      {"0", kAny, kAny, 27, Cat({"0", kFeet, "0", kInch})},
      {"0", kAny, kAny, 28, Cat({"0", kFeet, "0", kInch})},
      {"0", kAny, kAny, 29, Cat({"0", kFeet, "0", kInch})},
      {"0", kAny, kAny, 30, Cat({"0", kFeet, "0", kInch})},
      // A zero remainder leaves the text ending in the space of the last step.
      {"1609344", 2, rmHalfUp, 20, "1mi "},
      {"1609344", 2, rmHalfUp, 21, Cat({"5280", kFeet, "0.00", kInch})},
      // Zero counts are left out between written steps (no furlong, no foot).
      {"5000000", 2, rmHalfUp, 20, "3mi 8ch 2rd 1yd 2.39in"},
      {"2000000", 1, rmHalfUp, 20, "1mi 1fur 9ch 1rd 3yd 2ft 2.2in"},
      // 11.81 in: the chain rounds the total up to a foot before the split; the
      // decimal feet-inch takes 0 feet first and rounds the remainder up to 12.
      {"300", 0, rmRoundUp, 20, "1ft "},
      {"300", 0, rmRoundUp, 21, Cat({"0", kFeet, "12", kInch})},
      {"300", kAny, kAny, 22, Cat({"1", kFeet, "0", kInch})},
      {"300", kAny, kAny, 24, Cat({"0", kFeet, "11 3/4", kInch})},
      {"300", kAny, kAny, 26, Cat({"0", kFeet, "11 13/16", kInch})},
      {"304.79", 2, rmHalfUp, 21, Cat({"0", kFeet, "12.00", kInch})},
      // Nine feet are 107.99999999999999 in after the multiplication.
      {"2743.2", 2, rmHalfUp, 20, "3yd "},
      {"2743.2", 2, rmTruncate, 20, "2yd 2ft 11.99in"},
      {"2743.2", 2, rmHalfUp, 21, Cat({"8", kFeet, "12.00", kInch})},
      {"2743.2", 2, rmTruncate, 21, Cat({"8", kFeet, "11.99", kInch})},
      {"2743.2", kAny, kAny, 22, Cat({"9", kFeet, "0", kInch})},
      {"1234.5", kAny, kAny, 23, Cat({"4", kFeet, "0 1/2", kInch})},
      {"1234.5", kAny, kAny, 26, Cat({"4", kFeet, "0 5/8", kInch})},  // 10/16 reduced
      {"1234.5", kAny, kAny, 27, Cat({"4", kFeet, "0 19/32", kInch})},
      {"1234.5", kAny, kAny, 30, Cat({"4", kFeet, "0 77/128", kInch})},  // 154/256 reduced
      {"10", kAny, kAny, 25, Cat({"0", kFeet, "0 3/8", kInch})},
      {"1", kAny, kAny, 25, Cat({"0", kFeet, "0", kInch})},
      {"1", kAny, kAny, 26, Cat({"0", kFeet, "0 1/16", kInch})},
      // 12.7 mm is 0.49999999999999994 in: the half added in extended stays below 1.
      {"12.7", kAny, kAny, 22, Cat({"0", kFeet, "0", kInch})},
      {"12.7", kAny, kAny, 23, Cat({"0", kFeet, "0 1/2", kInch})},
      // 25.4 mm is 0.9999999999999999 in.
      {"25.4", 0, rmTruncate, 20, ""},
      {"25.4", 2, rmTruncate, 20, "0.99in"},
      {"25.4", 2, rmHalfUp, 20, "1.00in"},
      {"25.4", kAny, kAny, 22, Cat({"0", kFeet, "1", kInch})},
  });
}

TEST(JapaneseCompound, EdgeCases) {
  CheckRows({
      // No sun.
      {"1234.5", 2, rmHalfUp, 40, Cat({"4", kShaku, "7", kBu, "3", kRin, "8.50", kMo})},
      {"1234.5", 2, rmHalfUp, 41, Cat({"4", kShaku, "7", kBu, "3", kRin, "8.50", kMo})},
      {"1234.5", 2, rmHalfUp, 42, Cat({"4.07", kShaku})},
      {"1234.5", 2, rmHalfUp, 43, Cat({"4", kShaku, "7", kBu, "3", kRin, "8.50", kMo})},
      // The mō remainder 0.00 is left out; the text ends in the space of "寸 ".
      {"1000", 2, rmHalfUp, 40, Cat({"3", kShaku, "3", kSun})},
      {"1000", 2, rmHalfUp, 41, Cat({"3", kShaku, "3", kSun})},
      {"1000", 2, rmHalfUp, 43, Cat({"3", kShaku, "3", kSun})},
      // 1000 mm is 3.2999999999999998 shaku: ShakuPerMm lies below 0.0033.
      {"1000", 2, rmHalfUp, 42, Cat({"3.30", kShaku})},
      {"1000", 0, rmRoundUp, 42, Cat({"4", kShaku})},
      {"1000", 9, rmTruncate, 42, Cat({"3.299999999", kShaku})},
      {"0", kAny, kAny, 40, ""},
      {"0", kAny, kAny, 41, ""},
      {"0", kAny, kAny, 42, ""},
      {"0", kAny, kAny, 43, ""},
      {"1", 2, rmHalfUp, 40, Cat({"3", kRin, "3.00", kMo})},
      {"1", 2, rmHalfUp, 42, ""},
      // 9999.9999 mō rounds to exactly one shaku before the split.
      {"303.0303", 2, rmHalfUp, 40, Cat({"1", kShaku})},
      {"1609344", 2, rmHalfUp, 40,
       Cat({"5310", kShaku, "8", kSun, "3", kBu, "5", kRin, "2.00", kMo})},
      // No shaku.
      {"1609344", 2, rmHalfUp, 41, Cat({"531", kJo, "8", kSun, "3", kBu, "5", kRin, "2.00", kMo})},
      {"1609344", 2, rmHalfUp, 42, Cat({"14", kCho, "45", kKen, "0.84", kShaku})},
      // No ri, no shaku.
      {"1609344", 2, rmHalfUp, 43,
       Cat({"14", kCho, "45", kKen, "8", kSun, "3", kBu, "5", kRin, "2.00", kMo})},
      {"5000000", 2, rmHalfUp, 40, Cat({"16500", kShaku})},
      {"5000000", 2, rmHalfUp, 41, Cat({"1650", kJo})},
      {"5000000", 2, rmHalfUp, 42, Cat({"1", kRi, "9", kCho, "50", kKen})},
      {"5000000", 2, rmHalfUp, 43, Cat({"1", kRi, "9", kCho, "50", kKen})},
      {"3927272.73", 2, rmHalfUp, 42, Cat({"1", kRi})},
      {"3927272.73", 2, rmHalfUp, 43, Cat({"1", kRi, "0.09", kMo})},
      {"3000", 2, rmHalfUp, 42, Cat({"1", kKen, "3.90", kShaku})},
      {"3000", 2, rmHalfUp, 43, Cat({"1", kKen, "3", kShaku, "9", kSun})},
      // One of every unit.
      {"4038518.5151515", 2, rmHalfUp, 43,
       Cat({"1", kRi, "1", kCho, "1", kKen, "1", kShaku, "1", kSun, "1", kBu, "1", kRin, "1.00",
            kMo})},
      {"4038518.5151515", 2, rmHalfUp, 41,
       Cat({"1332", kJo, "7", kShaku, "1", kSun, "1", kBu, "1", kRin, "1.00", kMo})},
      {"4038518.5151515", 2, rmHalfUp, 42, Cat({"1", kRi, "1", kCho, "1", kKen, "1.11", kShaku})},
      {"4038518.5151515", 0, rmTruncate, 43,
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
      {"3000000000000000000", 2, rmHalfUp, 21, Cat({"9.84251968503937E15", kFeet, "4.00", kInch})},
      {"3000000000000000000", kAny, kAny, 24, Cat({"9.84251968503937E15", kFeet, "4", kInch})},
      // 1968503937007873949696 in is 31068559611866697 mi and 27776 in.
      {"50000000000000000000000", 2, rmHalfUp, 20, "3.10685596118667E16mi 3fur 5ch 1yd 1ft 8.00in"},
      {"50000000000000000000000", 2, rmHalfUp, 43,
       Cat({"1.27314814814815E16", kRi, "2", kCho, "11", kKen, "4", kSun, "3", kBu, "2", kRin})},
  });
}

// 33 × m leaves the double range above DBL_MAX / 33 (about 5.4E306 mm): the chains in mō
// fail as the single units do; the ri-to-shaku chain and the inch notations multiply
// by factors below 1 and still write a text.
TEST(JapaneseCompound, MoChainsOverflowAboveDblMaxOver33) {
  const std::string big = "6" + std::string(306, '0');  // 6E306
  for (int target : {40, 41, 43}) {
    EXPECT_THROW(ConvertFromMm(big, target, 2, rmHalfUp), FloatOverflow) << "target " << target;
  }
  for (int target = 20; target <= 30; ++target) {
    EXPECT_NO_THROW(ConvertFromMm(big, target, 9, rmRoundUp)) << "target " << target;
  }
  EXPECT_NE(ConvertFromMm(big, 42, 9, rmRoundUp), "");
  // Just below the limit the product still fits.
  EXPECT_NE(ConvertFromMm("5" + std::string(306, '0'), 43, 0, rmTruncate), "");
}

// The window passes the regional separator; it reaches every number written,
// and a zero remainder is still recognised with a separator other than '.'.
TEST(CompoundSeparator, ReachesEveryNumberAndTheZeroTest) {
  EXPECT_EQ(FormatCompound(1000, 2, rmHalfUp, YardPoundChain, ","), "1yd 3,37in");
  EXPECT_EQ(FormatCompound(1609344, 2, rmHalfUp, YardPoundChain, ","), "1mi ");
  EXPECT_EQ(FormatCompound(1000, 2, rmHalfUp, ShakuMoChain, "\x81\x43"),  // full-width comma
            Cat({"3", kShaku, "3", kSun}));
  EXPECT_EQ(FormatFeetInchDecimal(1000, 2, rmHalfUp, ","), Cat({"3", kFeet, "3,37", kInch}));
  // A count beyond 15 digits is written in scientific form, separator included.
  EXPECT_EQ(FormatFeetInchFraction(3e18, 4, ","), Cat({"9,84251968503937E15", kFeet, "4", kInch}));
}

TEST(FeetInchFraction, RejectsDenominatorsOutsideTheList) {
  for (int D : {0, -4, 3, 12, 512}) {
    EXPECT_THROW(FormatFeetInchFraction(1000, D), std::invalid_argument) << "D " << D;
  }
}

}  // namespace
}  // namespace kedrow
