// SPDX-License-Identifier: GPL-3.0-or-later
// The text helpers of kedrow-cli in-process: how outside text is shown, CSV records.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/delimited_record.h"
#include "cli/terminal_text.h"

namespace kedrow::cli {
namespace {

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
