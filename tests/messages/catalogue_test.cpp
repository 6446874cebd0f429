// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue beside the program, and its words in UTF-8 whatever the locale's other
// categories say: before a toolkit sets the whole locale up, as kedrow-cli runs, and after,
// as a window would.
#include "messages/catalogue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "messages/translation.h"

namespace kedrow::messages {
namespace {

TEST(CatalogueFolderBeside, IsShareLocaleBesideTheExecutablesFolder) {
  EXPECT_EQ(CatalogueFolderBeside("/usr/bin/kedrow-cli"), "/usr/share/locale");
  EXPECT_EQ(CatalogueFolderBeside("/home/a/kedrow/build/dev/cli/kedrow-cli"),
            "/home/a/kedrow/build/dev/share/locale");
  EXPECT_EQ(CatalogueFolderBeside("/kedrow-cli"), "/share/locale");
}

// One process for the whole sequence: gettext keeps what it has loaded, and the locale is the
// process's.
TEST(OpenMessageCatalogue, JapaneseInUtf8WhateverTheOtherCategoriesSay) {
  ASSERT_NE(std::setlocale(LC_ALL, "ja_JP.UTF-8"), nullptr)
      << "the locale ja_JP.UTF-8 is not installed (scripts/install-deps generates it)";
  std::setlocale(LC_ALL, "C");
  const char* english = "floating-point overflow";
  const std::string japanese = "浮動小数点数のオーバーフロー";

  ::unsetenv("LANGUAGE");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
  // As kedrow-cli starts: only LC_MESSAGES is taken, LC_CTYPE stays C (ASCII).
  OpenMessageCatalogue(KEDROW_BUILD_LOCALE_DIR);
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_EQ(Translate(english), japanese);
  EXPECT_EQ(TranslatePlural("%1$s (%2$s more problem in the line)",
                            "%1$s (%2$s more problems in the line)", 3),
            std::string("%1$s（ほか %2$s か所）"));
  // The C library's own words come in UTF-8 too, not as question marks.
  EXPECT_EQ(std::string(std::strerror(ENOSPC)), "デバイスに空き領域がありません");

  // As a window's toolkit does next: the whole locale from the environment. Same words.
  std::setlocale(LC_ALL, "");
  OpenMessageCatalogue(KEDROW_BUILD_LOCALE_DIR);
  EXPECT_EQ(Translate(english), japanese);

  // Under the C locale LANGUAGE counts for nothing; under another locale it chooses.
  ::setenv("LC_ALL", "C", 1);
  ::setenv("LANGUAGE", "ja", 1);
  OpenMessageCatalogue(KEDROW_BUILD_LOCALE_DIR);
  EXPECT_STREQ(Translate(english), english);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  OpenMessageCatalogue(KEDROW_BUILD_LOCALE_DIR);
  EXPECT_EQ(Translate(english), japanese);

  // A folder without a catalogue: the sources' words.
  ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
  ::unsetenv("LANGUAGE");
  OpenMessageCatalogue("/nonexistent");
  EXPECT_STREQ(Translate(english), english);
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace kedrow::messages
