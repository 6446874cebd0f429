// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ini_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kedrow {
namespace {

// Checks the settings format on strings alone, with no file involved. FindIniValue returns a value
// or nullopt, and SetIniValue returns the whole new text, or nullopt when the entry would not read
// back. Tables of cases drive both, and the last test feeds each result into the next write, as a
// run of saves does.
struct TFindCase {
  const char* why;
  std::string text;
  const char* section;
  const char* key;
  std::optional<std::string> value;
};

TEST(FindIniValue, MatchesNamesAsTheProfileFunctionsDo) {
  // Just the first section of a given name is searched: B stands in the second [c], so it is not
  // found. An empty value and a missing key differ, "" against nullopt. Texts with a NUL are built
  // with an explicit length, since a plain literal would end at the NUL; \000 takes three octal
  // digits, so the 2 after it is a character of its own.
  const TFindCase cases[] = {
      {"plain", "[Form]\nF1_X=192\n", "Form", "F1_X", "192"},
      {"either letter case", "[FORM]\nf1_x=1\n", "form", "F1_X", "1"},
      {"blanks around names, = and value", " [ Form ] \n\t F1_X \t=\t 7 \t\n", "Form", "F1_X", "7"},
      {"empty value", "[Form]\nF1_X=\n", "Form", "F1_X", ""},
      {"key of another section", "[Comb]\nC1=3\n[Form]\n", "Form", "C1", std::nullopt},
      {"key above every section", "C1=3\n[Comb]\n", "Comb", "C1", std::nullopt},
      {"first of two sections", "[C]\nA=1\n[c]\nA=2\nB=3\n", "C", "B", std::nullopt},
      {"first of two keys", "[C]\nA=1\nA=2\n", "C", "A", "1"},
      {"comment is no key", "[C]\n;A=1\n#A=2\nA=3\n", "C", "A", "3"},
      {"CR only line breaks", "[C]\rA=1\rB=2", "C", "B", "2"},
      {"no final line break", "[C]\r\nA=12", "C", "A", "12"},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF[C]\nA=1\n", "C", "A", "1"},
      {"NUL bytes are ordinary bytes", std::string("[C]\nA=1\0002\n", 10), "C", "A",
       std::string("1\0002", 3)},
      // "ア" is 83 41 and "チ" is 83 60: their trail bytes must not be folded as 'A' and '`'.
      {"two-byte trail is no letter", "[\x83\x41]\nK=1\n", "\x83\x61", "K", std::nullopt},
      {"trail byte 5D is no bracket", "[\x81\x5D]\nK=1\n", "\x81\x5D", "K", "1"},
      {"section without bracket", "[Form\nA=1\n", "Form", "A", "1"},
      {"missing section", "", "Form", "F1_X", std::nullopt},
  };
  for (const TFindCase& c : cases) {
    EXPECT_EQ(FindIniValue(c.text, c.section, c.key), c.value) << c.why;
  }
}

// The expected text is the whole file, so a change to any byte outside the value shows up as a
// failure.
struct TSetCase {
  const char* why;
  std::string text;
  const char* section;
  const char* key;
  const char* value;
  std::string expected;
};

TEST(SetIniValue, ChangesOneValueAndKeepsEverythingElse) {
  // New lines take the break the text already uses, and LF when it has none. Replacing a value
  // keeps the key's spelling and the blanks around the equals sign but drops those after the old
  // value: "  f1_x = 1  " becomes "  f1_x = -5".
  const TSetCase cases[] = {
      {"new file", "", "Form", "F1_X", "192", "[Form]\nF1_X=192\n"},
      {"existing value, its spelling and blanks kept",
       "; mine\r\n[form]\r\n  f1_x = 1  \r\nX=2\r\n", "Form", "F1_X", "-5",
       "; mine\r\n[form]\r\n  f1_x = -5\r\nX=2\r\n"},
      {"new key after the section's last key, before blank line and next section",
       "[Form]\nA=1\n\n; next\n[Comb]\nC1=0\n", "Form", "B", "2",
       "[Form]\nA=1\nB=2\n\n; next\n[Comb]\nC1=0\n"},
      {"new key in a section without keys", "[Form]\n[Comb]\n", "Form", "A", "1",
       "[Form]\nA=1\n[Comb]\n"},
      {"new section takes the file's line break", "x\r\n", "Comb", "C1", "0",
       "x\r\n[Comb]\r\nC1=0\r\n"},
      {"CR only file", "[C]\rA=1", "C", "B", "2", "[C]\rA=1\rB=2\r"},
      {"last line without a line break ends first", "[C]\nA=1", "D", "B", "2",
       "[C]\nA=1\n[D]\nB=2\n"},
      {"value of the first of two equal sections", "[C]\nA=1\n[C]\nA=2\n", "c", "a", "3",
       "[C]\nA=3\n[C]\nA=2\n"},
      {"byte order mark kept", "\xEF\xBB\xBF[C]\nA=1\n", "C", "A", "2", "\xEF\xBB\xBF[C]\nA=2\n"},
      {"NUL bytes elsewhere kept", std::string("[C]\nA=1\n\0\n", 10), "C", "A", "2",
       std::string("[C]\nA=2\n\0\n", 10)},
  };
  for (const TSetCase& c : cases) {
    EXPECT_EQ(SetIniValue(c.text, c.section, c.key, c.value), c.expected) << c.why;
  }
}

TEST(SetIniValue, BlanksAroundAValueDoNotPileUpWithEachWrite) {
  // The given value is trimmed to "2", while the blank after the equals sign belongs to the line
  // and stays. Untrimmed, each write would add one more blank. value() throws if the write was
  // refused, which fails the test.
  const std::string once = SetIniValue("[C]\nA = 1\n", "C", "A", " 2\t").value();
  EXPECT_EQ(once, "[C]\nA = 2\n");
  EXPECT_EQ(SetIniValue(once, "C", "A", " 2\t"), once);
  EXPECT_EQ(SetIniValue("", "C", "A", " 2 "), "[C]\nA=2\n");
}

TEST(SetIniValue, RefusesWhatWouldNotReadBack) {
  const char* const kText = "[C]\nA=1\n";
  // The part after the break would be read as a section header.
  EXPECT_EQ(SetIniValue(kText, "C", "A", "1\n[D]"), std::nullopt);
  // IniReadStr ends a value at a NUL, so this one would come back as "1". The length 2 keeps the
  // NUL in the view.
  EXPECT_EQ(SetIniValue(kText, "C", "A", std::string_view("1\0", 2)), std::nullopt);
  // The first bracket would close the name early, leaving a section named C.
  EXPECT_EQ(SetIniValue(kText, "C]", "A", "1"), std::nullopt);
  // "[C\x81]" would read as a section named "C\x81]": the lead byte takes the bracket.
  EXPECT_EQ(SetIniValue(kText, "C\x81", "A", "1"), std::nullopt);
  // Blanks around names are ignored, so a blank behind the lead byte does not help.
  EXPECT_EQ(SetIniValue(kText, "C\x81 ", "A", "1"), std::nullopt);
  // Here 81 has its trail byte 40, so the closing bracket stays a bracket. The name differs from
  // C, and a new section is added.
  EXPECT_EQ(SetIniValue(kText, "C\x81\x40", "A", "1"), "[C]\nA=1\n[C\x81\x40]\nA=1\n");
  // The line "A=B=1" would read as key A with the value "B=1".
  EXPECT_EQ(SetIniValue(kText, "C", "A=B", "1"), std::nullopt);
  // A leading semicolon would make the line a comment, and the leading bracket in the next case
  // would make it a section header.
  EXPECT_EQ(SetIniValue(kText, "C", ";A", "1"), std::nullopt);
  EXPECT_EQ(SetIniValue(kText, "C", "[A", "1"), std::nullopt);
  // A name of blanks is empty once trimmed; an empty key is refused as well.
  EXPECT_EQ(SetIniValue(kText, " ", "A", "1"), std::nullopt);
  EXPECT_EQ(SetIniValue(kText, "C", "", "1"), std::nullopt);
}

TEST(SetIniValue, NineWritesIntoNothingMakeTheFirstRunFile) {
  std::string text;
  const char* const writes[][3] = {
      {"Form", "F1_X", "192"}, {"Form", "F1_Y", "107"}, {"Form", "F1_W", "657"},
      {"Form", "F1_H", "369"}, {"Comb", "C1", "0"},     {"Comb", "C2", "0"},
      {"Comb", "C3", "0"},     {"Comb", "C4", "0"},     {"Comb", "C5", "0"},
  };
  // Each call gets the text the last one returned, so the order of the writes sets the order of
  // sections and keys.
  for (const auto& w : writes) text = SetIniValue(text, w[0], w[1], w[2]).value();
  EXPECT_EQ(text,
            "[Form]\nF1_X=192\nF1_Y=107\nF1_W=657\nF1_H=369\n"
            "[Comb]\nC1=0\nC2=0\nC3=0\nC4=0\nC5=0\n");
  // Writing the same values again changes nothing.
  for (const auto& w : writes) EXPECT_EQ(SetIniValue(text, w[0], w[1], w[2]), text);
}

}  // namespace
}  // namespace kedrow
