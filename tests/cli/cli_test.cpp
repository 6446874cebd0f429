// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end runs of the built kedrow-cli (its path comes from the build).
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/conversion.h"
#include "core/length_expression.h"
#include "text/cp932_best_fit.h"
#include "words/expression_words.h"
#include "words/reading_words.h"

namespace {

struct TRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when the process did not exit normally
};

// A temporary file holding `content`, removed with the object.
class TTempFile {
 public:
  explicit TTempFile(std::string_view content) {
    char name[] = "/tmp/kedrow-cli-test-XXXXXX";
    fd_ = mkstemp(name);
    path_ = name;
    if (fd_ >= 0 && !content.empty()) {
      EXPECT_EQ(write(fd_, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    }
  }
  ~TTempFile() {
    close(fd_);
    unlink(path_.c_str());
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  std::string Read() const {
    std::string s;
    char buf[65536];
    ssize_t n;
    lseek(fd_, 0, SEEK_SET);
    while ((n = read(fd_, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
    return s;
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::string path_;
};

enum class TStdout { Captured, Closed };

// Runs kedrow-cli with `args`, `input` on standard input; both outputs captured.
TRun RunCli(const std::vector<std::string>& args, std::string_view input = "",
            TStdout out_mode = TStdout::Captured) {
  TTempFile in(input), out(""), err("");
  std::vector<char*> argv{const_cast<char*>(KEDROW_CLI)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    lseek(in.fd(), 0, SEEK_SET);
    dup2(in.fd(), STDIN_FILENO);
    if (out_mode == TStdout::Captured) {
      dup2(out.fd(), STDOUT_FILENO);
    } else {
      close(STDOUT_FILENO);
    }
    dup2(err.fd(), STDERR_FILENO);
    execv(KEDROW_CLI, argv.data());
    _exit(127);
  }
  TRun run;
  int wstatus = 0;
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
    run.status = WEXITSTATUS(wstatus);
  }
  run.out = out.Read();
  run.err = err.Read();
  return run;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

struct TMeasuredRun : TRun {
  long peak_kb = 0;  // the most memory the process held (ru_maxrss)
};

// Runs kedrow-cli with `args`, standard input read from `in_fd` (from its start, when it is a
// file), both outputs captured;
// `in_child` runs in the child before the program starts (limits, another user).
TMeasuredRun RunCliOn(int in_fd, const std::vector<std::string>& args,
                      const std::function<void()>& in_child = {},
                      const std::string& program = KEDROW_CLI) {
  TTempFile out(""), err("");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    lseek(in_fd, 0, SEEK_SET);
    dup2(in_fd, STDIN_FILENO);
    dup2(out.fd(), STDOUT_FILENO);
    dup2(err.fd(), STDERR_FILENO);
    if (in_child) in_child();
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  TMeasuredRun run;
  int wstatus = 0;
  rusage usage{};
  if (pid > 0 && wait4(pid, &wstatus, 0, &usage) == pid && WIFEXITED(wstatus)) {
    run.status = WEXITSTATUS(wstatus);
  }
  run.peak_kb = usage.ru_maxrss;
  run.out = out.Read();
  run.err = err.Read();
  return run;
}

std::string Cp932(std::string_view utf8) {
  return kedrow::Utf8ToCp932(utf8);
}

// One table row: a line of input converted with one set of options.
struct TCase {
  std::vector<std::string> options;
  std::string_view input;     // UTF-8; converted to CP932 for the cp932 runs
  std::string_view expected;  // UTF-8
  bool read_in_part = false;  // the line is converted with a warning
};

constexpr bool kWarned = true;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t lf; (lf = text.find('\n', begin)) != std::string::npos; begin = lf + 1) {
    lines.push_back(text.substr(begin, lf - begin));
  }
  if (begin < text.size()) lines.push_back(text.substr(begin));
  return lines;
}

// The rows with the same options run as the lines of one input, in both encodings,
// and each must give its text (in that encoding), with exit status 0 and a warning
// for exactly the rows read only in part.
void ExpectRows(const std::vector<TCase>& cases) {
  std::map<std::vector<std::string>, std::vector<const TCase*>> groups;
  for (const TCase& c : cases) groups[c.options].push_back(&c);
  for (const auto& [options, rows] : groups) {
    for (const bool cp932 : {false, true}) {
      std::vector<std::string> args;
      for (const auto& a : options) args.push_back(cp932 ? Cp932(a) : a);
      args.push_back(cp932 ? "--encoding=cp932" : "--encoding=utf-8");
      std::string input;
      for (const TCase* c : rows) input += (cp932 ? Cp932(c->input) : std::string(c->input)) + "\n";
      std::string shown;
      for (const auto& a : options) shown += a + " ";
      shown += cp932 ? "--encoding=cp932" : "--encoding=utf-8";

      const TRun run = RunCli(args, input);
      EXPECT_EQ(run.status, 0) << shown;
      std::string warned;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->read_in_part) warned += "kedrow-cli: line " + std::to_string(i + 1) + ": ";
      }
      std::string warnings;  // the start of each message, up to the line number
      for (const std::string& message : SplitLines(run.err)) {
        warnings += message.substr(0, message.find(": ", 12) + 2);
      }
      EXPECT_EQ(warnings, warned) << shown << "\n" << run.err;
      const std::vector<std::string> lines = SplitLines(run.out);
      ASSERT_EQ(lines.size(), rows.size()) << shown << "\n" << run.out;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view expected = rows[i]->expected;
        EXPECT_EQ(lines[i], cp932 ? Cp932(expected) : std::string(expected))
            << shown << " ‹" << rows[i]->input << "›";
      }
    }
  }
}

std::vector<std::string> Rule(int rule) {
  static const char* const kNames[] = {"truncate", "roundup", "halfup"};
  return {"-r", kNames[rule]};
}

// Adds a row per rule for results every rule gives.
void AddAnyRule(std::vector<TCase>& cases, std::vector<std::string> options, std::string_view input,
                std::string_view expected, bool read_in_part = false) {
  for (int rule = 0; rule < 3; ++rule) {
    std::vector<std::string> with_rule = options;
    for (auto& a : Rule(rule)) with_rule.push_back(a);
    cases.push_back({with_rule, input, expected, read_in_part});
  }
}

TEST(CliFromMm, GivesTheConversionResults) {
  std::vector<TCase> cases = {
      {{"-t", "in", "-d", "0", "-r", "truncate"}, "25.4", "0in"},  // the product is just below 1
      {{"-t", "in", "-d", "0", "-r", "roundup"}, "25.4", "1in"},
      {{"-t", "in", "-d", "0", "-r", "halfup"}, "25.4", "1in"},
      {{"-t", "in", "-d", "2", "-r", "truncate"}, "25.4", "0.99in"},
      {{"-t", "m", "-d", "3", "-r", "truncate"}, "1,234.5", "1.234m"},
      {{"-t", "m", "-d", "3", "-r", "halfup"}, "1,234.5", "1.234m"},  // just below 1.2345
      {{"-t", "m", "-d", "3", "-r", "roundup"}, "1,234.5", "1.235m"},
      {{"-t", "mm", "-d", "2", "-r", "halfup"}, "2.675", "2.67mm"},
      {{"-t", "mm", "-d", "2", "-r", "halfup"}, "0.125", "0.13mm"},
      {{"-t", "mm", "-d", "2", "-r", "halfup"}, "1.005", "1.00mm"},
      {{"-t", "cm", "-d", "1", "-r", "halfup"}, "1.5", "0.2cm"},  // 0.15000000000000002
      {{"-t", "mm", "-d", "9", "-r", "truncate"}, "12345678.123456789", "12345678.123456800mm"},
      {{"-t", "mm", "-d", "0", "-r", "truncate"}, "999999999999999", "999999999999999mm"},
      {{"-t", "mm", "-d", "0", "-r", "truncate"}, "1000000000000000", "1E15mm"},
      {{"-t", "mm", "-d", "0", "-r", "truncate"}, "9999999999999999", "1E16mm"},  // nearest: 1E16
      {{"-t", "尺", "-d", "4", "-r", "halfup"}, "1000", "3.3000尺"},
      {{"-t", "ft-in-1/16"}, "1612.9", "5′-3 1/2″"},
      // Defaults: mm, 0 digits, truncate; signs and letters dropped, with a warning.
      {{}, "-1e3", "13mm", kWarned},
      {{}, "1.2.3", "0mm", kWarned},
      {{}, "１２", "0mm", kWarned},  // full-width digits are dropped
      {{}, "1,5", "15mm", kWarned},  // a decimal comma
      {{}, " 1,234.5 mm ", "1234mm"},
  };
  AddAnyRule(cases, {"-t", "cm", "-d", "2"}, "", "");  // an empty line stays empty
  AddAnyRule(cases, {"-t", "cm", "-d", "2"}, " ", "0.00cm", kWarned);
  AddAnyRule(cases, {"-t", "cm", "-d", "2"}, "15", "1.50cm");
  AddAnyRule(cases, {"-t", "mm", "-d", "2"}, "-5", "5.00mm", kWarned);
  AddAnyRule(cases, {"-t", "ft", "-d", "3"}, "304.8", "1.000ft");
  AddAnyRule(cases, {"-t", "Tm", "-d", "9"}, "1", "0.000000000Tm");
  AddAnyRule(cases, {"-t", "pm"}, "1", "1000000000pm");
  AddAnyRule(cases, {"-t", "angstrom"}, "1", "10000000\u212B");
  AddAnyRule(cases, {"-t", "Ｍ", "-d", "2"}, "1852000", "1.00Ｍ");
  AddAnyRule(cases, {"-t", "mm", "-d", "9"}, "123456789012.345", "123456789012.345000000mm");
  for (auto& c : cases) c.options.insert(c.options.begin(), "from-mm");
  ExpectRows(cases);
}

TEST(CliFromMm, NamesTargetsByIndexLabelAliasAndBestFit) {
  struct TName {
    std::string name;
    std::string_view result;  // of 1000 mm, 0 digits
  };
  const TName names[] = {
      {"8", "1000000μm"},
      {"μm", "1000000μm"},
      {"um", "1000000μm"},
      {"µm", "1000000μm"},              // micro sign
      {"\u00C5", "10000000000\u212B"},  // A with ring above
      {"\u212B", "10000000000\u212B"},  // angstrom sign
      {"　cm", "100cm"},                // with the full-width space the list shows
      {"shaku-mo", "3尺 3寸 "},
      {"尺寸分厘毛", "3尺 3寸 "},
      {"40", "3尺 3寸 "},
  };
  for (const auto& n : names) {
    EXPECT_EQ(RunCli({"from-mm", "-t", n.name, "1000"}).out, std::string(n.result) + "\n")
        << n.name;
  }
  // In cp932 mode the label is given as CP932 bytes, and a UTF-8 label is no label.
  EXPECT_EQ(RunCli({"from-mm", "--encoding", "cp932", "-t", Cp932("尺寸分厘毛"), "1000"}).out,
            Cp932("3尺 3寸 ") + "\n");
  EXPECT_EQ(RunCli({"from-mm", "--encoding", "cp932", "-t", "尺寸分厘毛", "1000"}).status, 2);
}

TEST(CliToMm, GivesTheQuantityResults) {
  // Every documented corner of the reader, as a script sees it.
  std::vector<TCase> cases = {
      {{"-d", "0", "-r", "truncate"}, "1m50cm", "1500"},
      {{"-d", "0", "-r", "truncate"}, "1m 50cm", "1500"},
      {{"-d", "1", "-r", "halfup"}, "5′3″", "1600.2"},
      {{"-d", "1", "-r", "halfup"}, "5’3”", "1600.2"},
      {{"-d", "1", "-r", "halfup"}, "5'3\"", "1600.2"},
      {{"-d", "1", "-r", "halfup"}, "5′-3 1/2″", "1612.9"},
      {{"-d", "1", "-r", "halfup"}, "10′ 6″", "3200.4"},
      {{"-d", "2", "-r", "halfup"}, "5 1/2in", "139.70"},
      {{"-d", "2", "-r", "halfup"}, "5 1/2 in", "5.50", kWarned},
      {{"-d", "1", "-r", "halfup"}, "5 3in", "203.2"},
      {{"-d", "1", "-r", "halfup"}, "5  3in", "76.2", kWarned},
      {{"-d", "1", "-r", "halfup"}, "1/0in", "25.4"},
      {{"-d", "3", "-r", "halfup"}, "1/2/4in", "12.700", kWarned},
      {{"-d", "0", "-r", "truncate"}, "1/2", "2", kWarned},
      {{"-d", "1", "-r", "truncate"}, "5 1/2", "2.0", kWarned},
      {{"-d", "3", "-r", "truncate"}, "1尺", "303.030"},
      {{"-d", "3", "-r", "roundup"}, "1尺", "303.031"},
      {{"-d", "3", "-r", "halfup"}, "1尺", "303.030"},
      {{"-d", "2", "-r", "halfup"}, "1丈2尺3寸", "3727.27"},
      {{"-d", "4", "-r", "halfup"}, "1尺 2寸", "363.6364"},
      {{"-d", "0", "-r", "halfup"}, "-0.4mm", "0"},
      {{"-d", "1", "-r", "roundup"}, "-1.21mm", "-1.2"},
      {{"-d", "1", "-r", "truncate"}, "-.5mm", "-0.5"},
      {{"-d", "1", "-r", "truncate"}, "1.5e3mm", "4.5", kWarned},
      {{"-d", "1", "-r", "truncate"}, "５．５ｃｍ", "55.0"},
      {{"-d", "9", "-r", "truncate"}, "1NM", "0.000000999"},
      {{"-d", "0", "-r", "truncate"}, "999999999999999mm", "999999999999999"},
  };
  const TCase any_rule[] = {
      {{}, "", ""},  // an empty line stays empty
      {{}, "5", "5"},
      {{}, "5 ft", "5", kWarned},
      {{}, "5 ", "0", kWarned},
      {{}, "5/", "0", kWarned},
      {{}, "5-3", "8"},
      {{}, "1m-50cm", "1500", kWarned},  // the advice that the minus adds the lengths
      {{}, "1m+50cm", "501", kWarned},
      {{}, "1mi 2fur ", "2011680"},
      {{}, "-5mm", "-5"},
      {{}, "－５ｍｍ", "-5"},
      {{}, "ー5mm", "-5"},
      {{}, "- 5mm", "-5"},
      {{}, "--5", "-5"},
      {{}, "  -5mm", "5", kWarned},
      {{}, "-", "0", kWarned},
      {{}, ".5m", "500"},
      {{}, "1,000mm", "1000"},
      {{}, "1,5mm", "15", kWarned},
      {{}, "5mm,3mm", "8", kWarned},
      {{}, "1，000mm", "1", kWarned},
      {{}, "1.5.2mm", "0", kWarned},
      {{}, "mm", "0", kWarned},
      {{}, "5xyz", "5", kWarned},
      {{}, "1M", "1852000"},
      {{}, "1Tm", "1E15"},
  };
  for (const TCase& c : any_rule) {
    AddAnyRule(cases, {"-d", "0"}, c.input, c.expected, c.read_in_part);
  }
  for (auto& c : cases) c.options.insert(c.options.begin(), "to-mm");
  ExpectRows(cases);

  // The UTF-8 best fits reach the reader as the characters they stand for.
  EXPECT_EQ(
      RunCli({"to-mm", "-d", "7", "-r", "halfup", "\u22125\u00B5m", "1\u00C5", "5\u00A01/2in"}).out,
      "-0.0050000\n0.0000001\n139.7000000\n");
  // An empty TEXT converts like an empty box; only an empty line of a stream stays empty.
  EXPECT_EQ(RunCli({"to-mm", "-d", "2", ""}).out, "0.00\n");
  EXPECT_EQ(RunCli({"from-mm", "-t", "cm", "-d", "2", ""}).out, "0.00cm\n");
  // Texts that begin with a minus are texts, not options.
  EXPECT_EQ(RunCli({"to-mm", "-q", "-5mm", "--5", "-", "--", "-mm"}).out, "-5\n-5\n0\n0\n");
}

TEST(CliLines, KeepEachLineBreakAndEveryLine) {
  // LF, CR LF, an empty line of each kind, and a last line without a break.
  const TRun run = RunCli({"from-mm", "-t", "cm", "-d", "1"}, "15\r\n\r\n20\n\n3\r\n1.5");
  EXPECT_EQ(run.out, "1.5cm\r\n\r\n2.0cm\n\n0.3cm\r\n0.1cm");
  EXPECT_EQ(run.status, 0);

  // A line far longer than any read buffer is read whole.
  const std::string long_line = std::string(300000, 'x') + "1\n";
  EXPECT_EQ(RunCli({"from-mm"}, long_line + "2\n").out, "1mm\n2mm\n");

  EXPECT_EQ(RunCli({"from-mm"}, "").out, "");
}

// One run of kedrow-cli and everything it must give back.
struct TStreamCase {
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
  const char* why;
};

void ExpectRuns(const std::vector<TStreamCase>& cases) {
  for (const TStreamCase& c : cases) {
    const TRun run = RunCli(c.args, c.input);
    EXPECT_EQ(run.out, c.out) << c.why;
    EXPECT_EQ(run.err, c.err) << c.why;
    EXPECT_EQ(run.status, c.status) << c.why;
  }
}

TEST(CliLines, LoneCrEndsALineAndEachBreakIsKept) {
  const std::string crlf_across_reads = std::string(65535, ' ') + "7\r\n8\n";
  ExpectRuns({
      {{"from-mm", "-t", "cm"}, "10\r20\r30\r", "1cm\r2cm\r3cm\r", "", 0, "CR only"},
      {{"from-mm", "-t", "cm"}, "10\r\r20", "1cm\r\r2cm", "", 0, "an empty line between CRs"},
      {{"from-mm", "-t", "cm"},
       "10\r20\n30\r\n\r\n40\n\r50",
       "1cm\r2cm\n3cm\r\n\r\n4cm\n\r5cm",
       "",
       0,
       "CR, LF and CR LF mixed; LF CR is two breaks"},
      {{"to-mm"},
       "1m\r12 furlongs\r",
       "1000\r12\r",
       "kedrow-cli: line 2: 'furlongs' is not a unit; read as millimetres\n",
       0,
       "a lone CR counts a line in messages"},
      {{"from-mm"},
       crlf_across_reads,
       "7mm\r\n8mm\n",
       "",
       0,
       "a CR at the end of one read and its LF at the start of the next"},
      {{"from-mm"}, "7\r", "7mm\r", "", 0, "a CR that ends the input"},
  });
}

// Lines read only in part: a warning by default, nothing with --quiet, an empty line and
// exit status 1 with --strict; a clean line converts alike in every mode.
TEST(CliReading, WarnsQuietsOrFailsForLinesReadInPart) {
  const std::string input = "1m\nbanana\n12 furlongs\n1.5 m\n";
  const std::string warnings =
      "kedrow-cli: line 2: 'banana' holds no number; read as 0\n"
      "kedrow-cli: line 3: 'furlongs' is not a unit; read as millimetres\n"
      "kedrow-cli: line 4: 'm' after a space is not a unit; read as millimetres\n";
  const std::string overflow = "1" + std::string(309, '0') + "\n";
  ExpectRuns({
      {{"to-mm", "-d", "1"}, input, "1000.0\n0.0\n12.0\n1.5\n", warnings, 0, "warnings"},
      {{"to-mm", "-d", "1", "-q"}, input, "1000.0\n0.0\n12.0\n1.5\n", "", 0, "--quiet"},
      {{"to-mm", "-d", "1", "--strict"}, input, "1000.0\n\n\n\n", warnings, 1, "--strict"},
      {{"to-mm", "-d", "1", "--strict", "--quiet"},
       input,
       "1000.0\n\n\n\n",
       warnings,
       1,
       "--quiet never silences an error"},
      {{"to-mm", "--quiet"},
       "5\n" + overflow,
       "5\n\n",
       "kedrow-cli: line 2: floating-point overflow\n",
       1,
       "nor an overflow"},
      {{"from-mm", "-t", "m", "-d", "3", "--", "-5", "1e3"},
       "",
       "0.005m\n0.013m\n",
       "kedrow-cli: line 1: '-' skipped; read as 5\n"
       "kedrow-cli: line 2: 'e' skipped; read as 13\n",
       0,
       "signs and exponents of TEXTs"},
      {{"from-mm", "--strict"},
       "1,234.5\n12 mm\n-5\n1.2.3\n",
       "1234mm\n12mm\n\n\n",
       "kedrow-cli: line 3: '-' skipped; read as 5\n"
       "kedrow-cli: line 4: '1.2.3' is not a number; read as 0\n",
       1,
       "what the millimetre reader takes"},
      {{"to-mm", "--strict"},
       "5 mm\n5  3in\n1/2\n",
       "5\n\n\n",
       "kedrow-cli: line 2: number '5' is not used\n"
       "kedrow-cli: line 3: number '1' is not used\n",
       1,
       "numbers the evaluation drops"},
      {{"to-mm", "--strict"},
       "5\u00BDin\n",
       "\n",
       "kedrow-cli: line 1: character not representable in CP932, read as '?'\n",
       1,
       "a character read as '?'"},
      {{"to-mm"},
       "12 furlongs 3 yards\n",
       "15\n",
       "kedrow-cli: line 1: 'furlongs' is not a unit; read as millimetres (1 more problem in the "
       "line)\n",
       0,
       "the first problem is named, the others counted"},
      {{"to-mm"},
       "5\x1B[2J\xC2\x9B\n",
       "7\n",
       "kedrow-cli: line 1: character not representable in CP932, read as '?'\n"
       "kedrow-cli: line 1: '\\x1B[' is not a unit; read as millimetres (1 more problem in the "
       "line)\n",
       0,
       "what a terminal would act on is shown escaped"},
  });
}

// Under a Japanese locale kedrow-cli says of a line read in part what the window's note says of
// the same text, by the same describer: the catalogue's words are the window's, 「」 and … too.
// Under C its words stay English, and a long piece is cut by the same rule. A control character
// is the one difference: the window shows U+FFFD, a terminal \xHH (it would act on the byte).
TEST(CliReading, SaysInJapaneseWhatTheWindowSays) {
  struct TLine {
    kedrow::TDirection direction;
    std::string utf8;
  };
  const TLine lines[] = {
      {kedrow::TDirection::FromMm, "\uFF11\uFF12"},  // full-width digits
      {kedrow::TDirection::FromMm, "banana"},
      {kedrow::TDirection::FromMm, "1.2.3"},
      {kedrow::TDirection::FromMm, "-5"},
      {kedrow::TDirection::FromMm, "1e3in"},                     // two problems
      {kedrow::TDirection::FromMm, "-" + std::string(30, '7')},  // what was read, cut short
      {kedrow::TDirection::ToMm, "1 \u5C3A"},
      {kedrow::TDirection::ToMm, "1\u9593\u534A"},
      {kedrow::TDirection::ToMm, "5  3in"},
      {kedrow::TDirection::ToMm, "12 furlongs 3 yards"},
      {kedrow::TDirection::ToMm, "1abcdefghijklmnopqrstuvwxyz"},  // a unit cut short
      {kedrow::TDirection::ToTarget, "\u9BE82\u9593"},            // 鯨2間: no 鯨 form
      {kedrow::TDirection::ToTarget, "4\u5C3A \u9BE8"},           // 4尺 鯨: 鯨 before nothing
  };
  for (const TLine& line : lines) {
    const char* command = line.direction == kedrow::TDirection::ToMm       ? "to-mm"
                          : line.direction == kedrow::TDirection::ToTarget ? "convert"
                                                                           : "from-mm";
    const std::string cp932 = Cp932(line.utf8);
    kedrow::TReadingReport report;
    kedrow::Convert(kedrow::TConversion(line.direction, 0, 0, kedrow::rmTruncate), cp932, &report);
    ASSERT_FALSE(report.clean()) << line.utf8;
    const std::string said =
        ExplainReading(kedrow::JapaneseReadingWords(), line.direction, cp932, report).full;
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    const TRun japanese = RunCli({command, "--", line.utf8});
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(japanese.err, "kedrow-cli: 1 行目：" + said + "\n") << line.utf8;
  }
  // The advice on a '-' that adds two lengths, which is no problem of the reading.
  {
    const std::string cp932 = Cp932("3間-2尺");
    kedrow::TReadingReport report;
    kedrow::Convert(kedrow::TConversion(kedrow::TDirection::ToMm, 0, 0, kedrow::rmTruncate), cp932,
                    &report);
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    const TRun japanese = RunCli({"to-mm", "3間-2尺"});
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(japanese.err, "kedrow-cli: 1 行目：" +
                                ExplainDash(kedrow::JapaneseReadingWords(), cp932, report).full +
                                "\n");
  }
  EXPECT_EQ(RunCli({"to-mm", "--", "1abcdefghijklmnopqrstuvwxyz"}).err,
            "kedrow-cli: line 1: 'abcdefghijklmno...' is not a unit; read as millimetres\n");
}

// calc's Japanese catalogue says of an expression without a value what the window's 計算 says,
// by the same describer, for every fault.
TEST(CliCalc, SaysInJapaneseWhatTheWindowSays) {
  const std::string expressions[] = {
      "\u00D7 2",
      "2 +",
      "(1)2",
      "(1 + 2",
      "1 + 2)",
      "1\u5C3A \u00F7 0",
      "1\u5C3A \u00D7 2\u5C3A",
      "2 \u00F7 1\u5C3A",
  };
  for (const std::string& utf8 : expressions) {
    const std::string cp932 = Cp932(utf8);
    kedrow::TExpressionValue value;
    std::string said;
    try {
      kedrow::EvaluateLengthExpression(cp932, value);
    } catch (const kedrow::TExpressionError& error) {
      said = ExplainExpression(
          kedrow::JapaneseExpressionWords(), error.fault(),
          QuotedPiece(kedrow::JapaneseReadingWords(), cp932.substr(error.begin(), error.size())));
    }
    ASSERT_FALSE(said.empty()) << utf8;
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    const TRun japanese = RunCli({"calc", "--", utf8});
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(japanese.err, "kedrow-cli: 1 行目：" + said + "\n") << utf8;
  }
}

// convert reads as to-mm and writes as from-mm, with one rounding at the end.
TEST(CliConvert, AnyNotationToAnyTarget) {
  std::vector<TCase> cases = {
      {{"-t", "ft-in-1/16"}, "1丈2尺3寸", "12′-2 3/4″"},
      {{"-t", "ft-in-1/16"}, "-5′-3 1/2″", "-5′-3 1/2″"},
      {{"-t", "shaku-mo", "-d", "1", "-r", "halfup"}, "5′-3 1/2″", "5尺 3寸 2分 2厘 5.7毛"},
      {{"-t", "yd-lb", "-d", "2"}, "1mi 2fur ", "1mi 2fur "},
      {{"-t", "ri-mo", "-d", "2"}, "1里2町", "1里 2町 "},
      {{"-t", "cm", "-d", "2", "-r", "truncate"}, "1尺", "30.30cm"},
      {{"-t", "cm", "-d", "2", "-r", "roundup"}, "1尺", "30.31cm"},
      {{"-t", "cm", "-d", "2", "-r", "halfup"}, "1尺", "30.30cm"},
      // Rounded once: through millimetres rounded to 0 decimals this would be 0.3149in.
      {{"-t", "in", "-d", "4"}, "1/3in", "0.3333in"},
      {{"-t", "m", "-d", "3"}, "-5mm", "-0.005m"},
      {{"-r", "halfup"}, "-0.4mm", "0mm"},  // zero carries no minus; the target defaults to mm
      {{"-t", "m", "-d", "3"}, "12 furlongs", "0.012m", kWarned},
      {{"-t", "m", "-d", "3"}, "5  3in", "0.076m", kWarned},
  };
  for (auto& c : cases) c.options.insert(c.options.begin(), "convert");
  ExpectRows(cases);

  const std::string digits301 = "1" + std::string(300, '0');
  ExpectRuns({
      {{"convert", "-t", "pm", "1mm", digits301 + "mm", "1mm"},
       "",
       "1000000000pm\n\n1000000000pm\n",
       "kedrow-cli: line 2: floating-point overflow\n",
       1,
       "picometres past the double range"},
      {{"convert", "--strict", "-t", "cm", "1m", "1 m"},
       "",
       "100cm\n\n",
       "kedrow-cli: line 2: 'm' after a space is not a unit; read as millimetres\n",
       1,
       "--strict"},
  });
}

// calc: the lines of a cutting list, computed exactly; an expression without a value is an
// empty line and a message, as an overflow is, and the other lines still convert.
TEST(CliCalc, ComputesLengthsAndFailsLikeAnOverflow) {
  std::vector<TCase> cases = {
      {{"-d", "2"}, "3間 - 2尺", "4848.48mm"},
      {{"-t", "ft-in-1/16"}, "5′ 3 1/2″ + 2′ 7/8″", "7′-4 3/8″"},
      {{"-t", "shaku"}, "(1間 + 3尺) × 2", "18尺"},
      {{"-t", "shaku-mo"}, "6尺 ÷ 4", "1尺 5寸 "},
      {{}, "3間 ÷ 2尺", "9"},
      {{"-d", "2"}, "3間 - 2尺 + 1/2in", "4861.18mm"},
      {{"-t", "cm", "-d", "1"}, "1m + 12 furlongs", "101.2cm", kWarned},
      // Kanji numerals and 半, in both encodings.
      {{"-d", "1"}, "2間半", "4545.4mm"},
      {{"-d", "1"}, "三尺五寸", "1060.6mm"},
      {{"-d", "1"}, "1寸五分", "45.4mm"},
      {{"-d", "1"}, "一間半", "2727.2mm"},
      {{"-d", "1"}, "半間", "909.0mm"},
      {{"-t", "shaku", "-d", "1"}, "1京間", "6.5尺"},
      {{"-t", "shaku", "-d", "1"}, "三尺 + 半間", "6.0尺"},
      // 鯨尺: the words, the prefix up to the next operator, and the 鯨 targets.
      {{"-d", "1"}, "1鯨尺", "378.7mm"},
      {{"-d", "1"}, "鯨4尺2寸", "1590.9mm"},
      {{"-d", "1"}, "鯨尺4尺2寸", "1590.9mm"},
      {{"-t", "kujira-shaku", "-d", "1"}, "4鯨尺2寸", "4.2鯨尺"},
      {{"-t", "kujira-shaku", "-d", "1"}, "鯨四尺二寸", "4.2鯨尺"},
      {{"-t", "kujira-sun"}, "1尺", "8鯨寸"},
      {{"-t", "kujira-sun"}, "鯨1尺 - 1尺", "2鯨寸"},
      {{"-t", "kujira-shaku-rin"}, "1590.9mm ÷ 1590.9mm × 鯨4尺2寸", "鯨4尺 2寸 "},
      {{"-t", "shaku", "-d", "3"}, "鯨8寸 + 1尺 + 5鯨寸", "2.625尺"},
      {{"-t", "kujira-shaku", "-d", "2"}, "鯨2尺半", "2.50鯨尺"},
      {{"-t", "kujira-shaku", "-d", "2"}, "鯨半尺", "0.50鯨尺"},
      {{"-t", "44", "-d", "1"}, "鯨2間", "9.6鯨尺", kWarned},
      // No operator: convert's bytes.
      {{"-t", "cm", "-d", "1"}, "5′-3 1/2″", "161.2cm"},
      {{"-t", "cm", "-d", "1"}, "1/2", "0.2cm", kWarned},
  };
  for (auto& c : cases) c.options.insert(c.options.begin(), "calc");
  ExpectRows(cases);

  ExpectRuns({
      {{"calc"},
       "1尺 × 2尺\n1尺 + 1尺\n(1\n1 ÷ 0\n",
       "\n606mm\n\n\n",
       "kedrow-cli: line 1: '×' multiplies two lengths; an area is no length\n"
       "kedrow-cli: line 3: '(' is not closed\n"
       "kedrow-cli: line 4: '÷' divides by zero\n",
       1,
       "errors empty their lines"},
      {{"calc", "-q", "2 ÷ 1尺"},
       "",
       "\n",
       "kedrow-cli: line 1: '÷' divides a number by a length; that is no length\n",
       1,
       "-q silences no error"},
      {{"calc", "--strict", "1m + 1 m", "1m + 1m"},
       "",
       "\n2000mm\n",
       "kedrow-cli: line 1: 'm' after a space is not a unit; read as millimetres\n",
       1,
       "--strict"},
      {{"calc", "-t", "pm", "1" + std::string(200, '0') + " * 1" + std::string(200, '0')},
       "",
       "\n",
       "kedrow-cli: line 1: floating-point overflow\n",
       1,
       "an overflow of the final value"},
      // A '-' that to-mm and convert read as a separator, adding two lengths: advice, which
      // --strict does not count and -q silences; calc subtracts.
      {{"to-mm", "-d", "1", "--strict", "3間-2尺", "5′-3″"},
       "",
       "6060.6\n1600.2\n",
       "kedrow-cli: line 1: '-' is read as a separator and the lengths are added; kedrow-cli calc "
       "subtracts\n",
       0,
       "the '-' note"},
      {{"convert", "-q", "3間-2尺"}, "", "6060mm\n", "", 0, "the '-' note under -q"},
      {{"convert", "--all", "3間ー2尺"},
       "",
       RunCli({"convert", "--all", "3間2尺"}).out,
       "kedrow-cli: line 1: 'ー' is read as a separator and the lengths are added; kedrow-cli calc "
       "subtracts\n",
       0,
       "the '-' note once for --all"},
      // Read by calc and convert, not by to-mm: a vulgar fraction and the kinds of 間.
      {{"calc", "-d", "2", "5′3½″", "½in × 2"}, "", "1612.90mm\n25.40mm\n", "", 0, "½"},
      {{"convert", "-t", "shaku", "-d", "1", "1京間"}, "", "6.5尺\n", "", 0, "京間"},
      {{"to-mm", "1京間"},
       "",
       "1\n",
       "kedrow-cli: line 1: '京間' is not a unit; read as millimetres\n",
       0,
       "to-mm as it was"},
      {{"calc", "--field", "2", "--delimiter", ",", "-t", "shaku"},
       "a,1間+1尺,b\n",
       "a,7尺,b\n",
       "",
       0,
       "--field"},
  });

  // Several threads give what one gives, messages and status too.
  std::string input;
  for (int i = 0; i < 20000; ++i) {
    input += i % 1000 == 7 ? std::string("1尺×1尺\n") : "1間 - " + std::to_string(i) + "\n";
  }
  const TRun one = RunCli({"calc", "-d", "1"}, input);
  const TRun many = RunCli({"calc", "-d", "1", "-j", "4"}, input);
  EXPECT_EQ(one.out, many.out);
  EXPECT_EQ(one.err, many.err);
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(many.status, 1);
}

// --all: every target, a line each, a block per text; an overflow empties only its target's line.
TEST(CliAll, WritesEveryTargetAndNamesTheOneThatOverflows) {
  const TRun one = RunCli({"convert", "--all", "1尺"});
  const std::vector<std::string> lines = SplitLines(one.out);
  ASSERT_EQ(lines.size(), 47U);  // the list's 44, then the 鯨 targets
  EXPECT_EQ(lines[0], "mm\t303mm");
  EXPECT_EQ(lines[31], "尺\t1尺");
  EXPECT_EQ(lines[40], "尺寸分厘毛\t1尺 ");
  EXPECT_EQ(lines[44], "鯨尺\t0鯨尺");
  EXPECT_EQ(lines[45], "鯨寸\t8鯨寸");
  EXPECT_EQ(lines[46], "鯨尺寸分厘\t鯨8寸 ");
  EXPECT_EQ(one.err, "");
  EXPECT_EQ(one.status, 0);

  // Two texts, or two lines of standard input: two blocks and an empty line between them.
  const TRun two = RunCli({"from-mm", "--all", "-d", "1", "10", "20"});
  const TRun piped = RunCli({"from-mm", "--all", "-d", "1", "-j", "4"}, "10\n20\n");
  EXPECT_EQ(two.out, piped.out);
  const std::vector<std::string> blocks = SplitLines(two.out);
  ASSERT_EQ(blocks.size(), 95U);
  EXPECT_EQ(blocks[1], "cm\t1.0cm");
  EXPECT_EQ(blocks[45], "鯨寸\t0.2鯨寸");  // 10 mm exactly: 0.264 鯨寸
  EXPECT_EQ(blocks[47], "");
  EXPECT_EQ(blocks[49], "cm\t2.0cm");

  const std::string digits301 = "1" + std::string(300, '0');
  const TRun overflow = RunCli({"from-mm", "--all", digits301});
  EXPECT_EQ(SplitLines(overflow.out)[10], "pm\t");
  EXPECT_EQ(SplitLines(overflow.out)[0].substr(0, 4), "mm\t1");
  EXPECT_EQ(overflow.err, "kedrow-cli: line 1: target 'pm': floating-point overflow\n");
  EXPECT_EQ(overflow.status, 1);

  const TRun error = RunCli({"calc", "--all", "1尺 × 1尺"});
  for (const std::string& line : SplitLines(error.out)) EXPECT_EQ(line.back(), '\t') << line;
  EXPECT_EQ(error.err, "kedrow-cli: line 1: '×' multiplies two lengths; an area is no length\n");
  EXPECT_EQ(error.status, 1);

  const TRun strict = RunCli({"convert", "--all", "--strict", "12 furlongs"});
  EXPECT_EQ(SplitLines(strict.out)[0], "mm\t");
  EXPECT_EQ(strict.err, "kedrow-cli: line 1: 'furlongs' is not a unit; read as millimetres\n");
  EXPECT_EQ(strict.status, 1);

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"convert", "--all", "-t", "cm", "1"},
        std::vector<std::string>{"calc", "--all", "--field", "1", "1"},
        std::vector<std::string>{"to-mm", "--all", "1"}}) {
    const TRun bad = RunCli(args);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.status, 2) << args[2];
  }
}

