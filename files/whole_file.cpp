#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <utility>

namespace kedrow {
namespace {

class TFileErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "kedrow-file"; }
  std::string message(int e) const override {
    switch (static_cast<TFileError>(e)) {
      case TFileError::NotRegularFile:
        return "not a regular file";
    }
    return "unknown file error";
  }
};

std::error_code Errno() {
  return {errno, std::generic_category()};
}

// Closes a descriptor on every way out; fsync and close errors of the happy path are checked
// by the caller before it lets go.
class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::error_code WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n =
        ::write(fd, bytes.data(), bytes.size() < SSIZE_MAX ? bytes.size() : SSIZE_MAX);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno();
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// A fresh name beside `base` in `dir`, created exclusively with `mode` (the umask applies).
int CreateTemporary(const std::string& dir, const std::string& base, mode_t mode,
                    std::string& tempPath) {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Keep the name within NAME_MAX however long the file's own name is.
  const std::string stem = dir + "/." + base.substr(0, 200) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = stem;
    for (int i = 0; i < 8; ++i) tempPath += kLetters[random() % (sizeof kLetters - 1)];
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::error_code make_error_code(TFileError e) {
  static const TFileErrorCategory category;
  return {static_cast<int>(e), category};
}

std::error_code ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes) {
  bytes.clear();
  // O_NONBLOCK: a FIFO without a writer must not hang the caller before fstat can refuse it.
  TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return Errno();
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Errno();
  if (S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
  if (!S_ISREG(st.st_mode)) return TFileError::NotRegularFile;
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
    return std::make_error_code(std::errc::file_too_large);

  std::string data;
  data.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    // The file may grow while it is read: take what comes, up to the limit.
    if (got == data.size()) {
      if (data.size() >= maxBytes + 1) break;
      data.resize(std::min<std::uint64_t>(maxBytes + 1, data.size() + 65536));
    }
    const ssize_t n = ::read(fd.get(), data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno();
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > maxBytes) return std::make_error_code(std::errc::file_too_large);
  data.resize(got);
  bytes = std::move(data);
  return {};
}

std::error_code ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);

  // Replace what a symbolic link points at, not the link itself.
  std::string target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return Errno();
    target = resolved;
    std::free(resolved);
  }

  bool exists = false;
  if (::stat(target.c_str(), &st) == 0) {
    exists = true;
    if (S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(st.st_mode)) return TFileError::NotRegularFile;
    // A file marked read-only stays as it is, although the folder would allow a rename.
    if (::access(target.c_str(), W_OK) != 0) return Errno();
  } else if (errno != ENOENT) {
    return Errno();
  }

  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : target.substr(0, slash);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

  std::string tempPath;
  // Until it has the old file's permissions, the new file is private to its owner.
  TFd fd(CreateTemporary(dir, base, exists ? 0600 : 0666, tempPath));
  if (fd.get() < 0) return Errno();

  std::error_code error = WriteAll(fd.get(), bytes);
  if (!error && exists) {
    // Best effort, as on file systems without owners or modes: the content matters more.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
      (void)!::fchown(fd.get(), st.st_uid, st.st_gid);
    (void)::fchmod(fd.get(), st.st_mode & 07777);
  }
  if (!error && ::fsync(fd.get()) != 0) error = Errno();
  if (!error && ::close(fd.release()) != 0) error = Errno();
  if (!error && ::rename(tempPath.c_str(), target.c_str()) != 0) error = Errno();
  if (error) {
    ::unlink(tempPath.c_str());
    return error;
  }

  // Make the rename itself durable; the new content is already on the disk either way.
  TFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() >= 0) ::fsync(dirFd.get());
  return {};
}

}  // namespace kedrow
