// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/line_crossing.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/float_store.h"
#include "core/japanese_numerals.h"
#include "core/unit_chain.h"
#include "tests/core/table_rows.h"
#include "tests/printable.h"
#include "text/cp932_best_fit.h"

namespace kedrow {
namespace {

using test::Printable;
using test::TargetIndex;

// What each line gave when it took a string of its own on every step.
std::string ByWholeStrings(const TConversion& conversion, std::string_view piece) {
  std::string spelled(piece);
  const TDirection d = conversion.direction();
  if (d != TDirection::ToTarget && d != TDirection::Calc) {
    return Cp932ToUtf8(Convert(conversion, Utf8ToCp932(piece)));
  }
  SpellVulgarFractions(piece, spelled);
  std::string cp932 = Utf8ToCp932(spelled);
  SpellJapaneseNumerals(cp932, cp932);
  return Cp932ToUtf8(Convert(conversion, cp932));
}

// ASCII and not, characters with a best fit, characters CP932 cannot hold, bytes that are not
// UTF-8, a NUL, and texts without a number.
const std::vector<std::string> kPieces = {
    "15",
    "1,234.5",
    "2.675",
    "-1.21mm",
    "1m50cm",
    "1尺",
    "５．５ｃｍ",
    "5′-3 1/2″",
    "1丈2尺3寸",
    "1尺 2寸",
    "5µm",
    "1Å",
    "−3mm",
    "😀Ω½",
    "½mm",
    "12\xFF\xFEm",
    "\xE5\xB0",
    std::string("1\0002", 3),
    "abc",
    "  ",
    "三尺五寸",
    "一間半",
    "半間",
    // An E form in every target, and a number read from its bounds.
    "123456789012345678里3寸",
    "1.0000000000000000000000000000000000000000000000000000000000000001丈",
};

struct Row {
  const char* name;
  TConversion conversion;
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

class LineCrossingTable : public testing::TestWithParam<Row> {};

// One converter for all the pieces, each appended behind what is there: its buffers carry
// nothing over from one line to the next.
TEST_P(LineCrossingTable, AppendsWhatWholeStringsGave) {
  const TConversion& conversion = GetParam().conversion;
  TLineCrossing convert(conversion);
  std::string out = "前の行\r\n";
  std::string expected = out;
  for (const std::string& piece : kPieces) {
    convert.Append(piece, out);
    expected += ByWholeStrings(conversion, piece);
    ASSERT_EQ(Printable(out), Printable(expected)) << "after " << Printable(piece);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, LineCrossingTable,
    testing::Values(
        Row{"MmToCm", {TDirection::FromMm, TargetIndex("cm"), 2, rmTruncate, "."}},
        Row{"MmToShakuMoDecimalComma",
            {TDirection::FromMm, TargetIndex("shaku-mo"), 3, rmHalfUp, ","}},
        Row{"MmToFeetInch", {TDirection::FromMm, TargetIndex("ft-in"), 1, rmRoundUp, "."}},
        Row{"UnitToMm", {TDirection::ToMm, 0, 1, rmHalfUp, "."}},
        Row{"UnitToSun", {TDirection::ToTarget, TargetIndex("sun"), 2, rmTruncate, "."}},
        // The Japanese compounds write their units in UTF-8 themselves where the separator is
        // ASCII; with a full-width one their results cross back.
        Row{"UnitToShakuMo", {TDirection::ToTarget, TargetIndex("shaku-mo"), 1, rmTruncate, "."}},
        Row{"UnitToJoMo", {TDirection::ToTarget, TargetIndex("jo-mo"), 0, rmRoundUp, "."}},
        Row{"UnitToRiShakuDecimalComma",
            {TDirection::ToTarget, TargetIndex("ri-shaku"), 3, rmHalfUp, ","}},
        Row{"UnitToRiMo", {TDirection::ToTarget, TargetIndex("ri-mo"), 9, rmHalfUp, "."}},
        Row{"UnitToKujiraShakuRin",
            {TDirection::ToTarget, TargetIndex("kujira-shaku-rin"), 2, rmTruncate, "."}},
        Row{"UnitToShakuMoFullWidthPoint",
            {TDirection::ToTarget, TargetIndex("shaku-mo"), 2, rmTruncate, "\x81\x44"}},
        Row{"ExpressionToInch", {TDirection::Calc, TargetIndex("in"), 3, rmHalfUp, "."}},
        // No result at all: the caller keeps the piece.
        Row{"NoTarget", {TDirection::FromMm, -1, 2, rmTruncate, "."}}));

// The chains a UTF-8 line's compound is written with: the same steps, each suffix the UTF-8 of
// its CP932 one.
TEST(TLineCrossing, CompoundUnitsInUtf8AreTheCp932OnesCrossed) {
  for (const TUnitChain* chain : {&kYardPoundChain, &kShakuMoChain, &kJoMoChain, &kRiShakuChain,
                                  &kRiMoChain, &kKujiraShakuRinChain}) {
    const TUnitChain& utf8 = Utf8Chain(*chain);
    EXPECT_EQ(utf8.BasePerMm, chain->BasePerMm);
    EXPECT_EQ(utf8.LastSuffix, Cp932ToUtf8(chain->LastSuffix));
    ASSERT_EQ(utf8.Steps.size(), chain->Steps.size());
    for (std::size_t i = 0; i < chain->Steps.size(); ++i) {
      EXPECT_EQ(utf8.Steps[i].Size, chain->Steps[i].Size);
      EXPECT_EQ(utf8.Steps[i].Suffix, Cp932ToUtf8(chain->Steps[i].Suffix));
    }
  }
}

// Whether the pieces and the results were all ASCII: the window counts characters by it.
TEST(TLineCrossing, SaysWhetherAllWasAscii) {
  const TConversion to_cm{TDirection::FromMm, TargetIndex("cm"), 2, rmTruncate, "."};
  const TConversion to_shaku{TDirection::FromMm, TargetIndex("shaku"), 2, rmTruncate, "."};
  const TConversion convert_to_shaku_mo{TDirection::ToTarget, TargetIndex("shaku-mo"), 2,
                                        rmTruncate, "."};
  struct Case {
    const TConversion& conversion;
    std::vector<std::string> pieces;
    bool ascii;
  };
  for (const Case& c : {Case{to_cm, {"15", "abc", "1e3"}, true},
                        Case{to_cm, {"15", "1尺", "25"}, false},  // a piece
                        Case{to_shaku, {"15"}, false},            // a result
                        Case{convert_to_shaku_mo, {"abc", "0"}, true},
                        Case{convert_to_shaku_mo, {"0", "15"}, false}}) {
    TLineCrossing convert(c.conversion);
    std::string out;
    for (const std::string& piece : c.pieces) convert.Append(piece, out);
    EXPECT_EQ(convert.ascii(), c.ascii) << Printable(out);
  }
}

// convert and calc read a vulgar fraction, which CP932 cannot hold; to-mm and from-mm, the
// window's converters, see a '?' as before.
TEST(TLineCrossing, VulgarFractionsAreReadByConvertAndCalcOnly) {
  struct Case {
    TConversion conversion;
    const char* line;
    const char* expected;
  };
  const TConversion convert{TDirection::ToTarget, 0, 2, rmTruncate, "."};
  const TConversion calc{TDirection::Calc, 0, 2, rmTruncate, "."};
  const TConversion to_mm{TDirection::ToMm, 0, 1, rmTruncate, "."};
  for (const Case& c : {Case{calc, "5′3½″", "1612.90mm"}, Case{convert, "3¼in", "82.55mm"},
                        Case{convert, "½in", "12.70mm"}, Case{convert, "1 ⅜ in", "1.37mm"},
                        Case{calc, "⅞in × 8", "177.80mm"}, Case{calc, "6尺 ÷ ½", "3636.36mm"},
                        Case{convert, "½½in", "63.50mm"}, Case{to_mm, "5′3½″", "1527.0"},
                        Case{convert, "⅟2in", "50.80mm"}, Case{convert, "三尺五寸", "1060.60mm"},
                        Case{calc, "2間半 - 半間", "3636.36mm"}, Case{to_mm, "三尺五寸", "0.0"}}) {
    TLineCrossing crossing(c.conversion);
    std::string out;
    crossing.Append(c.line, out);
    EXPECT_EQ(out, c.expected) << c.line;
  }
}

// A fraction is looked for eight bytes at a time: it is found at every offset, behind ′ and
// ″ (whose first byte E2 it shares) and behind kanji, and a line without one is left alone.
TEST(TLineCrossing, VulgarFractionsAreFoundWhereverTheyStand) {
  for (std::size_t k = 0; k <= 17; ++k) {
    for (const std::string& before :
         {std::string(k, 'x'), std::string(k, ' ') + "5′-3", "1丈2尺" + std::string(k, '-')}) {
      for (const std::string& after : {std::string(), std::string("″ ") + std::string(k, 'y')}) {
        // A digit before the fraction gets a space, as ‹3⅜› is 3 3/8.
        const auto spaced = [](const std::string& text) {
          return !text.empty() && text.back() >= '0' && text.back() <= '9' ? text + ' ' : text;
        };
        std::string out;
        EXPECT_TRUE(SpellVulgarFractions(before + "⅜" + after, out)) << before;
        EXPECT_EQ(out, spaced(before) + "3/8" + after) << before;
        EXPECT_TRUE(SpellVulgarFractions(before + after + "½", out)) << before;
        EXPECT_EQ(out, spaced(before + after) + "1/2") << before;
        EXPECT_FALSE(SpellVulgarFractions(before + "′″¢" + after + "\xC2", out)) << before;
      }
    }
  }
}

// In CP932 a line crosses as it is, but convert and calc still spell its kanji numerals out;
// to-mm and from-mm read the line's own bytes.
TEST(TLineCrossing, InCp932OnlyConvertAndCalcSpellNumeralsOut) {
  const std::string line = Utf8ToCp932("三尺五寸");
  struct Case {
    TConversion conversion;
    bool spelled;
    const char* expected;
  };
  for (const Case& c : {Case{{TDirection::ToTarget, 0, 2, rmTruncate, "."}, true, "1060.60mm"},
                        Case{{TDirection::Calc, 0, 2, rmTruncate, "."}, true, "1060.60mm"},
                        Case{{TDirection::ToMm, 0, 1, rmTruncate, "."}, false, "0.0"},
                        Case{{TDirection::FromMm, 0, 1, rmTruncate, "."}, false, "0.0mm"}}) {
    TLineCrossing crossing(c.conversion, TLineEncoding::Cp932);
    bool lossy = false;
    const std::string_view cp932 = crossing.ToCp932(line, nullptr, lossy);
    EXPECT_EQ(cp932.data() != line.data(), c.spelled) << c.expected;
    EXPECT_FALSE(lossy);
    std::string out;
    crossing.Append(line, out);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(TLineCrossing, OverflowLeavesTheOutputAsItWas) {
  const std::string nines(400, '9');
  for (const TConversion& conversion :
       {TConversion{TDirection::FromMm, TargetIndex("cm"), 2, rmTruncate, "."},
        TConversion{TDirection::ToMm, 0, 1, rmHalfUp, "."}}) {
    TLineCrossing convert(conversion);
    for (const std::string& piece : {nines, nines + "尺", "½" + nines}) {
      std::string out = "1.50cm\r\n";
      EXPECT_THROW(convert.Append(piece, out), FloatOverflow) << Printable(piece);
      EXPECT_EQ(out, "1.50cm\r\n");
    }
  }
}

// The two steps kedrow-cli takes: over the line's own bytes or through the kept buffer, the
// same bytes as Append; in CP932 the line crosses neither way.
TEST(TLineCrossing, TwoStepsGiveWhatAppendGives) {
  const TConversion conversion{TDirection::FromMm, TargetIndex("shaku"), 2, rmHalfUp, "."};
  for (const std::string& piece : kPieces) {
    TLineCrossing whole(conversion);
    std::string expected;
    whole.Append(piece, expected);
    for (const bool in_place : {false, true}) {
      TLineCrossing steps(conversion);
      std::string bytes = piece;
      bool lossy = false;
      const std::string_view cp932 = steps.ToCp932(bytes, in_place ? bytes.data() : nullptr, lossy);
      EXPECT_EQ(Printable(std::string(cp932)), Printable(Utf8ToCp932(piece)));
      EXPECT_EQ(lossy, Utf8ToCp932(piece).find('?') != std::string::npos &&
                           piece.find('?') == std::string::npos)
          << Printable(piece);
      std::string out;
      steps.AppendConverted(cp932, out, nullptr);
      EXPECT_EQ(Printable(out), Printable(expected)) << Printable(piece) << in_place;
    }
  }
  TLineCrossing cp932(conversion, TLineEncoding::Cp932);
  std::string out;
  cp932.Append("\x82\x50\x82\x4F", out);  // ‹１０› in CP932
  EXPECT_EQ(Printable(out), Printable(Convert(conversion, "\x82\x50\x82\x4F")));
}

}  // namespace
}  // namespace kedrow