// table: the rows of a range, exactly; what cannot make a table is bad usage.
TEST(CliTable, WritesTheRowsOfARangeExactly) {
  const TRun ten = RunCli({"table", "-t", "mm", "-d", "1", "1尺", "1丈", "1尺"});
  const std::vector<std::string> rows = SplitLines(ten.out);
  ASSERT_EQ(rows.size(), 10U) << "1丈 is ten 尺 exactly, so the last row is TO itself";
  EXPECT_EQ(rows[0], "303.0mm\t303.0mm");
  EXPECT_EQ(rows[9], "3030.3mm\t3030.3mm");
  EXPECT_EQ(ten.status, 0);

  ExpectRuns({
      {{"table", "-s", "shaku", "-t", "ft-in-1/16", "-d", "1", "1尺", "2尺", "1尺 ÷ 2"},
       "",
       "1.0尺\t0′-11 15/16″\n1.5尺\t1′-5 7/8″\n2.0尺\t1′-11 7/8″\n",
       "",
       0,
       "an expression as STEP"},
      {{"table", "-t", "in", "--", "-1in", "1in", "1in"},
       "",
       "-25mm\t-1in\n0mm\t0in\n25mm\t1in\n",
       "",
       0,
       "signs"},
  });
  for (const std::vector<std::string>& args : {
           std::vector<std::string>{"table", "-t", "cm", "0", "10", "0"},
           std::vector<std::string>{"table", "-t", "cm", "0", "10", "-1"},
           std::vector<std::string>{"table", "-t", "cm", "10", "0", "1"},
           std::vector<std::string>{"table", "-t", "cm", "0", "100m", "1"},
           std::vector<std::string>{"table", "-t", "cm", "1尺×1尺", "2", "1"},
           std::vector<std::string>{"table", "-t", "cm", "12 furlongs", "2", "1"},
           std::vector<std::string>{"table", "0", "1", "1"},
           std::vector<std::string>{"table", "-t", "cm", "0", "1"},
           std::vector<std::string>{"table", "-t", "cm", "--field", "1", "0", "1", "1"},
       }) {
    const TRun bad = RunCli(args);
    EXPECT_EQ(bad.out, "") << args[3];
    EXPECT_EQ(bad.status, 2) << args[3];
    EXPECT_EQ(bad.err.substr(0, 12), "kedrow-cli: ") << args[3];
  }
  // 100,000 rows are allowed, one more is not.
  EXPECT_EQ(SplitLines(RunCli({"table", "-t", "mm", "1", "100000", "1"}).out).size(), 100000U);
  EXPECT_EQ(RunCli({"table", "-t", "mm", "0", "100000", "1"}).status, 2);
}

