// SPDX-License-Identifier: GPL-3.0-or-later
// Kanji numerals and 半 spelled as the digits and units the length reader takes.
#include "core/japanese_numerals.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/table_rows.h"

namespace kedrow {
namespace {

using test::Cp932;

TEST(JapaneseNumerals, SpellsNumeralsAndHalvesAsTheReaderTakesThem) {
  struct Row {
    const char* text;      // UTF-8
    const char* expected;  // UTF-8; nullptr: nothing changes
  };
  for (const Row& row : {
           // Positional and digit by digit.
           Row{"三尺五寸", "3尺5寸"},
           Row{"三十五尺", "35尺"},
           Row{"二千五百", "2500"},
           Row{"十尺", "10尺"},
           Row{"百十一", "111"},
           Row{"一万二千", "12000"},
           Row{"万", "10000"},
           Row{"九千九百九十九万九千九百九十九", "99999999"},
           Row{"二千〇五", "2005"},
           Row{"三五寸", "35寸"},
           Row{"二〇尺", "20尺"},
           Row{"〇", "0"},
           Row{"三尺五", "3尺5"},
           // Not numerals: no mixing with Arabic digits, nothing ill-formed, nothing from 10^8.
           Row{"1五分", nullptr},
           Row{"五1分", nullptr},
           Row{"1.五", nullptr},
           Row{"1寸五分", "1寸5分"},
           Row{"十十尺", nullptr},
           Row{"十百", nullptr},
           Row{"三五十", nullptr},
           Row{"〇十", nullptr},
           Row{"万万", nullptr},
           Row{"一二三四五六七八九", nullptr},
           Row{"十万万", nullptr},
           // 半 after a unit and before one.
           Row{"2間半", "2間0.5間"},
           Row{"一間半", "1間0.5間"},
           Row{"1尺半", "1尺0.5尺"},
           Row{"半間", "0.5間"},
           Row{"半尺", "0.5尺"},
           Row{"三尺 - 半間", "3尺 - 0.5間"},
           Row{"5半", nullptr},
           Row{"半5尺", nullptr},
           // Nothing to spell.
           Row{"1尺5寸", nullptr},
           Row{"", nullptr},
       }) {
    std::string out = "kept";
    const bool changed = SpellJapaneseNumerals(Cp932(row.text), out);
    EXPECT_EQ(changed, row.expected != nullptr) << row.text;
    EXPECT_EQ(out, row.expected != nullptr ? Cp932(row.expected) : "kept") << row.text;
  }
  // A lead byte at the end, and 十's trail byte 0x5C, are cut as the readers cut them.
  std::string out;
  EXPECT_FALSE(SpellJapaneseNumerals("5\x81", out));
  EXPECT_TRUE(SpellJapaneseNumerals("\x8F\x5C\\", out));
  EXPECT_EQ(out, "10\\");
}

}  // namespace
}  // namespace kedrow
