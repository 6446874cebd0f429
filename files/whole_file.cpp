// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "core/integer_text.h"
#include "files/descriptor.h"
#include "files/document_path.h"
#include "files/file_stamp.h"
#include "files/recovery_copy.h"
#include "files/retry_interrupted.h"

namespace kedrow {
namespace {

class TFileErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "kedrow-file"; }
  std::string message(int e) const override {
    switch (static_cast<TFileError>(e)) {
      case TFileError::NotRegularFile:
        return "not a regular file";
      case TFileError::NotRestored:
        return "the write failed and the old content could not be put back";
      case TFileError::NoRecoveryCopy:
        return "no recovery copy could be kept for a write in place";
    }
    return "unknown file error";
  }
};

std::error_code WriteAll(int fd, std::string_view bytes) {
  const int error = WriteEveryByte(fd, bytes);
  return error == 0 ? std::error_code() : std::error_code(error, std::generic_category());
}

std::error_code PWriteAll(int fd, std::string_view bytes) {
  off_t at = 0;
  while (!bytes.empty()) {
    const ssize_t n = RetryInterrupted([&] {
      return ::pwrite(fd, bytes.data(), bytes.size() < SSIZE_MAX ? bytes.size() : SSIZE_MAX, at);
    });
    if (n < 0) return Errno();
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return {};
}

void SyncFolder(const std::string& dir) {
  TFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.get() >= 0) ::fsync(dir_fd.get());
}