// --field converts one column and copies every other byte as it came.
TEST(CliField, ConvertsOneColumnAndCopiesTheRest) {
  const std::vector<std::string> csv = {"convert", "-t", "cm",          "-d", "1",
                                        "--field", "2",  "--delimiter", ","};
  auto with = [&csv](std::initializer_list<std::string> more) {
    std::vector<std::string> args = csv;
    args.insert(args.end(), more);
    return args;
  };
  ExpectRuns({
      {csv, "beam,1丈2尺3寸,x\n", "beam,372.7cm,x\n", "", 0, "a plain field"},
      {csv, "\"a,b\",\"1,000mm\",\"c\"\"d\"\n", "\"a,b\",\"100.0cm\",\"c\"\"d\"\n", "", 0,
       "quoted delimiters, thousands and doubled quotes; quoting is kept"},
      {csv, "rod,\"5'-3 1/2\"\"\",y\n", "rod,\"161.2cm\",y\n", "", 0,
       "a doubled quote inside the field converted"},
      {csv, "rod,5'-3 1/2\",y\n", "rod,161.2cm,y\n", "", 0,
       "a quote inside an unquoted field is an ordinary character"},
      {csv, "\"two\nlines\",1m,\"and\r\nmore\"\r\n2m\n",
       "\"two\nlines\",100.0cm,\"and\r\nmore\"\r\n2m\n",
       "kedrow-cli: line 4: no field 2 (1 field); copied unchanged\n", 0,
       "line breaks inside quotes; a short line is copied with a warning naming its line"},
      {csv, "x,1m\r\ny,2m\rz,3m", "x,100.0cm\r\ny,200.0cm\rz,300.0cm", "", 0,
       "CR LF, a lone CR and no break at the end"},
      {csv, "\n,,\nq,\"\",w\n", "\n,,\nq,\"\",w\n", "", 0, "empty lines and empty fields stay"},
      {with({"--header"}), "name,length\nbeam,1m\n", "name,length\nbeam,100.0cm\n", "", 0,
       "--header"},
      {with({"--header"}), "\"name\nlength\",\"m\"\n1,1m\n", "\"name\nlength\",\"m\"\n1,100.0cm\n",
       "", 0, "a header record that spans lines"},
      {csv, "a,12 furlongs,b\n", "a,1.2cm,b\n",
       "kedrow-cli: line 1: 'furlongs' is not a unit; read as millimetres\n", 0,
       "a warning for the field"},
      {with({"--strict"}), "a,12 furlongs,b\nshort\nc,1m,d\n", "a,,b\nshort\nc,100.0cm,d\n",
       "kedrow-cli: line 1: 'furlongs' is not a unit; read as millimetres\n"
       "kedrow-cli: line 2: no field 2 (1 field); copied unchanged\n",
       1, "--strict empties the field and fails a short line"},
      {csv, "a,\"1m\nb,c\n", "a,\"1m\nb,c\n",
       "kedrow-cli: line 1: a quoted field is not closed; copied unchanged\n", 0,
       "a quote never closed"},
      {{"from-mm", "-t", "yd-lb", "-d", "2", "--field", "2", "--delimiter", " "},
       "a 1612.9 b\n",
       "a \"1yd 2ft 3.50in\" b\n",
       "",
       0,
       "a result holding the delimiter is quoted"},
      {{"to-mm", "--field", "1"}, "1m\tx\ty\n", "1000\tx\ty\n", "", 0, "tab by default"},
      {with({"a,1尺", "b"}), "", "a,30.3cm\nb\n",
       "kedrow-cli: line 2: no field 2 (1 field); copied unchanged\n", 0, "TEXTs are records"},
  });
  // CP932 bytes from 0x40 up are second bytes of characters, so no delimiter there.
  EXPECT_EQ(RunCli({"to-mm", "--encoding", "cp932", "--field", "1", "--delimiter", "|"}).status, 2);
  EXPECT_EQ(RunCli({"to-mm", "--encoding", "cp932", "--field", "2", "--delimiter", ","},
                   Cp932("a,－５ｍｍ\n"))
                .out,
            "a,-5\n");
}

