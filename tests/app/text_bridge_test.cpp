// SPDX-License-Identifier: GPL-3.0-or-later
// Unicode <-> CP932 at the window's edge, and the locale's decimal separator.
#include "app/text_bridge.h"

#include <gtest/gtest.h>

#include "core/target_units.h"

using namespace Qt::Literals::StringLiterals;

namespace kedrow {
namespace {

TEST(TextBridge, EveryTargetLabelCrossesToTheListAndBackByteForByte) {
  // The lists show Unicode; the conversions must get the same CP932 label back, μ, Å, Ｍ, ′
  // and ″ included.
  for (const TTargetUnit& unit : TargetUnits()) {
    EXPECT_EQ(ToCp932(FromCp932(unit.label)), unit.label) << FromCp932(unit.label).toStdString();
  }
}

TEST(TextBridge, TypedTextReachesTheConversionsAsCp932) {
  // Micro sign from a Linux keyboard becomes Greek mu, as a Windows user types it.
  EXPECT_EQ(ToCp932(u"5µm"_s), "5\x83\xCAm");
  EXPECT_EQ(ToCp932(u"５．５ｃｍ"_s), "\x82\x54\x81\x44\x82\x54\x82\x83\x82\x8D");
  // A character outside the BMP is one '?', not one per UTF-16 half.
  EXPECT_EQ(ToCp932(u"1😀m"_s), "1?m");
  EXPECT_EQ(FromCp932("\x81\x40"
                      "cm"),
            u"　cm"_s);
  EXPECT_EQ(FromCp932("7\x81"), u"7\uFFFD"_s);
}

TEST(TextBridge, DecimalSeparatorIsTheLocalesOrAFullStop) {
  EXPECT_EQ(DecimalSeparator(QLocale::c()), ".");
  EXPECT_EQ(DecimalSeparator(QLocale(QLocale::German, QLocale::Germany)), ",");
  EXPECT_EQ(DecimalSeparator(QLocale(QLocale::Japanese, QLocale::Japan)), ".");
  // The Arabic decimal separator U+066B has no CP932 form.
  ASSERT_EQ(QLocale(QLocale::Arabic, QLocale::Egypt).decimalPoint(), u"\u066B"_s);
  EXPECT_EQ(DecimalSeparator(QLocale(QLocale::Arabic, QLocale::Egypt)), ".");
}

}  // namespace
}  // namespace kedrow
