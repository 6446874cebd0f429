// SPDX-License-Identifier: GPL-3.0-or-later
// The option parser of kedrow-cli, in-process: one row per command line.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/usage.h"
#include "tests/printable.h"

namespace kedrow::cli {
namespace {

// One row of the table of command lines that must parse. The args start at the command, with no
// program name before it. The target is expected as a number, whatever label was typed: "cm" gives
// 1, "in" gives 13 and "ft-in-1/16" gives 26. Fields an option does not touch must hold the
// default, so each row also checks that nothing else was changed.
struct TGoodArgs {
  std::vector<const char*> args;
  TCommand command;
  int target;
  int digits;
  TRoundMode rule;
  TEncoding encoding;
  std::vector<std::string_view> texts;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the row type. Without it a failing row would be shown as a dump of the struct's bytes. Some
// arguments are not valid UTF-8, hence the detour through PrintableName.
void PrintTo(const TGoodArgs& row, std::ostream* os) {
  for (const char* arg : row.args) *os << '\'' << test::PrintableName(arg) << "' ";
}

// The suite needs a name of its own: GoogleTest does not let plain TEST cases, such as those under
// ParseCommandLine, share a suite with a parameterized fixture.
class ParseCommandLineGood : public testing::TestWithParam<TGoodArgs> {};

// An empty error means success. The ASSERT ends the row on a failed parse, so that the real
// message is reported and not a string of mismatched options after it.
TEST_P(ParseCommandLineGood, ReadsEveryChoice) {
  const TGoodArgs& row = GetParam();
  const TParsedCommandLine parsed = ParseCommandLine(row.args);
  ASSERT_EQ(parsed.error, "");
  const TCliOptions& o = parsed.options;
  EXPECT_EQ(o.command, row.command);
  EXPECT_EQ(o.target, row.target);
  EXPECT_EQ(o.digits, row.digits);
  EXPECT_EQ(o.rule, row.rule);
  EXPECT_EQ(o.encoding, row.encoding);
  EXPECT_EQ(o.texts, row.texts);
}

constexpr auto kUtf8 = TEncoding::Utf8;
constexpr auto kCp932 = TEncoding::Cp932;

// Each row becomes a separate test. Two rows pin down order: the CP932 label stands before
// --encoding and must still give target 8, so the result may not depend on the encoding known when
// -t is met. With "-d 2 --help -x" the digits read before --help stay 2, while the unknown -x
// after it raises no error.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseCommandLineGood,
    testing::Values(
        // Defaults: millimetres, no decimals, cut off, UTF-8, standard input.
        TGoodArgs{{"from-mm"}, TCommand::FromMm, 0, 0, rmTruncate, kUtf8, {}},
        TGoodArgs{{"from-mm", "-t", "cm", "-d2", "15"},
                  TCommand::FromMm,
                  1,
                  2,
                  rmTruncate,
                  kUtf8,
                  {"15"}},
        // Every spelling of an option: joined, separate, long with '=' and with a space.
        TGoodArgs{{"from-mm", "-tin", "--digits=3", "--rule", "halfup", "1", "2"},
                  TCommand::FromMm,
                  13,
                  3,
                  rmHalfUp,
                  kUtf8,
                  {"1", "2"}},
        TGoodArgs{{"from-mm", "--target=ft-in-1/16", "-r1", "7"},
                  TCommand::FromMm,
                  26,
                  0,
                  rmRoundUp,
                  kUtf8,
                  {"7"}},
        // Options may follow the texts; the last of a repeated option wins.
        TGoodArgs{
            {"to-mm", "5m", "-d", "1", "-d", "4"}, TCommand::ToMm, 0, 4, rmTruncate, kUtf8, {"5m"}},
        // A '-' that does not start "-letter" is a text: negative quantities need no "--".
        TGoodArgs{{"to-mm", "-5mm", "-", "--5", "-.5"},
                  TCommand::ToMm,
                  0,
                  0,
                  rmTruncate,
                  kUtf8,
                  {"-5mm", "-", "--5", "-.5"}},
        TGoodArgs{{"to-mm", "--", "-d", "--rule"},
                  TCommand::ToMm,
                  0,
                  0,
                  rmTruncate,
                  kUtf8,
                  {"-d", "--rule"}},
        // The encoding decides how a label is compared, wherever it stands.
        TGoodArgs{{"from-mm", "-t", "\x83\xCAm", "--encoding", "CP932"},
                  TCommand::FromMm,
                  8,
                  0,
                  rmTruncate,
                  kCp932,
                  {}},
        TGoodArgs{{"from-mm", "-t", "\xC2\xB5m"}, TCommand::FromMm, 8, 0, rmTruncate, kUtf8, {}},
        TGoodArgs{{"targets", "--encoding=sjis"}, TCommand::Targets, 0, 0, rmTruncate, kCp932, {}},
        // convert takes a target as from-mm does.
        TGoodArgs{{"convert", "-tft-in-1/16", "-d1", "1\x8E\xDA"},
                  TCommand::Convert,
                  26,
                  1,
                  rmTruncate,
                  kUtf8,
                  {"1\x8E\xDA"}},
        // Help and version win over whatever follows.
        TGoodArgs{
            {"from-mm", "-d", "2", "--help", "-x"}, TCommand::Help, 0, 2, rmTruncate, kUtf8, {}},
        TGoodArgs{{"--version", "-x"}, TCommand::Version, 0, 0, rmTruncate, kUtf8, {}}));

// The flags stand on both sides of the text, and "5" right after --strict must remain a text, not
// become the flag's value. The second parse checks that both flags are off by default.
TEST(ParseCommandLine, QuietAndStrictAreFlags) {
  const std::vector<const char*> args = {"to-mm", "--strict", "5", "-q"};
  const TParsedCommandLine parsed = ParseCommandLine(args);
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.quiet);
  EXPECT_TRUE(parsed.options.strict);
  EXPECT_EQ(parsed.options.texts, std::vector<std::string_view>{"5"});
  const TParsedCommandLine plain = ParseCommandLine(std::vector<const char*>{"to-mm"});
  EXPECT_FALSE(plain.options.quiet || plain.options.strict);
}

// Short options bundle as getopt users type them: flags one after another, and the last may
// take its value attached or as the next argument.
TEST(ParseCommandLine, BundlesShortOptions) {
  const struct {
    std::vector<const char*> args;
    bool quiet;
    int digits;
    int target;
    std::vector<std::string_view> texts;
  } kRows[] = {{{"to-mm", "-qd1"}, true, 1, 0, {}},
               {{"to-mm", "-qd", "2", "5"}, true, 2, 0, {"5"}},
               {{"from-mm", "-qtcm", "7"}, true, 0, 1, {"7"}},
               {{"from-mm", "-qqt", "in"}, true, 0, 13, {}},
               // A value is all the rest, even where it looks like more options.
               {{"from-mm", "-tqd"}, false, 0, -1, {}}};
  for (const auto& row : kRows) {
    const TParsedCommandLine parsed = ParseCommandLine(row.args);
    if (row.target < 0) {
      EXPECT_EQ(parsed.error, "unknown target 'qd' (see 'kedrow-cli targets')");
      continue;
    }
    ASSERT_EQ(parsed.error, "") << row.args[1];
    EXPECT_EQ(parsed.options.quiet, row.quiet) << row.args[1];
    EXPECT_EQ(parsed.options.digits, row.digits) << row.args[1];
    EXPECT_EQ(parsed.options.target, row.target) << row.args[1];
    EXPECT_EQ(parsed.options.texts, row.texts) << row.args[1];
  }
  // Help ends the command line wherever it stands in a bundle.
  EXPECT_EQ(ParseCommandLine(std::vector<const char*>{"to-mm", "-qhx"}).options.command,
            TCommand::Help);
}

// One row of the table of command lines that must be refused. The error is the whole message,
// compared exactly, so rewording a message in the parser means changing its row here.
struct TBadArgs {
  std::vector<const char*> args;
  std::string_view error;
};

// An empty argument list is a valid row, and the loop prints nothing for it, so it gets words of
// its own.
void PrintTo(const TBadArgs& row, std::ostream* os) {
  for (const char* arg : row.args) *os << '\'' << test::PrintableName(arg) << "' ";
  if (row.args.empty()) *os << "no arguments";
}

class ParseCommandLineBad : public testing::TestWithParam<TBadArgs> {};

// Only the message is compared; what the options hold after a failed parse is left open.
TEST_P(ParseCommandLineBad, NamesTheFault) {
  EXPECT_EQ(ParseCommandLine(GetParam().args).error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseCommandLineBad,
    testing::Values(
        TBadArgs{{}, "no command given"}, TBadArgs{{"convrt"}, "unknown command 'convrt'"},
        TBadArgs{{"to-mm", "--quiet=yes"}, "option '--quiet' takes no value"},
        TBadArgs{{"to-mm", "-q1"}, "option '-q' takes no value"},
        TBadArgs{{"to-mm", "-qd"}, "option '-d' needs a value"},
        TBadArgs{{"to-mm", "-qz"}, "unknown option '-z'"},
        TBadArgs{{"to-mm", "-q\xC3\xA9"}, "option '-q' takes no value"},
        TBadArgs{{"to-mm", "-qdx"}, "DIGITS must be 0 to 9, not 'x'"},
        TBadArgs{{"targets", "-qd1"}, "'targets' takes no digits"},
        // Help and version are flags as the others are, as options and as commands.
        TBadArgs{{"to-mm", "--help=x"}, "option '--help' takes no value"},
        TBadArgs{{"to-mm", "--version="}, "option '--version' takes no value"},
        TBadArgs{{"--help=x"}, "option '--help' takes no value"},
        TBadArgs{{"--version=1"}, "option '--version' takes no value"},
        TBadArgs{{"--width=3"}, "unknown option '--width=3'"},
        TBadArgs{{"-x"}, "unknown option '-x'"},
        TBadArgs{{"from-mm", "--width=3"}, "unknown option '--width'"},
        TBadArgs{{"from-mm", "-d"}, "option '-d' needs a value"},
        TBadArgs{{"from-mm", "-d", "10"}, "DIGITS must be 0 to 9, not '10'"},
        TBadArgs{{"from-mm", "-r", "nearest"},
                 "RULE must be truncate, roundup or halfup (0, 1, 2), not 'nearest'"},
        TBadArgs{{"from-mm", "--encoding", "latin1"},
                 "ENCODING must be utf-8 (or utf8) or cp932 (or windows-31j, shift_jis, sjis), not "
                 "'latin1'"},
        TBadArgs{{"from-mm", "-t", "47"}, "unknown target '47' (see 'kedrow-cli targets')"},
        // A micro sign is no CP932 label when the bytes are read as CP932.
        TBadArgs{{"from-mm", "-t", "\xC2\xB5m", "--encoding", "cp932"},
                 "unknown target '\xC2\xB5m' (see 'kedrow-cli targets')"},
        TBadArgs{{"to-mm", "-t", "cm"}, "'to-mm' takes no target"},
        TBadArgs{{"targets", "5"}, "'targets' takes no TEXT, got '5'"},
        TBadArgs{{"targets", "-r", "0"}, "'targets' takes no rule"},
        TBadArgs{{"targets", "-j", "2"}, "'targets' takes no jobs"},
        TBadArgs{{"from-mm", "-j", "257"}, "JOBS must be 0 to 256, not '257'"},
        TBadArgs{{"to-mm", "--jobs=-1"}, "JOBS must be 0 to 256, not '-1'"},
        TBadArgs{{"to-mm", "-j"}, "option '-j' needs a value"},
        // Control bytes are escaped so a message cannot drive the terminal.
        TBadArgs{{"from-mm", "-t", "c\x1b[2J"},
                 "unknown target 'c\\x1B[2J' (see 'kedrow-cli targets')"}));

// Covers the default of 1 and both ends of the accepted range, 0 and 256; the values just beyond
// are in the table of refused command lines.
TEST(ParseCommandLine, ReadsTheNumberOfJobs) {
  const struct {
    std::vector<const char*> args;
    int jobs;
  } kRows[] = {{{"from-mm", "15"}, 1},
               {{"from-mm", "-j", "4"}, 4},
               {{"from-mm", "-j0"}, 0},
               {{"to-mm", "--jobs=256"}, 256},
               {{"to-mm", "--jobs", "2", "5mm"}, 2}};
  for (const auto& row : kRows) {
    const TParsedCommandLine parsed = ParseCommandLine(row.args);
    EXPECT_EQ(parsed.error, "");
    // The second argument labels a failure, so every row needs at least two.
    EXPECT_EQ(parsed.options.jobs, row.jobs) << row.args[1];
  }
}

// The help's options are made from the option table: every option is shown by its names, and
// no line of them outgrows an 80-column terminal (a three-byte UTF-8 character takes two).
TEST(HelpText, ShowsEveryOptionWithinEightyColumns) {
  const std::string help = HelpText();
  for (const TOption& option : CommandLineOptions()) {
    std::string names = "--" + std::string(option.long_name);
    // A short name of '\0' means the option has none. For -d and --digits this builds "-d,
    // --digits".
    if (option.short_name != '\0') names = std::string{'-', option.short_name, ','} + " " + names;
    EXPECT_NE(help.find("  " + names), std::string::npos) << names;
  }
  // The ASSERT matters because the position is used as a start offset below, which npos cannot be.
  std::size_t line_start = help.find("Options:\n");
  ASSERT_NE(line_start, std::string::npos);
  // The block ends at the first blank line; this is the position of the newline that closes its
  // last line.
  const std::size_t options_end = help.find("\n\n", line_start);
  while (line_start < options_end) {
    const std::size_t line_end = help.find('\n', line_start);
    const std::string_view line = std::string_view(help).substr(line_start, line_end - line_start);
    int columns = 0;
    for (std::size_t i = 0; i < line.size();) {
      // Where char is signed, bytes from 0x80 up would be negative and pass for ASCII in the
      // comparison below.
      const auto lead = static_cast<unsigned char>(line[i]);
      // The lead byte gives the length of the UTF-8 character: 0x6D is 1 byte, 0xC2 starts 2 and
      // 0xE5 starts 3. This holds only while i stands on a lead byte, which stepping by whole
      // characters ensures.
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      // For example, "mm" and one three-byte character are 5 bytes but 4 columns.
      columns += length == 3 ? 2 : 1;
      i += length;
    }
    EXPECT_LE(columns, 80) << line;
    // After the last line, line_end equals options_end, so the new start lies beyond it and the
    // loop stops.
    line_start = line_end + 1;
  }
}

}  // namespace
}  // namespace kedrow::cli