// Each answer is written when the input pauses, not when it ends, so a program
// can talk to kedrow-cli line by line through pipes.
TEST(CliLines, AnswersEachLineBeforeTheInputEnds) {
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    int to_cli[2], from_cli[2];
    ASSERT_EQ(pipe(to_cli), 0);
    ASSERT_EQ(pipe(from_cli), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(to_cli[0], STDIN_FILENO);
      dup2(from_cli[1], STDOUT_FILENO);
      close(to_cli[1]);
      close(from_cli[0]);
      execl(KEDROW_CLI, KEDROW_CLI, "from-mm", "-t", "cm", "-j", jobs, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_cli[0]);
    close(from_cli[1]);
    for (const auto& [line, answer] : {std::pair{"150\n", "15cm\n"}, std::pair{"20\n", "2cm\n"}}) {
      ASSERT_EQ(write(to_cli[1], line, std::strlen(line)), static_cast<ssize_t>(std::strlen(line)));
      pollfd p{from_cli[0], POLLIN, 0};
      ASSERT_EQ(poll(&p, 1, 10000), 1) << "no answer to " << line;
      char buf[64];
      const ssize_t n = read(from_cli[0], buf, sizeof buf);
      EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)), answer);
    }
    close(to_cli[1]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    close(from_cli[0]);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  }
}

