// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/files/temp_dir.h"

namespace kedrow {
namespace {

using namespace std::string_literals;
using testing::ReadBytes;
using testing::TTempDir;
using testing::WriteBytes;

// Runs the settings functions on real files in a temporary folder. IniReadStr fetches one value,
// cut to a buffer size, IniWriteStr changes one value in the file, and IniWriteValues applies a
// list that must leave the same bytes as single writes in the same order. The last test checks
// that a refused write leaves what is on disk as it was.
TEST(IniReadStr, CutsTheValueToTheBuffer) {
  TTempDir dir;
  const std::string ini = dir.Path("Kedrow.ini");
  WriteBytes(ini,
             "[Comb]\r\nC1=123456789012345678901234567890\r\n"
             "C2=\x83\x41\x83\x41\r\nC3=12\0003\r\nC4=\r\n"s);
  // The size includes a closing NUL, so 22 leaves 21 bytes. For C2, size 4 leaves 3 bytes, room
  // for one two-byte character, and size 2 leaves 1 byte, room for none. The result is false
  // whenever the value comes out empty, whether the key is missing, empty or cut to nothing.
  struct TCase {
    const char* key;
    int buffer_size;
    const char* value;
    bool result;
  } const cases[] = {
      {"C1", 22, "123456789012345678901", true},  // 21 of 30 characters seen
      {"c1", 2, "1", true},
      {"C1", 1, "", false},
      {"C1", 0, "", false},
      {"C2", 4, "\x83\x41", true},  // the second character would be split
      {"C2", 2, "", false},
      {"C3", 22, "12", true},  // a NUL byte ends the value
      {"C4", 22, "", false},
      {"C5", 22, "", false},
  };
  for (const TCase& c : cases) {
    // The old content shows that a failed read clears the value too.
    std::string value = "stale";
    EXPECT_EQ(IniReadStr("Comb", c.key, value, ini, c.buffer_size), c.result) << c.key;
    EXPECT_EQ(value, c.value) << c.key << " " << c.buffer_size;
  }
  std::string value = "stale";
  EXPECT_FALSE(IniReadStr("Comb", "C1", value, dir.Path("missing.ini"), 22));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(IniReadStr("Comb", "C1", value, dir.Dir(), 22));
}

TEST(IniWriteStr, FirstRunWritesTheFileLineByLine) {
  TTempDir dir;
  const std::string ini = dir.Path("Kedrow.ini");
  EXPECT_TRUE(IniWriteStr("Form", "F1_X", "192", ini));
  EXPECT_TRUE(IniWriteStr("Form", "F1_Y", "107", ini));
  EXPECT_TRUE(IniWriteStr("Comb", "C1", "-1", ini));
  // A second write to a key replaces its value in place, so F1_X stays above F1_Y.
  EXPECT_TRUE(IniWriteStr("Form", "F1_X", "5", ini));
  EXPECT_EQ(ReadBytes(ini), "[Form]\nF1_X=5\nF1_Y=107\n[Comb]\nC1=-1\n");
  std::string value;
  EXPECT_TRUE(IniReadStr("Comb", "C1", value, ini, 22));
  EXPECT_EQ(value, "-1");
}

// All at once, the bytes of one write after another; a value that would not read back is left out.
TEST(IniWriteValues, WritesWhatKeyAfterKeyWouldInOneGo) {
  // The fourth entry is refused because its key holds an equals sign. The fifth names the same key
  // as the first in other letter case, so F1_X ends as 6: order matters.
  const TIniValue values[] = {{"Form", "F1_X", "5"},
                              {"Comb", "C1", "-1"},
                              {"Form", "F1_W", "700"},
                              {"Form", "Bad=", "1"},
                              {"form", "f1_x", "6"}};
  // The starts are no file at all, a CR LF file with a comment, and a file whose last line has no
  // break.
  for (const std::string start : {"", "; mine\r\n[Comb]\r\nC1=3\r\n", "[Form]\nF1_X=1"}) {
    TTempDir dir;
    const std::string one = dir.Path("one.ini"), all = dir.Path("all.ini");
    if (!start.empty()) {
      WriteBytes(one, start);
      WriteBytes(all, start);
    }
    // The result is ignored because the refused entry fails here as well.
    for (const TIniValue& v : values) IniWriteStr(v.section, v.key, v.value, one);
    EXPECT_FALSE(IniWriteValues(values, all));  // one of them could not be written
    EXPECT_EQ(ReadBytes(all), ReadBytes(one)) << start;
    // The first three entries are all valid, so the result is now true.
    EXPECT_TRUE(IniWriteValues(std::span(values, 3), all));
  }
}

TEST(IniWriteStr, NeverLosesWhatItCannotRead) {
  TTempDir dir;
  // A folder, a FIFO and an oversized file where the settings file should be stay as they are.
  std::filesystem::create_directory(dir.Path("folder.ini"));
  // Opening a FIFO to read normally blocks until a writer comes, so a write that simply opened it
  // would hang the test.
  ASSERT_EQ(::mkfifo(dir.Path("fifo.ini").c_str(), 0600), 0);
  const std::string huge = dir.Path("huge.ini");
  std::string big = "[Form]\nF1_X=1\n";
  // The text begins with a valid section and key and is padded with comment characters to 17 MiB,
  // so its size is what gets it refused.
  big.resize(17 * 1024 * 1024, ';');
  WriteBytes(huge, big);

  EXPECT_FALSE(IniWriteStr("Form", "F1_X", "2", dir.Path("folder.ini")));
  EXPECT_FALSE(IniWriteStr("Form", "F1_X", "2", dir.Path("fifo.ini")));
  EXPECT_FALSE(IniWriteStr("Form", "F1_X", "2", huge));
  EXPECT_FALSE(IniWriteStr("Form", "F1_X", "2", dir.Path("no/such/folder.ini")));
  // Written as it is, this value would start a section [X]; the refusal must come before the file
  // is created.
  EXPECT_FALSE(IniWriteStr("Form", "F1_X", "2\n[X]", dir.Path("new.ini")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("folder.ini")));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.Path("fifo.ini")));
  EXPECT_EQ(ReadBytes(huge), big);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("new.ini")));
}

}  // namespace
}  // namespace kedrow
