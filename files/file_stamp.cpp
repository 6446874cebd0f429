// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if KEDROW_XXHASH_DISPATCH
#include <xxhash.h>
// Replaces XXH3_64bits and XXH3_64bits_update by the library's versions that use the widest
// vectors the processor has.
#include <xxh_x86dispatch.h>
#else
// Header only: XXH3 inlined and optimised with this file, no library to link.
#define XXH_INLINE_ALL
#include <xxhash.h>
#endif

#include <memory>
#include <vector>

#include "files/retry_interrupted.h"

namespace kedrow {
namespace {

struct TStateFree {
  void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};

std::optional<TFileStamp> StampPath(const std::string& path,
                                    std::optional<std::uint64_t> expected_size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  const std::optional<TFileStamp> stamp = StampOpenFile(fd, expected_size);
  ::close(fd);
  return stamp;
}

}  // namespace

std::optional<TFileStamp> StampOpenFile(int fd, std::optional<std::uint64_t> expected_size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (expected_size && static_cast<std::uint64_t>(st.st_size) != *expected_size)
    return std::nullopt;
  const std::unique_ptr<XXH3_state_t, TStateFree> state(XXH3_createState());
  if (!state || XXH3_64bits_reset(state.get()) != XXH_OK) return std::nullopt;
  // Pieces that stay in the cache while they are hashed, and the kernel told the file is read
  // once from start to end.
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::vector<char> piece(256 << 10);
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t n = RetryInterrupted([&] { return ::read(fd, piece.data(), piece.size()); });
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    XXH3_64bits_update(state.get(), piece.data(), static_cast<std::size_t>(n));
    total += static_cast<std::uint64_t>(n);
  }
  return TFileStamp{total, XXH3_64bits_digest(state.get())};
}

TFileStamp StampOf(std::string_view bytes) {
  return {bytes.size(), XXH3_64bits(bytes.data(), bytes.size())};
}

std::optional<TFileStamp> StampFile(const std::string& path) {
  return StampPath(path, std::nullopt);
}

bool IsFileAsStamped(const std::string& path, const TFileStamp& stamp) {
  return StampPath(path, stamp.size) == stamp;
}

}  // namespace kedrow