// Several threads give what one gives: the same bytes, the same messages with the
// same line numbers in the same order, the same exit status, over input of many
// blocks with overflows, unrepresentable characters, both line breaks and a last
// line without one.
TEST(CliJobs, SeveralThreadsGiveWhatOneGives) {
  std::string input;
  for (int i = 0; i < 250000; ++i) {
    switch (i % 13) {
      case 0:
        input += std::string(400, '9') + "\n";  // overflows
        break;
      case 1:
        input += "\u00BDmm\n";  // not in CP932
        break;
      case 2:
        input += "\r\n";
        break;
      case 3:
        input += "12\u5C3A3\u5BF8\r\n";
        break;
      default:
        input += std::to_string(i * 7919 % 1000003) + "." + std::to_string(i % 1000) + "\n";
    }
  }
  input += "5.5";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"from-mm", "-t", "ri-mo", "-d", "1"},
        std::vector<std::string>{"to-mm", "-d", "2", "-r", "halfup"}}) {
    const TRun one = RunCli(args, input);
    ASSERT_EQ(one.status, 1);
    for (const char* jobs : {"2", "3", "0"}) {
      std::vector<std::string> with_jobs = args;
      with_jobs.insert(with_jobs.end(), {"-j", jobs});
      const TRun many = RunCli(with_jobs, input);
      EXPECT_TRUE(many.out == one.out) << args[0] << " -j " << jobs;
      EXPECT_EQ(many.err, one.err) << args[0] << " -j " << jobs;
      EXPECT_EQ(many.status, one.status);
    }
  }
  // Without a failing line the status is 0 with threads too.
  EXPECT_EQ(RunCli({"from-mm", "-j", "2"}, "1\n2\n").status, 0);
  EXPECT_EQ(RunCli({"from-mm", "-j", "2"}, "1\n2\n").out, "1mm\n2mm\n");
  EXPECT_EQ(RunCli({"from-mm", "-j", "2"}, "1\r2\r\n3\r").out, "1mm\r2mm\r\n3mm\r");
}

