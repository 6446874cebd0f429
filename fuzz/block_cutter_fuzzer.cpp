// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow-cli -j's block cutter on fuzzed input: the stream cut into blocks after whole lines,
// the blocks converted on threads and written in order, against the line filter of -j 1.
//
// Input: byte 0 picks the options (direction, encoding, --strict, --quiet, --header, jobs),
// byte 1 the block and read sizes (a few bytes, so that the cuts fall everywhere: between a CR
// and its LF, inside a character, in a long line); the rest is standard input. Standard output
// and standard error must be those of -j 1 byte for byte, and so must the outcome.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/line_converter.h"
#include "cli/line_filter.h"
#include "cli/output.h"
#include "cli/parallel_filter.h"
#include "fuzz/fuzz_check.h"

namespace {

using kedrow::fuzz::Check;
namespace cli = kedrow::cli;

// A pipe holding `bytes`, its writing end closed: standard input that ends.
int InputOf(std::string_view bytes) {
  int fds[2];
  Check(pipe2(fds, O_CLOEXEC) == 0, "pipe");
  Check(write(fds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
        "pipe write");
  close(fds[1]);
  return fds[0];
}

std::string Contents(int fd) {
  std::string s(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
  Check(pread(fd, s.data(), s.size(), 0) == static_cast<ssize_t>(s.size()), "pread");
  return s;
}

struct TRun {
  bool read;
  bool failed;
  std::string out, err;
};

TRun Filter(std::string_view input, const cli::TCliOptions& options, int jobs,
            cli::TBlockSizes sizes) {
  const int in = InputOf(input);
  const int out_fd = memfd_create("out", MFD_CLOEXEC);
  const int err_fd = memfd_create("err", MFD_CLOEXEC);
  Check(out_fd >= 0 && err_fd >= 0, "memfd_create");
  TRun run{};
  {
    cli::TOutput out(out_fd);
    if (jobs == 1) {
      cli::TLineConverter converter(options, err_fd);
      run.read = cli::FilterLines(in, converter, out);
      run.failed = converter.failed();
    } else {
      run.read = cli::FilterLinesInParallel(in, options, jobs, err_fd, out, run.failed, sizes);
    }
    Check(out.Flush(), "write to memfd");
  }
  run.out = Contents(out_fd);
  run.err = Contents(err_fd);
  close(in);
  close(out_fd);
  close(err_fd);
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 60000) return 0;  // the pipe holds it whole
  const unsigned o = data[0];
  std::vector<const char*> args = {o % 3 == 0 ? "to-mm" : "from-mm"};
  if (o % 3 == 2) args.insert(args.end(), {"-t", "shaku", "-d", "2"});
  if (o / 3 % 2) args.insert(args.end(), {"--encoding", "cp932"});
  if (o / 6 % 2) args.push_back("--strict");
  if (o / 12 % 2) args.push_back("--quiet");
  if (o / 24 % 2) args.push_back("--header");
  const int jobs = 2 + static_cast<int>(o / 48 % 3);
  const cli::TParsedCommandLine parsed = cli::ParseCommandLine(args);
  Check(parsed.error.empty(), "the options parse");
  const cli::TBlockSizes sizes{.block = 1 + data[1] % 16u, .read = 1 + data[1] / 16u};
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

  const TRun one = Filter(input, parsed.options, 1, sizes);
  const TRun many = Filter(input, parsed.options, jobs, sizes);
  Check(one.read && many.read, "a pipe that ends is read to its end");
  Check(many.out == one.out, "-j: standard output as -j 1 writes it");
  Check(many.err == one.err, "-j: the messages, numbered, as -j 1 writes them");
  Check(many.failed == one.failed, "-j: a line fails as it fails in -j 1");
  return 0;
}
