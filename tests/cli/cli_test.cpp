// End-to-end runs of the built kedrow-cli (its path comes from the build).
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/cp932_best_fit.h"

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

std::string Cp932(std::string_view utf8) {
  return kedrow::Utf8ToCp932(utf8);
}

// One table row: a line of input converted with one set of options.
struct TCase {
  std::vector<std::string> options;
  std::string_view input;     // UTF-8; converted to CP932 for the cp932 runs
  std::string_view expected;  // UTF-8
};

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
// and each must give its text (in that encoding), with exit status 0 and no message.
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
      EXPECT_EQ(run.err, "") << shown;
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
                std::string_view expected) {
  for (int rule = 0; rule < 3; ++rule) {
    std::vector<std::string> with_rule = options;
    for (auto& a : Rule(rule)) with_rule.push_back(a);
    cases.push_back({with_rule, input, expected});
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
      {{}, "-1e3", "13mm"},  // defaults: mm, 0 digits, truncate; signs and letters dropped
      {{}, "1.2.3", "0mm"},
      {{}, "１２", "0mm"},  // full-width digits are dropped
  };
  AddAnyRule(cases, {"-t", "cm", "-d", "2"}, "", "");  // an empty line stays empty
  AddAnyRule(cases, {"-t", "cm", "-d", "2"}, " ", "0.00cm");
  AddAnyRule(cases, {"-t", "cm", "-d", "2"}, "15", "1.50cm");
  AddAnyRule(cases, {"-t", "mm", "-d", "2"}, "-5", "5.00mm");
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
      {{"-d", "2", "-r", "halfup"}, "5 1/2 in", "5.50"},
      {{"-d", "1", "-r", "halfup"}, "5 3in", "203.2"},
      {{"-d", "1", "-r", "halfup"}, "5  3in", "76.2"},
      {{"-d", "1", "-r", "halfup"}, "1/0in", "25.4"},
      {{"-d", "3", "-r", "halfup"}, "1/2/4in", "12.700"},
      {{"-d", "0", "-r", "truncate"}, "1/2", "2"},
      {{"-d", "1", "-r", "truncate"}, "5 1/2", "2.0"},
      {{"-d", "3", "-r", "truncate"}, "1尺", "303.030"},
      {{"-d", "3", "-r", "roundup"}, "1尺", "303.031"},
      {{"-d", "3", "-r", "halfup"}, "1尺", "303.030"},
      {{"-d", "2", "-r", "halfup"}, "1丈2尺3寸", "3727.27"},
      {{"-d", "4", "-r", "halfup"}, "1尺 2寸", "363.6364"},
      {{"-d", "0", "-r", "halfup"}, "-0.4mm", "0"},
      {{"-d", "1", "-r", "roundup"}, "-1.21mm", "-1.2"},
      {{"-d", "1", "-r", "truncate"}, "-.5mm", "-0.5"},
      {{"-d", "1", "-r", "truncate"}, "1.5e3mm", "4.5"},
      {{"-d", "1", "-r", "truncate"}, "５．５ｃｍ", "55.0"},
      {{"-d", "9", "-r", "truncate"}, "1NM", "0.000000999"},
      {{"-d", "0", "-r", "truncate"}, "999999999999999mm", "999999999999999"},
  };
  const TCase any_rule[] = {
      {{}, "", ""},  // an empty line stays empty
      {{}, "5", "5"},
      {{}, "5 ft", "5"},
      {{}, "5 ", "0"},
      {{}, "5/", "0"},
      {{}, "5-3", "8"},
      {{}, "1m-50cm", "1500"},
      {{}, "1m+50cm", "501"},
      {{}, "1mi 2fur ", "2011680"},
      {{}, "-5mm", "-5"},
      {{}, "－５ｍｍ", "-5"},
      {{}, "ー5mm", "-5"},
      {{}, "- 5mm", "-5"},
      {{}, "--5", "-5"},
      {{}, "  -5mm", "5"},
      {{}, "-", "0"},
      {{}, ".5m", "500"},
      {{}, "1,000mm", "1000"},
      {{}, "1,5mm", "15"},
      {{}, "5mm,3mm", "8"},
      {{}, "1，000mm", "1"},
      {{}, "1.5.2mm", "0"},
      {{}, "mm", "0"},
      {{}, "5xyz", "5"},
      {{}, "1M", "1852000"},
      {{}, "1Tm", "1E15"},
  };
  for (const TCase& c : any_rule) AddAnyRule(cases, {"-d", "0"}, c.input, c.expected);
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
  EXPECT_EQ(RunCli({"to-mm", "-5mm", "--5", "-", "--", "-mm"}).out, "-5\n-5\n0\n0\n");
}

TEST(CliLines, KeepEachLineBreakAndEveryLine) {
  // LF, CR LF, an empty line of each kind, and a last line without a break.
  const TRun run = RunCli({"from-mm", "-t", "cm", "-d", "1"}, "15\r\n\r\n20\n\n3\r\n1.5");
  EXPECT_EQ(run.out, "1.5cm\r\n\r\n2.0cm\n\n0.3cm\r\n0.1cm");
  EXPECT_EQ(run.status, 0);

  // A line far longer than any read buffer is read whole.
  const std::string long_line = std::string(300000, 'x') + "1\n";
  EXPECT_EQ(RunCli({"from-mm"}, long_line + "2\n").out, "1mm\n2mm\n");

  // A lone CR is no line break.
  EXPECT_EQ(RunCli({"from-mm"}, "1\r2\n").out, "12mm\n");
  EXPECT_EQ(RunCli({"from-mm"}, "").out, "");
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
      {"convert"},
      {"from-mm", "-x", "5"},
      {"from-mm", "--digits=10", "5"},
      {"from-mm", "-d"},
      {"from-mm", "-t", "44", "5"},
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
            "kedrow-cli: line 3: character not representable in CP932, read as '?'\n");
  EXPECT_EQ(run.status, 0);
}

TEST(CliStatus, WriteFailureIsAnError) {
  const TRun run = RunCli({"from-mm", "5"}, "", TStdout::Closed);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("write error"), std::string::npos);
}

}  // namespace
