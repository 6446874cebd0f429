// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/file_stamp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/files/temp_dir.h"

namespace kedrow {
namespace {

using testing::TTempDir;
using testing::WriteBytes;

TEST(IsFileAsStamped, TheBytesDecide) {
  struct TCase {
    const char* why;
    std::string now;  // what the file holds at the look; "-" for no file
    bool same;
  };
  const std::string loaded(3 << 20, 'a');  // read back in several pieces
  std::string lastByte = loaded;
  lastByte.back() = 'b';
  const TCase cases[] = {
      {"untouched", loaded, true},
      {"written again with the same bytes", loaded, true},
      {"one byte other, same size, same tick", lastByte, false},
      {"shorter", loaded.substr(1), false},
      {"empty", "", false},
      {"gone", "-", false},
  };
  for (const TCase& c : cases) {
    TTempDir dir;
    const std::string path = dir.Path("doc.txt");
    WriteBytes(path, loaded);
    const TFileStamp stamp = StampOf(loaded);
    if (c.now == "-")
      std::filesystem::remove(path);
    else
      WriteBytes(path, c.now);
    EXPECT_EQ(IsFileAsStamped(path, stamp), c.same) << c.why;
  }
  TTempDir dir;
  EXPECT_FALSE(IsFileAsStamped(dir.Dir(), StampOf(""))) << "a folder";
}

}  // namespace
}  // namespace kedrow
