// SPDX-License-Identifier: GPL-3.0-or-later
// The text helpers of kedrow-cli in-process: where lines end, how outside text is shown.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/delimited_record.h"
#include "cli/line_breaks.h"
#include "cli/line_filter.h"
#include "cli/terminal_text.h"

namespace kedrow::cli {
namespace {

TEST(FindLineBreak, EveryKindAndTheEndOfARead) {
  const struct {
    std::string_view bytes;
    bool at_end;
    std::size_t at, size;
    const char* why;
  } kRows[] = {
      {"12\n3", false, 2, 1, "LF"},
      {"12\r\n3", false, 2, 2, "CR LF"},
      {"12\r3", false, 2, 1, "a lone CR"},
      {"12\n\r3", false, 2, 1, "LF CR: the LF ends the first line"},
      {"12\r\r\n", false, 2, 1, "CR CR LF: a lone CR first"},
      {"12\r", false, 2, 0, "a CR at the end of a read: an LF may come next"},
      {"12\r", true, 2, 1, "a CR at the end of the input"},
      {"12", true, 2, 0, "no break"},
      {"", true, 0, 0, "nothing"},
      {"abcdefghijklmnopqrstuvwxyz0123\r\n", false, 30, 2, "past the first eight bytes"},
      {"abcdefgh\x8A\x8D\x0B\x0C\x0E\x8Aijklmnop\n", false, 22, 1,
       "bytes next to LF and CR are no breaks"},
  };
  for (const auto& row : kRows) {
    const TLineBreak found = FindLineBreak(row.bytes, row.at_end);
    EXPECT_EQ(found.at, row.at) << row.why;
    EXPECT_EQ(found.size, row.size) << row.why;
  }
}

// Where -j may end a block: only after a break that no later byte can change.
TEST(EndOfWholeLines, NeverBetweenACrAndItsLf) {
  const struct {
    std::string_view bytes;
    std::size_t end;
  } kRows[] = {
      {"1\n2", 2}, {"1\r\n2", 3}, {"1\r2", 2}, {"1\n2\r", 2},
      {"\r", 0},   {"12", 0},     {"\r\r", 1}, {"1\r\n", 3},
  };
  for (const auto& row : kRows) {
    EXPECT_EQ(EndOfWholeLines(row.bytes), row.end) << testing::PrintToString(row.bytes);
  }
}

TEST(QuotedForTerminal, EscapesWhatATerminalWouldActOn) {
  const struct {
    std::string_view text;
    std::size_t max_chars;
    const char* shown;
  } kRows[] = {
      {"cm", 10, "'cm'"},
      {"\u5C3A\u00B5m", 10, "'\u5C3A\u00B5m'"},  // characters are kept
      {"c\x1B[2Jm\n", 10, "'c\\x1B[2Jm\\x0A'"},  // C0 controls
      {"\x7F", 10, "'\\x7F'"},                   // DEL
      {"\x9B"
       "2J",
       10, "'\\x9B2J'"},  // the 8-bit CSI, no UTF-8
      {"\xC2\x9B"
       "2J",
       10, "'\\xC2\\x9B2J'"},            // the same as a C1 control in UTF-8
      {"\xE3\x81", 10, "'\\xE3\\x81'"},  // a character cut short
      {"\xC0\xAF", 10, "'\\xC0\\xAF'"},  // an overlong form
      {"\u00A0", 10, "'\u00A0'"},        // U+00A0 is no control
      {"abcdef", 3, "'abc'..."},
      {"\u5C3A\u5BF8\u5206", 2, "'\u5C3A\u5BF8'..."},  // cut at a character
  };
  for (const auto& row : kRows) {
    EXPECT_EQ(QuotedForTerminal(row.text, row.max_chars), row.shown) << row.shown;
  }
}

TEST(TRecordScanner, FindsTheFieldAcrossQuotesAndLines) {
  const struct {
    std::vector<std::string_view> pieces;  // as the lines and breaks of one record come
    int field;                             // from 0
    bool found;
    std::string_view raw;  // the field's bytes
    int fields;
  } kRows[] = {
      {{"a,b,c"}, 1, true, "b", 3},
      {{"a,\"b,c\",d"}, 1, true, "\"b,c\"", 3},
      {{"a,\"b\"\"c\",d"}, 1, true, "\"b\"\"c\"", 3},
      {{"a,\"b", "\r\n", "c\",d"}, 1, true, "\"b\r\nc\"", 3},
      {{"a,b\"c,d"}, 2, true, "d", 3},  // a quote inside a field is an ordinary character
      {{"a,\"b\"x,d"}, 1, true, "\"b\"x", 3},
      {{"a,b,"}, 2, true, "", 3},  // an empty last field
      {{"a,,c"}, 1, true, "", 3},
      {{""}, 0, true, "", 1},
      {{"a,b"}, 2, false, "", 2},
  };
  for (const auto& row : kRows) {
    TRecordScanner scanner(',', row.field);
    std::string record;
    for (const std::string_view piece : row.pieces) {
      scanner.Feed(piece);
      record += piece;
    }
    EXPECT_FALSE(scanner.open()) << record;
    EXPECT_EQ(scanner.found(), row.found) << record;
    EXPECT_EQ(scanner.fields(), row.fields) << record;
    if (row.found) {
      EXPECT_EQ(record.substr(scanner.begin(), scanner.end() - scanner.begin()), row.raw) << record;
    }
  }
  TRecordScanner open(',', 0);
  open.Feed("\"a,b");
  EXPECT_TRUE(open.open());
  open.Feed("\"\"");  // a doubled quote keeps it open
  EXPECT_TRUE(open.open());
}

TEST(FieldValue, UnquotesAndQuotesBack) {
  EXPECT_EQ(FieldValue("12mm"), "12mm");
  EXPECT_EQ(FieldValue("\"5'3\"\"\""), "5'3\"");
  EXPECT_EQ(FieldValue("\"1\"m"), "1m");
  EXPECT_EQ(FieldValue("\"a,b"), "a,b");  // never closed: the rest
  std::string out;
  AppendField(out, "1yd 2ft", ' ', false);
  AppendField(out, ",", ' ', false);
  AppendField(out, "5'3\"", ',', false);
  AppendField(out, "1cm", ',', true);
  EXPECT_EQ(out, "\"1yd 2ft\",\"5'3\"\"\"\"1cm\"");
}

}  // namespace
}  // namespace kedrow::cli
