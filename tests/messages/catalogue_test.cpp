// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue beside the program, and its words in UTF-8 whatever the locale's other
// categories say: before a toolkit sets the whole locale up, as kedrow-cli runs, and after,
// as a window would.
#include "messages/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

std::string BuiltCatalogue() {
  std::string bytes;
  EXPECT_TRUE(ReadCatalogue(KEDROW_BUILD_LOCALE_DIR "/ja/LC_MESSAGES/kedrow.mo", bytes));
  return bytes;
}

// The catalogue the build makes is whole; cut anywhere, or with a table or a text pointing
// past its end, it is not.
TEST(IsWholeCatalogue, RefusesACatalogueCutAnywhere) {
  const std::string whole = BuiltCatalogue();
  ASSERT_GT(whole.size(), 1000u);
  EXPECT_TRUE(IsWholeCatalogue(whole));
  for (std::size_t size = 0; size < whole.size(); ++size) {
    ASSERT_FALSE(IsWholeCatalogue(std::string_view(whole).substr(0, size))) << size;
  }
  // The tail a half-written file may have: zeros where the last texts should be.
  std::string zeroed = whole;
  std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(zeroed.size() / 2), zeroed.end(), '\0');
  EXPECT_FALSE(IsWholeCatalogue(zeroed));
  // A full hash table, where a lookup of a missing text would go round for ever.
  std::string full_hash = whole;
  std::uint32_t hash_size = 0, hash_at = 0;
  std::memcpy(&hash_size, full_hash.data() + 20, 4);
  std::memcpy(&hash_at, full_hash.data() + 24, 4);
  ASSERT_GT(hash_size, 0u);
  for (std::uint32_t i = 0; i < hash_size; ++i) {
    const std::uint32_t one = 1;
    std::memcpy(full_hash.data() + hash_at + 4 * i, &one, 4);
  }
  EXPECT_FALSE(IsWholeCatalogue(full_hash));
}

// A catalogue cut short is refused whole, as a missing one is: the words of the sources, never
// bytes from beyond its end. The whole one beside it, and under the name the locale's codeset
// adds (ja_JP.UTF-8 finds ja_JP.utf8 before ja), is read.
TEST(OpenMessageCatalogue, RefusesACatalogueCutShort) {
  ASSERT_NE(std::setlocale(LC_ALL, "ja_JP.UTF-8"), nullptr);
  std::setlocale(LC_ALL, "C");
  const std::string whole = BuiltCatalogue();
  char folder_template[] = "/tmp/kedrow-catalogue-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string root = folder_template;
  const char* english = "floating-point overflow";
  const std::string japanese = "浮動小数点数のオーバーフロー";
  ::unsetenv("LANGUAGE");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
  int round = 0;
  const auto open_with = [&](const std::string& language, std::string_view bytes) {
    // A folder of its own each time: gettext keeps what it loaded from a folder.
    const std::string folder = root + "/" + std::to_string(round++);
    const std::string messages = folder + "/" + language + "/LC_MESSAGES";
    EXPECT_EQ(std::system(("mkdir -p " + messages).c_str()), 0);
    std::FILE* f = std::fopen((messages + "/kedrow.mo").c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    OpenMessageCatalogue(folder);
    return std::string(Translate(english));
  };
  EXPECT_EQ(open_with("ja", whole), japanese);
  EXPECT_EQ(open_with("ja_JP.utf8", whole), japanese);
  for (const std::size_t size : {whole.size() - 1, whole.size() * 3 / 4, whole.size() / 2,
                                 std::size_t{4096}, std::size_t{100}}) {
    EXPECT_EQ(open_with("ja", std::string_view(whole).substr(0, size)), english) << size;
    EXPECT_EQ(open_with("ja_JP.utf8", std::string_view(whole).substr(0, size)), english) << size;
  }
  // As the C library passes over a file without the magic number, so does this.
  EXPECT_EQ(open_with("ja", ""), english);
  // A FIFO where the catalogue should be holds nothing up.
  {
    const std::string folder = root + "/fifo";
    const std::string messages = folder + "/ja/LC_MESSAGES";
    EXPECT_EQ(
        std::system(("mkdir -p " + messages + " && mkfifo " + messages + "/kedrow.mo").c_str()), 0);
    OpenMessageCatalogue(folder);
    EXPECT_STREQ(Translate(english), english);
  }
  // LANGUAGE's list, and an alias of the system's locale.alias: "japanese" is ja_JP.eucJP.
  ::setenv("LANGUAGE", "fr:japanese", 1);
  EXPECT_EQ(open_with("ja", std::string_view(whole).substr(0, 9000)), english);
  EXPECT_EQ(open_with("ja", whole), japanese);
  ::unsetenv("LANGUAGE");
  std::setlocale(LC_ALL, "C");
  std::system(("rm -rf " + root).c_str());
}

}  // namespace
}  // namespace kedrow::messages
