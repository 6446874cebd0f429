// SPDX-License-Identifier: GPL-3.0-or-later
// Whole sentences with their pieces put in: in order, by number, and never past what was given.
#include "messages/translation.h"

#include <gtest/gtest.h>

#include <string>

namespace kedrow::messages {
namespace {

TEST(FormatMessage, PutsThePiecesWhereTheSentenceSays) {
  struct Case {
    const char* format;
    std::string expected;
  };
  const Case cases[] = {
      {"option %s needs a value", "option '-t' needs a value"},
      {"%1$s takes no %2$s", "'-t' takes no 12"},
      {"%2$s 行目：%1$s", "12 行目：'-t'"},  // another order
      {"%s, %s, %s", "'-t', 12, "},          // a third piece nobody gave
      {"%3$s|%9$s|%0$s|%1$", "||%0$s|%1$"},  // numbers out of range, a directive cut off
      {"100%% of %s", "100% of '-t'"},
      {"%d %n %x %", "%d %n %x %"},  // printf's directives mean nothing here
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatMessage(c.format, {"'-t'", "12"}), c.expected) << c.format;
  }
  EXPECT_EQ(FormatMessage("%s%s", {}), "");
}

// Without a catalogue opened, the C locale's words are the sources' own.
TEST(Translate, GivesTheTextItselfWithoutACatalogue) {
  const char* text = "floating-point overflow";
  EXPECT_STREQ(Translate(text), text);
  EXPECT_STREQ(TranslatePlural("%s field", "%s fields", 1), "%s field");
  EXPECT_STREQ(TranslatePlural("%s field", "%s fields", 2), "%s fields");
}

}  // namespace
}  // namespace kedrow::messages
