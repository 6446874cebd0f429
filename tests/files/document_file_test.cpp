// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/document_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lines/line_breaks.h"
#include "tests/files/temp_dir.h"

namespace kedrow {
namespace {

using namespace std::string_literals;
using testing::CountEntries;
using testing::ReadBytes;
using testing::TTempDir;
using testing::WriteBytes;

constexpr TDocEncoding kCp932 = TDocEncoding::Cp932;
constexpr TDocEncoding kUtf8 = TDocEncoding::Utf8;

// Every lead byte with every byte after it: the 398 duplicate pairs, the unassigned ones and the
// lead bytes that stand alone.
std::string EveryPair() {
  std::string s;
  // The counters are unsigned int, since an 8-bit one could never exceed 0xFF and end the inner
  // loop. This gives 124 lead bytes times 256, or 63488 bytes. Each CR and LF has a lead byte
  // before it, so no CR LF pair forms, and an LF comes before the first CR.
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead)
    for (unsigned next = 0; next <= 0xFF; ++next)
      s += {static_cast<char>(lead), static_cast<char>(next)};
  return s;
}

// One file's bytes and what loading must detect in them. Rows without any line break expect CrLf.
struct TFileCase {
  const char* why;
  // A std::string, so that a row can hold NUL bytes; such a row needs the s suffix, or the text
  // would end at its first NUL.
  std::string bytes;
  TDocEncoding encoding;
  bool bom;
  TLineBreak line_break;
};

TEST(Document, AnUneditedDocumentSavesByteForByte) {
  const TFileCase cases[] = {
      {"CP932 CR LF", "1.0m\r\n\x82\x54\x8E\xDA\r\n", kCp932, false, TLineBreak::CrLf},
      {"UTF-8 LF, no final line break", "長さ\n1尺", kUtf8, false, TLineBreak::Lf},
      {"UTF-8 with byte order mark",
       "\xEF\xBB\xBF"
       "a\r\nb",
       kUtf8, true, TLineBreak::CrLf},
      {"byte order mark only", "\xEF\xBB\xBF", kUtf8, true, TLineBreak::CrLf},
      {"mixed line breaks", "\x82\xA0\r\nb\nc\rd\n\r", kCp932, false, TLineBreak::CrLf},
      {"CR only", "a\rb\r", kCp932, false, TLineBreak::Cr},
      {"every pair", EveryPair(), kCp932, false, TLineBreak::Lf},
      {"bytes with no character", "\x80\xA0\xFD\xFE\xFF\n", kCp932, false, TLineBreak::Lf},
      {"lead byte at the end", "abc\x81", kCp932, false, TLineBreak::CrLf},
      {"user-defined characters", "\xF0\x40\xF9\xFC\xED\x40", kCp932, false, TLineBreak::CrLf},
      {"NUL bytes", "a\0b\0"s, kCp932, false, TLineBreak::CrLf},
      {"ASCII only is CP932", "plain\n", kCp932, false, TLineBreak::Lf},
      {"empty", "", kCp932, false, TLineBreak::CrLf},
      {"UTF-8 but for one byte", "長さ\xFF", kCp932, false, TLineBreak::CrLf},
      {"overlong UTF-8 form", "\xC0\xAF", kCp932, false, TLineBreak::CrLf},
      {"UTF-8 with plane 15 characters", "\xF3\xB0\x80\x80", kUtf8, false, TLineBreak::CrLf},
  };
  TTempDir dir;
  for (const TFileCase& c : cases) {
    const std::string path = dir.Path("doc.txt");
    WriteBytes(path, c.bytes);
    // A fresh document for each row, so nothing detected in the row before can carry over.
    TDocText doc;
    ASSERT_FALSE(LoadDocument(path, doc)) << c.why;
    EXPECT_EQ(doc.encoding, c.encoding) << c.why;
    EXPECT_EQ(doc.bom, c.bom) << c.why;
    EXPECT_EQ(doc.line_break, c.line_break) << c.why;
    // With the file gone, the bytes compared below can only come from the save; one that wrote
    // nothing would otherwise pass.
    std::filesystem::remove(path);
    EXPECT_TRUE(SaveDocument(path, doc.utf8, doc).ok()) << c.why;
    EXPECT_EQ(ReadBytes(path), c.bytes) << c.why;
  }
}

TEST(Document, EditsAreSavedInTheDocumentsEncoding) {
  TTempDir dir;
  const std::string path = dir.Path("doc.txt");
  WriteBytes(path,
             "\xEF\xBB\xBF"
             "a");
  TDocText doc;
  ASSERT_FALSE(LoadDocument(path, doc));
  EXPECT_TRUE(SaveDocument(path, doc.utf8 + "\r\nあ😀", doc).ok());
  EXPECT_EQ(ReadBytes(path),
            "\xEF\xBB\xBF"
            "a\r\nあ😀");

  // A pair CP932 holds twice shows as its character and saves as the pair it was read from; the
  // same character added saves as the pair it encodes to.
  WriteBytes(path, "\x87\x90\r\n\x80");
  // Loads into the document that held UTF-8 with a byte order mark; the bytes expected below show
  // that neither survives.
  ASSERT_FALSE(LoadDocument(path, doc));
  // U+2252 takes three bytes in UTF-8, and CR LF makes five.
  EXPECT_EQ(doc.utf8.substr(0, 5), "\u2252\r\n");
  // The one escaped byte is 0x80, which has no character.
  EXPECT_EQ(doc.escaped, 1u);
  EXPECT_EQ(doc.kept, (std::vector<TKeptCode>{{0, 0x8790}}));
  // The additions go behind the old text, so the kept code still belongs to the first character:
  // that one saves as 87 90, the added one as 81 E0.
  EXPECT_TRUE(SaveDocument(path, doc.utf8 + "あ\u2252", doc).ok());
  EXPECT_EQ(ReadBytes(path), "\x87\x90\r\n\x80\x82\xA0\x81\xE0");
}

TEST(Document, TextTheEncodingCannotHoldIsReportedAndNothingIsWritten) {
  TTempDir dir;
  const std::string path = dir.Path("doc.txt");
  WriteBytes(path, "\x82\xA0\r\n");
  TDocText doc;
  ASSERT_FALSE(LoadDocument(path, doc));
  const std::string edited = doc.utf8 + "x\r\n😀";
  const TSaveResult result = SaveDocument(path, edited, doc);
  EXPECT_FALSE(result.ok());
  // No system error is set: a character that cannot be encoded is reported apart from a failed
  // write.
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.unencodable.character, U'😀');
  EXPECT_EQ(LineOfOffset(edited, result.unencodable.offset), 3u);
  EXPECT_EQ(ReadBytes(path), "\x82\xA0\r\n");
  // Only doc.txt is there, so the refused save left no temporary file beside it.
  EXPECT_EQ(CountEntries(dir.Dir()), 1u);
}

TEST(Document, LoadNamesWhyItFailed) {
  TTempDir dir;
  TDocText doc;
  EXPECT_EQ(LoadDocument(dir.Path("none"), doc), std::errc::no_such_file_or_directory);
  EXPECT_EQ(LoadDocument(dir.Dir(), doc), std::errc::is_a_directory);
}

}  // namespace
}  // namespace kedrow