// A name that is not likely to be taken: `prefix` and eight random letters.
std::string TemporaryName(const std::string& prefix) {
  static std::mt19937_64 random;
  // Seeded in each process: a child made by fork would otherwise try its parent's very names.
  static pid_t seeded_for = 0;
  if (seeded_for != ::getpid()) {
    random.seed(std::random_device{}());
    seeded_for = ::getpid();
  }
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = prefix;
  for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

// The hidden name beside `base` that a new file has until it is renamed over `base`; within
// NAME_MAX however long the file's own name is.
std::string HiddenPrefix(const std::string& base) {
  return "." + base.substr(0, 200) + ".";
}

// Runs `attempt` with fresh temporary names after `prefix` until one is not taken; errno stays
// that of the last attempt.
template <class Attempt>
bool WithFreshName(const std::string& prefix, std::string& name, Attempt attempt) {
  for (int tries = 0; tries < 100; ++tries) {
    name = TemporaryName(prefix);
    if (attempt(name)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// The kernel's guard for links in shared folders, which a link followed by hand never meets: in
// a folder anyone may write and only owners may delete from (/tmp), a link is followed only when
// it belongs to the user or to the folder's owner. Another user's link there is a trap.
std::error_code MayFollow(const std::string& dir, const struct stat& link) {
  struct stat folder {};
  if (::stat(dir.c_str(), &folder) != 0) return Errno();
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  if (shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid)
    return std::make_error_code(std::errc::permission_denied);
  return {};
}

std::error_code MayWrite(const std::string& path, const struct stat& st) {
  // access() also answers for a read-only file system, for root too.
  if (::access(path.c_str(), W_OK) != 0) return Errno();
  if (::geteuid() == 0) {
    const mode_t bits = st.st_uid == 0 ? S_IWUSR : S_IWUSR | S_IWGRP | S_IWOTH;
    if ((st.st_mode & bits) == 0) return std::make_error_code(std::errc::permission_denied);
  }
  return {};
}

// The old bytes are read first and put back if the new ones cannot all be written; the room
// the new ones need is asked for before a byte is changed, where the file system can tell. With
// `recovery`, the old bytes are on the disk in a recovery copy before the first byte changes, and
// the copy goes once the new bytes are: a kill or a power loss in between leaves the copy.
std::error_code WriteInPlace(const std::string& target, std::string_view bytes,
                             const TInPlaceRecovery* recovery) {
  TFd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return Errno();
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Errno();
  if (!S_ISREG(st.st_mode)) return TFileError::NotRegularFile;

  std::string old(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < old.size()) {
    const ssize_t n = RetryInterrupted(
        [&] { return ::pread(fd.get(), old.data() + got, old.size() - got, got); });
    if (n < 0) return Errno();
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  old.resize(got);

  const bool with_copy = recovery && !recovery->without_copy;
  if (with_copy && WriteRecoveryCopy(recovery->folder, target, st, old, bytes))
    return TFileError::NoRecoveryCopy;
  const auto drop_copy = [&] {
    if (with_copy) RemoveRecoveryCopy(recovery->folder, target);
  };

  if (bytes.size() > old.size() &&
      ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    const std::error_code error = Errno();
    drop_copy();
    return error;
  }

  std::error_code error = PWriteAll(fd.get(), bytes);
  if (!error && ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) error = Errno();
  if (!error && ::fsync(fd.get()) != 0) error = Errno();
  if (!error) {
    drop_copy();
    return {};
  }

  // The copy stays with a file that could not be put back: it holds the old bytes.
  if (PWriteAll(fd.get(), old) || ::ftruncate(fd.get(), static_cast<off_t>(old.size())) != 0 ||
      ::fsync(fd.get()) != 0)
    return TFileError::NotRestored;
  drop_copy();
  return error;
}

// A new file in `dir` for the content of `base`: without a name when `nameless` and the file
// system allows it (`nameless` stays true), else under a fresh hidden name in `temp_path`, noted
// in `record` before it is taken. The umask applies to `mode`.
int CreateBeside(const std::string& dir, const std::string& base, mode_t mode, bool& nameless,
                 std::string& temp_path, TTemporaryRecord* record) {
  if (nameless) {
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    nameless = false;
  }
  int created = -1;
  WithFreshName(dir + "/" + HiddenPrefix(base), temp_path, [&](const std::string& name) {
    if (record) record->Note(name, -1);
    created = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return created >= 0;
  });
  if (created >= 0 && record) record->Note(temp_path, created);
  return created;
}

// Gives a complete nameless file a fresh name beside its target, through /proc where it is
// mounted, else through the descriptor itself (which needs a privilege); each name is noted in
// `record` before it is taken.
bool NameTheFile(int fd, const std::string& dir, const std::string& base, std::string& temp_path,
                 TTemporaryRecord* record) {
  const std::string self = "/proc/self/fd/" + IntegerText(fd);
  return WithFreshName(dir + "/" + HiddenPrefix(base), temp_path, [&](const std::string& name) {
    if (record) record->Note(name, fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno == EEXIST) return false;
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
  });
}

// The names of the extended attributes of `path` (ACLs among them), or of the open file `fd`
// when `path` is null; nullopt when they cannot be listed. None where the file system has none.
std::optional<std::vector<std::string>> AttributeNames(const char* path, int fd) {
  std::string list;
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t size = path ? ::llistxattr(path, nullptr, 0) : ::flistxattr(fd, nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP) return std::vector<std::string>();
      return std::nullopt;
    }
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = path ? ::llistxattr(path, list.data(), list.size())
                             : ::flistxattr(fd, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      std::vector<std::string> names;
      for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\0', at);
        names.emplace_back(list, at, (end == std::string::npos ? list.size() : end) - at);
        at = end == std::string::npos ? list.size() : end + 1;
      }
      return names;
    }
    if (errno != ERANGE) return std::nullopt;  // grown meanwhile: ask again
  }
  return std::nullopt;
}

// Gives the new file `fd` the owner, the group and the extended attributes (ACLs among them) of
// the old file `target`. False when any of them cannot be kept: a rename would then take them
// from the file (bob may not give a file to alice), so it must be written in place.
bool TakeOwnerAndAttributes(int fd, const std::string& target, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return false;
  const std::optional<std::vector<std::string>> names = AttributeNames(target.c_str(), -1);
  if (!names) return false;
  std::string value;
  for (const std::string& name : *names) {
    ssize_t size = ::lgetxattr(target.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    size = ::lgetxattr(target.c_str(), name.c_str(), value.data(), value.size());
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    // One the new file has already (a security label the system gave it) needs no privilege.
    std::string given(value.size() + 1, '\0');
    const ssize_t has = ::fgetxattr(fd, name.c_str(), given.data(), given.size());
    if (has >= 0 && given.substr(0, static_cast<std::size_t>(has)) == value) continue;
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  // What the folder gave the new file and the old one did not have (an inherited ACL) goes; the
  // system's own labels stay as the system set them.
  if (const auto given = AttributeNames(nullptr, fd)) {
    for (const std::string& name : *given)
      if (std::find(names->begin(), names->end(), name) == names->end() &&
          name.rfind("security.", 0) != 0)
        ::fremovexattr(fd, name.c_str());
  }
  return true;
}

// The old file's permission bits on the new file `fd`, checked: a group the user is not in loses
// its set-group-ID bit, for one.
bool TakeMode(int fd, const struct stat& old) {
  struct stat now {};
  return ::fchmod(fd, old.st_mode & 07777) == 0 && ::fstat(fd, &now) == 0 &&
         (now.st_mode & 07777) == (old.st_mode & 07777) && now.st_uid == old.st_uid &&
         now.st_gid == old.st_gid;
}

// The new content as a complete file named `temp_path` beside the target, with the old file's
// owner, group, attributes and permissions when `old` is given: operation_not_permitted, with no
// file left, when they cannot all be kept. `nameless` as for CreateBeside; `unnamed` is set when
// a nameless file was written but could not be named, so that the caller may try under a name.
std::error_code WriteBesideOnce(const std::string& dir, const std::string& base,
                                const struct stat* old, std::string_view bytes, bool& nameless,
                                bool& unnamed, std::string& temp_path, TTemporaryRecord* record) {
  // Until it has the old file's permissions, the new file is private to its owner.
  TFd fd(CreateBeside(dir, base, old ? 0600 : 0666, nameless, temp_path, record));
  if (fd.get() < 0) return Errno();
  bool named = !nameless;

  // Asked before a byte is written, so that a file that must be written in place is written once.
  std::error_code error;
  if (old && !TakeOwnerAndAttributes(fd.get(), dir + "/" + base, *old))
    error = std::make_error_code(std::errc::operation_not_permitted);
  if (!error) error = WriteAll(fd.get(), bytes);
  // After the bytes, which clear a set-user-ID bit when the user is not root.
  if (!error && old && !TakeMode(fd.get(), *old))
    error = std::make_error_code(std::errc::operation_not_permitted);
  if (!error && ::fsync(fd.get()) != 0) error = Errno();
  // Until it is named here, a nameless file vanishes with its descriptor, on every way out and
  // when the process is killed.
  if (!error && !named) {
    if (!NameTheFile(fd.get(), dir, base, temp_path, record)) {
      unnamed = true;
      return Errno();
    }
    named = true;
  }
  if (!error && ::close(fd.release()) != 0) error = Errno();
  if (error && named) ::unlink(temp_path.c_str());
  return error;
}

// WriteBesideOnce without a name first; a file written without one that cannot then be given
// one (no /proc) is written once more under a name.
std::error_code WriteBeside(const std::string& dir, const std::string& base, const struct stat* old,
                            std::string_view bytes, std::string& temp_path,
                            TTemporaryRecord* record) {
  bool nameless = true;
  bool unnamed = false;
  std::error_code error =
      WriteBesideOnce(dir, base, old, bytes, nameless, unnamed, temp_path, record);
  if (unnamed) {
    nameless = false;
    error = WriteBesideOnce(dir, base, old, bytes, nameless, unnamed, temp_path, record);
  }
  return error;
}

// Where a save notes its temporary names, and first removes those a killed save left.
std::string RecordFolder(const TInPlaceRecovery* recovery) {
  if (!recovery || recovery->folder.empty()) return {};
  RemoveLeftTemporaries(recovery->folder);
  return recovery->folder;
}

// Reads the open regular file `fd` whole, as ReadWholeFile says.
std::error_code ReadOpenFile(int fd, std::string& bytes, std::uint64_t max_bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Errno();
  if (S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
  if (!S_ISREG(st.st_mode)) return TFileError::NotRegularFile;
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes)
    return std::make_error_code(std::errc::file_too_large);

  std::string data;
  data.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    // The file may grow while it is read: take what comes, up to the limit.
    if (got == data.size()) {
      if (data.size() >= max_bytes + 1) break;
      data.resize(std::min<std::uint64_t>(max_bytes + 1, data.size() + 65536));
    }
    const ssize_t n =
        RetryInterrupted([&] { return ::read(fd, data.data() + got, data.size() - got); });
    if (n < 0) return Errno();
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > max_bytes) return std::make_error_code(std::errc::file_too_large);
  data.resize(got);
  bytes = std::move(data);
  return {};
}

}  // namespace

std::error_code make_error_code(TFileError e) {
  static const TFileErrorCategory category;
  return {static_cast<int>(e), category};
}

std::error_code FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? std::error_code() : Errno();
    if (!S_ISLNK(st.st_mode)) return {};
    if (const std::error_code error = MayFollow(DirOf(target), st)) return error;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return Errno();
    if (static_cast<std::size_t>(n) == link.size())
      return std::make_error_code(std::errc::filename_too_long);
    link.resize(static_cast<std::size_t>(n));
    target = link.front() == '/' ? link : DirOf(target) + "/" + link;
  }
  return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

std::error_code ReadWholeFile(const std::string& path, std::string& bytes,
                              std::uint64_t max_bytes) {
  bytes.clear();
  // O_NONBLOCK: a FIFO without a writer must not hang the caller before fstat can refuse it.
  TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return Errno();
  return ReadOpenFile(fd.get(), bytes, max_bytes);
}

std::error_code ReadWholeFileAt(int dir_fd, const std::string& name, std::string& bytes,
                                std::uint64_t max_bytes) {
  bytes.clear();
  TFd fd(::openat(dir_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (fd.get() < 0) return Errno();
  return ReadOpenFile(fd.get(), bytes, max_bytes);
}

std::error_code ReplaceFileAt(int dir_fd, const std::string& name, std::string_view bytes,
                              mode_t mode) {
  std::string temp;
  int created = -1;
  // A fresh name, made here and never resolved through a link: O_EXCL takes no link either.
  WithFreshName(HiddenPrefix(name), temp, [&](const std::string& candidate) {
    created = ::openat(dir_fd, candidate.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return created >= 0;
  });
  TFd fd(created);
  if (fd.get() < 0) return Errno();
  std::error_code error = WriteAll(fd.get(), bytes);
  if (!error && ::fchmod(fd.get(), mode & 07777) != 0) error = Errno();
  if (!error && ::fsync(fd.get()) != 0) error = Errno();
  if (!error && ::close(fd.release()) != 0) error = Errno();
  // The rename replaces whatever is at the name, a link included, and never follows it.
  if (!error && ::renameat(dir_fd, temp.c_str(), dir_fd, name.c_str()) != 0) error = Errno();
  if (error) {
    ::unlinkat(dir_fd, temp.c_str(), 0);
    return error;
  }
  ::fsync(dir_fd);
  return {};
}

std::error_code WriteAccess(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Errno();
  return MayWrite(path, st);
}

std::error_code ReplaceWholeFile(const std::string& path, std::string_view bytes,
                                 const TInPlaceRecovery* recovery) {
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);

  // Replace what a symbolic link points at, not the link itself.
  std::string target;
  if (const std::error_code error = FollowLinks(path, target)) return error;

  bool exists = false;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    exists = true;
    if (S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(st.st_mode)) return TFileError::NotRegularFile;
    // A file marked read-only stays as it is, although the folder would allow a rename.
    if (const std::error_code error = MayWrite(target, st)) return error;
    // A rename would give the new content to this one name and leave the others the old.
    if (st.st_nlink > 1) return WriteInPlace(target, bytes, recovery);
  } else if (errno != ENOENT) {
    return Errno();
  }

  const std::string dir = DirOf(target);
  const std::string base = BaseOf(target);
  const struct stat* old = exists ? &st : nullptr;
  std::string temp_path;
  TTemporaryRecord record(RecordFolder(recovery));
  std::error_code error = WriteBeside(dir, base, old, bytes, temp_path, &record);
  // A folder that takes no new file still lets a file the user may write be written.
  if (exists &&
      (error == std::errc::permission_denied || error == std::errc::operation_not_permitted))
    return WriteInPlace(target, bytes, recovery);
  if (error) return error;
  if (::rename(temp_path.c_str(), target.c_str()) != 0) {
    error = Errno();
    ::unlink(temp_path.c_str());
    return error;
  }

  // Make the rename itself durable; the new content is already on the disk either way.
  SyncFolder(dir);
  return {};
}

std::error_code CreateNewFile(const std::string& path, std::string_view bytes,
                              const TInPlaceRecovery* recovery) {
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  const std::string dir = DirOf(path);
  const std::string base = BaseOf(path);
  std::string temp_path;
  TTemporaryRecord record(RecordFolder(recovery));
  std::error_code error = WriteBeside(dir, base, nullptr, bytes, temp_path, &record);
  if (error) return error;
  // The complete file takes the name only while nothing, not even a link, is there: the name is
  // never resolved, so no link planted meanwhile can lead the write elsewhere.
  if (::renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    // A file system without it: a hard link has the same rule.
    if ((errno != EINVAL && errno != ENOSYS) || ::link(temp_path.c_str(), path.c_str()) != 0)
      error = Errno();
    ::unlink(temp_path.c_str());
    if (error) return error;
  }
  SyncFolder(dir);
  return {};
}

}  // namespace kedrow
