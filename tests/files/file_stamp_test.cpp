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
  std::string last_byte = loaded;
  last_byte.back() = 'b';
  const TCase cases[] = {
      {"untouched", loaded, true},
      {"written again with the same bytes", loaded, true},
      {"one byte other, same size, same tick", last_byte, false},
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

// XXH3 (64 bits), read a piece at a time, agrees with the stamp of the whole; the known value of
// the empty text shows it is the packaged hash and not one of our own.
TEST(StampFile, IsXxh3OfTheBytesReadPieceByPiece) {
  EXPECT_EQ(StampOf("").hash, 0x2D06800538D394C2ULL);
  TTempDir dir;
  std::string bytes(5 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  WriteBytes(dir.Path("doc.txt"), bytes);
  EXPECT_EQ(StampFile(dir.Path("doc.txt")), StampOf(bytes));
  EXPECT_EQ(StampFile(dir.Path("none")), std::nullopt);
  EXPECT_EQ(StampFile(dir.Dir()), std::nullopt);
}

}  // namespace
}  // namespace kedrow
