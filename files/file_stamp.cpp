// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/retry_interrupted.h"

namespace kedrow {
namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

std::uint64_t Fnv1a(std::uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
  return hash;
}

}  // namespace

TFileStamp StampOf(std::string_view bytes) {
  return {bytes.size(), Fnv1a(kFnvOffset, bytes)};
}

bool IsFileAsStamped(const std::string& path, const TFileStamp& stamp) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::uint64_t>(st.st_size) == stamp.size;
  std::uint64_t hash = kFnvOffset;
  std::uint64_t total = 0;
  std::vector<char> piece(same ? 1 << 20 : 0);
  while (same) {
    const ssize_t n = RetryInterrupted([&] { return ::read(fd, piece.data(), piece.size()); });
    if (n < 0) same = false;
    if (n <= 0) break;
    hash = Fnv1a(hash, std::string_view(piece.data(), static_cast<std::size_t>(n)));
    total += static_cast<std::uint64_t>(n);
  }
  ::close(fd);
  return same && total == stamp.size && hash == stamp.hash;
}

}  // namespace kedrow