// Blocks end where one thread ends lines: a CR LF that a read splits stays one break, a
// lone CR at the end of a read still ends its line, and the warnings, --strict, --header
// and convert treat and number every line as one thread does.
TEST(CliJobs, BlocksEndWhereOneThreadEndsLines) {
  constexpr std::size_t kFirstRead = 1 << 20;  // the first read of a block from a file
  static const char* const kLines[] = {"5ft\r", "12\r\n",   "3 furlongs\n", "  -5mm\r",
                                       "\r",    "1丈2尺\n", "banana\r",     "7.5\n"};
  for (const char* straddling : {"\r\n", "\r7"}) {
    std::string input;
    for (std::size_t i = 0; input.size() < kFirstRead + 4096; ++i) input += kLines[i % 8];
    input.replace(kFirstRead - 1, 2, straddling);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"to-mm", "-d", "2"},
          std::vector<std::string>{"convert", "-t", "cm", "--strict"},
          std::vector<std::string>{"from-mm", "--header", "-q"},
          std::vector<std::string>{"to-mm", "--header"}}) {
      const TRun one = RunCli(args, input);
      for (const char* jobs : {"2"}) {
        std::vector<std::string> with_jobs = args;
        with_jobs.insert(with_jobs.end(), {"-j", jobs});
        const TRun many = RunCli(with_jobs, input);
        EXPECT_TRUE(many.out == one.out) << args[0] << " -j " << jobs;
        EXPECT_TRUE(many.err == one.err) << args[0] << " -j " << jobs;
        EXPECT_EQ(many.status, one.status);
      }
    }
  }
}

