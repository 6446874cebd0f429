// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/settings_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>

#include "tests/files/temp_dir.h"

namespace kedrow {
namespace {

using testing::TTempDir;
using testing::WriteBytes;

TEST(SettingsFilePath, BesideTheExecutableUnlessThatFolderIsClosed) {
  TTempDir dir;
  const std::string exe = dir.Dir();
  // A writable executable folder: a portable copy.
  EXPECT_EQ(SettingsFilePath(exe, "/x", "/home/u"), exe + "Kedrow.ini");
  // A folder that cannot be written (one that is not there stands in for /usr/bin, which root
  // could write too): the user's configuration folder.
  const std::string closed = dir.Path("missing") + "/";
  EXPECT_EQ(SettingsFilePath(closed, "/cfg", "/home/u"), "/cfg/kedrow/Kedrow.ini");
  EXPECT_EQ(SettingsFilePath(closed, nullptr, "/home/u"), "/home/u/.config/kedrow/Kedrow.ini");
  EXPECT_EQ(SettingsFilePath(closed, "relative", "/home/u"), "/home/u/.config/kedrow/Kedrow.ini");
  EXPECT_EQ(SettingsFilePath(closed, nullptr, nullptr), closed + "Kedrow.ini");
  EXPECT_EQ(SettingsFilePath("", "/cfg", "/home/u"), "");
}

// A settings file that cannot be written would keep every change from being stored; root counts
// the file's write bits as everyone else does.
TEST(SettingsFilePath, ASettingsFileThatCannotBeWrittenGivesWayToTheConfigurationFolder) {
  TTempDir dir;
  const std::string exe = dir.Dir();
  WriteBytes(exe + "Kedrow.ini", "[Comb]\nC1=5\n");
  EXPECT_EQ(SettingsFilePath(exe, "/cfg", "/home/u"), exe + "Kedrow.ini");
  ASSERT_EQ(::chmod((exe + "Kedrow.ini").c_str(), 0444), 0);
  EXPECT_EQ(SettingsFilePath(exe, "/cfg", "/home/u"), "/cfg/kedrow/Kedrow.ini");
}

TEST(MakeSettingsFolder, MakesTheMissingFoldersPrivate) {
  TTempDir dir;
  const std::string ini = dir.Path("config/kedrow/Kedrow.ini");
  MakeSettingsFolder(ini);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("config/kedrow")));
  EXPECT_EQ(std::filesystem::status(dir.Path("config/kedrow")).permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_FALSE(std::filesystem::exists(ini));
}

// A file of its own lives where Kedrow.ini does, wherever that is.
TEST(SettingsFileBeside, TakesKedrowIniFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/kedrow/Kedrow.ini", "/opt/kedrow/calc.ini"},
      {"/home/u/.config/kedrow/Kedrow.ini", "/home/u/.config/kedrow/calc.ini"},
      {"/Kedrow.ini", "/calc.ini"},
      {"", ""},
  };
  for (const auto& [ini, beside] : cases) EXPECT_EQ(SettingsFileBeside(ini, "calc.ini"), beside);
}

}  // namespace
}  // namespace kedrow
