// SPDX-License-Identifier: GPL-3.0-or-later
// The change check at close (IsFileAsStamped) on a large file, against `cat FILE > /dev/null` on
// the same file, interleaved in rounds; and the byte-at-a-time FNV-1a pass the check used before,
// for reference. The file is read from the page cache each time (read once beforehand).
//
//   file_stamp_bench [megabytes] [rounds]   (default 512 and 7; the file goes to $TMPDIR or /tmp)
//
// Prints the median CPU time (user + system) of each and the check's ratio to cat.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/file_stamp.h"

namespace {

double SelfCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ChildrenCpuMs() {
  rusage r{};
  ::getrusage(RUSAGE_CHILDREN, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 +
         (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

double CatMs(const std::string& path) {
  const double before = ChildrenCpuMs();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execlp("cat", "cat", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return ChildrenCpuMs() - before;
}

double CheckMs(const std::string& path, const kedrow::TFileStamp& stamp) {
  const double before = SelfCpuMs();
  if (!kedrow::IsFileAsStamped(path, stamp)) std::abort();
  return SelfCpuMs() - before;
}

// The former check: FNV-1a, a byte at a time, over pieces of 1 MiB.
double FnvMs(const std::string& path) {
  const double before = SelfCpuMs();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<unsigned char> piece(1 << 20);
  std::uint64_t hash = 14695981039346656037ULL;
  for (ssize_t n; (n = ::read(fd, piece.data(), piece.size())) > 0;)
    for (ssize_t i = 0; i < n; ++i) hash = (hash ^ piece[i]) * 1099511628211ULL;
  ::close(fd);
  volatile std::uint64_t keep = hash;
  (void)keep;
  return SelfCpuMs() - before;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 512;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/kedrow-stamp-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return 1;
  std::string block(1 << 20, '\0');
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<char>("長さ 1.5m\r\n"[i % 13]);
  for (long i = 0; i < megabytes; ++i)
    if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) return 1;
  ::close(fd);
  const kedrow::TFileStamp stamp = *kedrow::StampFile(path);  // and into the page cache

  std::vector<double> cat, check, fnv, ratio;
  for (int round = 0; round < rounds; ++round) {
    cat.push_back(CatMs(path));
    check.push_back(CheckMs(path, stamp));
    fnv.push_back(FnvMs(path));
    ratio.push_back(check.back() / cat.back());
  }
  ::unlink(path.c_str());
  std::printf("file of %ld MiB, %d interleaved rounds, median CPU time (user + system):\n",
              megabytes, rounds);
  std::printf("  cat FILE > /dev/null          %8.1f ms\n", Median(cat));
  std::printf("  IsFileAsStamped (XXH3)        %8.1f ms  %5.2fx cat (median of the ratios)\n",
              Median(check), Median(ratio));
  std::printf("  FNV-1a a byte at a time       %8.1f ms  %5.2fx cat\n", Median(fnv),
              Median(fnv) / Median(cat));
  return 0;
}