constexpr uid_t kNobody = 65534;

// Becomes the user nobody (from root); in a child, which ends with 125 where it cannot.
void BecomeNobody() {
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(125);
}

// A copy of kedrow-cli that the user nobody can run, in a folder of its own under a temporary
// folder, removed with the object: the build's may sit where that user cannot enter (a home folder
// of mode 0700, a clone under mktemp -d). The program needs nothing beside it for what the tests
// ask of it under LC_ALL=C. `path()` is empty, and `why()` says why, where no folder will do.
class TCopyForNobody {
 public:
  explicit TCopyForNobody(const std::string& program) {
    std::vector<std::string> roots;
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (!error) roots.push_back(temp.string());
    for (const char* root : {"/tmp", "/var/tmp", "/dev/shm"}) {
      if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.emplace_back(root);
    }
    for (const std::string& root : roots) {
      std::string folder = root + "/kedrow-cli-nobody-XXXXXX";
      if (mkdtemp(folder.data()) == nullptr) {
        why_ += (why_.empty() ? "" : "; ") + root + ": no folder can be made there";
        continue;
      }
      const std::string copy = folder + "/kedrow-cli";
      namespace fs = std::filesystem;
      fs::copy_file(program, copy, error);
      if (!error) fs::permissions(folder, fs::perms::owner_all | fs::perms::others_exec, error);
      if (!error) {
        fs::permissions(
            copy, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec, error);
      }
      if (!error && NobodyCanRun(copy)) {
        folder_ = folder;
        path_ = copy;
        return;
      }
      why_ += (why_.empty() ? "" : "; ") + root +
              (error ? ": " + error.message() : ": the user nobody cannot run a program there");
      fs::remove_all(folder, error);
    }
  }
  ~TCopyForNobody() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  TCopyForNobody(const TCopyForNobody&) = delete;
  TCopyForNobody& operator=(const TCopyForNobody&) = delete;

  const std::string& path() const { return path_; }
  const std::string& why() const { return why_; }

 private:
  // Asked of the kernel as nobody, which also refuses a file system mounted noexec.
  static bool NobodyCanRun(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
      BecomeNobody();
      _exit(access(path.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }

  std::string folder_, path_, why_;
};

// Where no thread can start (a user at its limit of processes), -j converts all the same, on
// the threads it could start or on the one it runs on, and writes what -j 1 writes. Root, whom
// the limit does not hold, runs kedrow-cli as nobody, from a copy that user can reach.
TEST(CliJobs, ThreadsThatCannotStartLeaveTheirWorkToTheOthers) {
#ifdef KEDROW_TESTS_UNDER_EMULATOR
  GTEST_SKIP() << "the limits would reach the emulator, not kedrow-cli";
#endif
  const bool root = geteuid() == 0;
  std::optional<TCopyForNobody> copy;
  if (root) {
    copy.emplace(KEDROW_CLI);
    if (copy->path().empty()) {
      GTEST_SKIP() << "as root this runs kedrow-cli as nobody, and no temporary folder holds a "
                      "program the user nobody can run: "
                   << copy->why();
    }
  }
  std::string input;
  for (int i = 0; i < 300000; ++i) input += std::to_string(i) + (i % 7 ? ".5\n" : "ft\n");
  TTempFile in(input);
  const TMeasuredRun one = RunCliOn(in.fd(), {"to-mm", "-j", "1"});
  ASSERT_EQ(one.status, 0);
  const auto at_one_process = [root] {
    if (root) BecomeNobody();
    const rlimit one_process{1, 1};
    if (setrlimit(RLIMIT_NPROC, &one_process) != 0) _exit(126);
    // LeakSanitizer's check at exit needs a thread of its own too.
    if (kAddressSanitizer) {
      const char* const options = getenv("ASAN_OPTIONS");
      setenv("ASAN_OPTIONS",
             ((options != nullptr ? std::string(options) + ":" : "") + "detect_leaks=0").c_str(),
             1);
    }
  };
  const TMeasuredRun many =
      RunCliOn(in.fd(), {"to-mm", "-j", "4"}, at_one_process, root ? copy->path() : KEDROW_CLI);
  EXPECT_EQ(many.status, 0) << many.err;
  EXPECT_TRUE(many.out == one.out);
  EXPECT_EQ(many.err, "");
}

// Out of memory, -j ends as -j 1 does: what came before is written, then "Cannot allocate
// memory" and status 1; no abort, nothing lost. Under a limit of address space, which
// AddressSanitizer cannot run in.
TEST(CliJobs, OutOfMemoryEndsAsWithOneThread) {
#ifdef KEDROW_TESTS_UNDER_EMULATOR
  GTEST_SKIP() << "the limits would reach the emulator, not kedrow-cli";
#endif
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs more address space";
  const auto limited = [] {
    const rlimit address_space{std::size_t{128} << 20, std::size_t{128} << 20};
    if (setrlimit(RLIMIT_AS, &address_space) != 0) _exit(126);
  };
  const std::string kNoMemory = "kedrow-cli: standard input: Cannot allocate memory\n";
  // An endless line.
  const int zero = open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(zero, 0);
  for (const char* jobs : {"1", "4"}) {
    const TMeasuredRun run = RunCliOn(zero, {"from-mm", "-j", jobs}, limited);
    EXPECT_EQ(run.status, 1) << jobs;
    EXPECT_EQ(run.out, "") << jobs;
    EXPECT_EQ(run.err, kNoMemory) << jobs;
  }
  close(zero);

  // Short lines, then a line longer than the memory: the short lines are written.
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += std::to_string(i) + ".25\n";
  std::string expected;
  for (const char* jobs : {"1", "4"}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t writer = fork();
    if (writer == 0) {
      close(fds[0]);
      const std::string sevens(1 << 16, '7');
      if (write(fds[1], lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) _exit(1);
      while (write(fds[1], sevens.data(), sevens.size()) > 0) {
      }
      _exit(0);  // kedrow-cli has gone
    }
    close(fds[1]);
    const TMeasuredRun run = RunCliOn(fds[0], {"from-mm", "-t", "cm", "-j", jobs}, limited);
    close(fds[0]);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(run.status, 1) << jobs;
    EXPECT_EQ(run.err, kNoMemory) << jobs;
    if (expected.empty()) expected = run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 20000) << jobs;
    EXPECT_TRUE(run.out == expected) << jobs;
  }
}

// Under any limit of address space -j ends as -j 1 does: the same output, messages and status.
// A thread that runs out of memory in the middle of a block (its results, its messages) leaves
// the rest of it, and of the input, to the reading thread. The lines bring messages, characters
// CP932 lacks (crossed into CP932 where they stand) and all three line breaks.
TEST(CliJobs, UnderEveryMemoryLimitEndsAsWithOneThread) {
#ifdef KEDROW_TESTS_UNDER_EMULATOR
  GTEST_SKIP() << "the limits would reach the emulator, not kedrow-cli";
#endif
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs more address space";
  const char* const kTails[] = {"mm\n", "1\xE5\xB0\xBA\r\n", " furlongs\n", "\xC2\xBDin\r",
                                "ft\n", "banana\n",          "cm\n",        "\n"};
  std::string mixed;
  for (int i = 0; i < 200000; ++i) mixed += std::to_string(i * 7919 % 100003) + kTails[i % 8];
  std::string plain;  // the report's own input: a million lines of "Nmm"
  for (int i = 1; i <= 1000000; ++i) plain += std::to_string(i) + "mm\n";
  const TTempFile mixed_in(mixed), plain_in(plain);
  const struct {
    const TTempFile& in;
    std::vector<std::string> args;
    std::vector<int> megabytes;
  } kRuns[] = {
      {mixed_in, {"to-mm", "-d", "1"}, {12, 16, 24, 32, 48, 64, 100}},
      {mixed_in, {"from-mm", "-t", "shaku-mo", "-d", "3", "--strict"}, {14, 28, 56}},
      {plain_in, {"to-mm", "-d", "1"}, {12, 20, 50, 60, 100}},
  };
  for (const auto& run : kRuns) {
    for (const int megabytes : run.megabytes) {
      const auto limited = [megabytes] {
        const rlimit address_space{std::size_t(megabytes) << 20, std::size_t(megabytes) << 20};
        if (setrlimit(RLIMIT_AS, &address_space) != 0) _exit(126);
      };
      std::vector<std::string> args = run.args;
      args.insert(args.end(), {"-j", "1"});
      const TMeasuredRun one = RunCliOn(run.in.fd(), args, limited);
      for (const char* jobs : {"0", "2", "8"}) {
        args.back() = jobs;
        const TMeasuredRun many = RunCliOn(run.in.fd(), args, limited);
        const std::string where =
            run.args[0] + " at " + std::to_string(megabytes) + " MB, -j " + jobs;
        EXPECT_EQ(many.status, one.status) << where << ": " << many.err.substr(0, 200);
        EXPECT_TRUE(many.out == one.out) << where;
        EXPECT_TRUE(many.err == one.err) << where;
      }
    }
  }
}

// One long line takes its length in memory once with -j as with -j 1 (read in place, not
// copied into blocks that grow), and gives the same output. (The peak of a child counts what
// it shared with this process before it started kedrow-cli: the line is not held here.)
TEST(CliJobs, ALongLineTakesItsLengthOnce) {
#ifdef KEDROW_TESTS_UNDER_EMULATOR
  GTEST_SKIP() << "the limits would reach the emulator, not kedrow-cli";
#endif
  constexpr std::size_t kLine = std::size_t{96} << 20;
  TTempFile in("12.5\n");
  const std::string fives(1 << 20, '5');
  for (std::size_t i = 0; i < kLine; i += fives.size()) {
    ASSERT_EQ(write(in.fd(), fives.data(), fives.size()), static_cast<ssize_t>(fives.size()));
  }
  ASSERT_EQ(write(in.fd(), "\n7\n", 3), 3);
  const TMeasuredRun one = RunCliOn(in.fd(), {"from-mm", "-t", "cm", "-j", "1"});
  const TMeasuredRun many = RunCliOn(in.fd(), {"from-mm", "-t", "cm", "-j", "4"});
  EXPECT_EQ(one.out, "1cm\n\n0cm\n");
  EXPECT_EQ(one.err, "kedrow-cli: line 2: floating-point overflow\n");
  EXPECT_EQ(many.out, one.out);
  EXPECT_EQ(many.err, one.err);
  EXPECT_EQ(many.status, one.status);
  if (kAddressSanitizer) return;  // its shadow memory counts too
  const long bound_kb = static_cast<long>((kLine + kLine / 20) >> 10) + (8 << 10);
  EXPECT_LE(one.peak_kb, bound_kb);
  EXPECT_LE(many.peak_kb, bound_kb);
}

TEST(CliStatus, OverflowEmptiesItsLineAndTheOthersStillConvert) {
  const std::string digits310 = "1" + std::string(309, '0');
  const TRun run = RunCli({"from-mm", "-t", "cm"}, "10\n" + digits310 + "\r\n20\n");
  EXPECT_EQ(run.out, "1cm\n\r\n2cm\n");
  EXPECT_EQ(run.err, "kedrow-cli: line 2: floating-point overflow\n");
  EXPECT_EQ(run.status, 1);

  // 309 digits fit in millimetres but not in picometres; arguments are lines too.
  const TRun args = RunCli({"from-mm", "-t", "pm", "1", "1" + std::string(308, '0')});
  EXPECT_EQ(args.out, "1000000000pm\n\n");
  EXPECT_EQ(args.err, "kedrow-cli: line 2: floating-point overflow\n");
  EXPECT_EQ(args.status, 1);

  const TRun to_mm = RunCli({"to-mm", "--encoding", "cp932", digits310 + "mm", "5"});
  EXPECT_EQ(to_mm.out, "\n5\n");
  EXPECT_EQ(to_mm.status, 1);
}

TEST(CliStatus, BadUsageWritesOnlyToStandardError) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"convert", "-x"},
      {"from-mm", "-x", "5"},
      {"from-mm", "--digits=10", "5"},
      {"from-mm", "-d"},
      {"from-mm", "-t", "47", "5"},
      {"from-mm", "-t", "furlong", "5"},
      {"from-mm", "-r", "nearest", "5"},
      {"from-mm", "--encoding", "latin1", "5"},
      {"to-mm", "-t", "cm", "5"},
      {"targets", "5"},
      {"targets", "-d", "2"},
  };
  for (const auto& args : bad) {
    const TRun run = RunCli(args, "5\n");
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_NE(run.err.find("Usage: kedrow-cli"), std::string::npos) << shown;
  }
  // A control byte in a bad argument is shown escaped, never sent to the terminal.
  const TRun escape = RunCli({"from-mm", "-t", "c\x1b[2Jm\n", "5"});
  EXPECT_EQ(escape.status, 2);
  EXPECT_NE(escape.err.find("'c\\x1B[2Jm\\x0A'"), std::string::npos) << escape.err;
  // So are the 8-bit CSI, a C1 control in UTF-8 and bytes that are no UTF-8; text is kept.
  const TRun c1 = RunCli({"from-mm", "-t",
                          "\x9B"
                          "2J\xC2\x9B"
                          "2J\xE3\x81尺",
                          "5"});
  EXPECT_EQ(c1.status, 2);
  EXPECT_NE(c1.err.find("'\\x9B2J\\xC2\\x9B2J\\xE3\\x81尺'"), std::string::npos) << c1.err;
}

TEST(CliStatus, HelpVersionAndTargetsSucceed) {
  const TRun help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("U+00B5"), std::string::npos);  // the best-fit table
  EXPECT_EQ(RunCli({"from-mm", "-d", "2", "--help"}).out, help.out);
  EXPECT_EQ(help.err, "");

  const TRun version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("kedrow-cli", 0), 0u);

  const TRun targets = RunCli({"targets"});
  EXPECT_EQ(targets.status, 0);
  EXPECT_NE(targets.out.find("0\tmm\tmm\n"), std::string::npos);
  EXPECT_NE(targets.out.find("26\t′-″1/16\tft-in-1/16\n"), std::string::npos);
  EXPECT_NE(targets.out.find("43\t里町間尺寸分厘毛\tri-mo\n"), std::string::npos);
  EXPECT_NE(RunCli({"targets", "--encoding", "cp932"}).out.find("8\t\x83\xCAm\tum\n"),
            std::string::npos);
}

TEST(CliStatus, UnrepresentableCharactersAreReportedNotFatal) {
  const TRun run = RunCli({"to-mm"},
                          "1m\n5\u00BDin\n\xFF"
                          "7\n");
  EXPECT_EQ(run.out, "1000\n5\n7\n");  // ‹5?in›: an unlisted unit counts as millimetres
  EXPECT_EQ(run.err,
            "kedrow-cli: line 2: character not representable in CP932, read as '?'\n"
            "kedrow-cli: line 2: '?in' is not a unit; read as millimetres\n"
            "kedrow-cli: line 3: character not representable in CP932, read as '?'\n"
            "kedrow-cli: line 3: '?' is not a unit; read as millimetres\n");
  EXPECT_EQ(run.status, 0);
}

TEST(CliStatus, WriteFailureIsAnError) {
  const TRun run = RunCli({"from-mm", "5"}, "", TStdout::Closed);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("write error"), std::string::npos);
}

}  // namespace
