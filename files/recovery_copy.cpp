// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/recovery_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "core/integer_text.h"
#include "files/descriptor.h"
#include "files/document_path.h"
#include "files/retry_interrupted.h"
#include "files/whole_file.h"

namespace kedrow {
namespace {

constexpr std::string_view kMagic = "KEDROW RECOVERY 2\n";
// Copies of earlier versions: path length, old size, old hash, new size, new hash, the path, the
// old bytes. Without the file's identity and the blocks they tell no torn file from later work.
constexpr std::string_view kEarlierMagic = "KEDROW RECOVERY 1\n";
// Seven numbers after the magic: the hash of the rest of the header, path length, device, inode,
// old size, old hash, new size. Then a hash per block of the new bytes, the path, the old bytes.
constexpr std::size_t kNumbers = 7;
constexpr std::size_t kFixedBytes = kMagic.size() + kNumbers * 8;
// Small enough that a kill, which stops a write between pages, and a power loss, which loses
// whole sectors, leave each block either old or new.
constexpr std::uint64_t kBlock = 512;
// A document is at most 2 GiB; a copy beyond this is none of ours.
constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{1} << 31;
constexpr std::uint64_t kMaxCopyBytes =
    kFixedBytes + 2 * kMaxDocumentBytes + (kMaxDocumentBytes / kBlock + 1) * 8 + 65536;

constexpr std::string_view kNoteMagic = "KEDROW TEMPORARY 1\n";
constexpr std::string_view kNotePrefix = "pending.";

void AppendNumber(std::string& out, std::uint64_t n) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
}

std::uint64_t NumberAt(std::string_view in, std::size_t at) {
  std::uint64_t n = 0;
  for (int i = 7; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(in[at + i]);
  return n;
}

std::uint64_t BlockCount(std::uint64_t size) {
  return (size + kBlock - 1) / kBlock;
}

std::uint64_t HashOf(std::string_view bytes) {
  return StampOf(bytes).hash;
}

struct TCopy {
  std::string document;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string_view old_bytes;
  TFileStamp old_stamp;
  std::uint64_t new_size = 0;
  std::string_view block_hashes;          // 8 bytes a block of the new bytes
  std::optional<TFileStamp> earlier_new;  // the whole new bytes' stamp of an earlier version's copy
};

bool ParseEarlierCopy(std::string_view bytes, TCopy& copy) {
  constexpr std::size_t kHeader = kEarlierMagic.size() + 5 * 8;
  if (bytes.size() < kHeader || bytes.substr(0, kEarlierMagic.size()) != kEarlierMagic)
    return false;
  const auto number = [&](std::size_t i) { return NumberAt(bytes, kEarlierMagic.size() + 8 * i); };
  const std::uint64_t path_length = number(0);
  copy.old_stamp = {number(1), number(2)};
  copy.earlier_new = TFileStamp{number(3), number(4)};
  const std::string_view rest = bytes.substr(kHeader);
  if (path_length > rest.size() || rest.size() - path_length != copy.old_stamp.size) return false;
  copy.document.assign(rest.substr(0, path_length));
  copy.old_bytes = rest.substr(path_length);
  return StampOf(copy.old_bytes) == copy.old_stamp;
}

// A copy that is whole: the header is the one its hash names and the old bytes are those it names.
bool ParseCopy(std::string_view bytes, TCopy& copy) {
  if (bytes.substr(0, kEarlierMagic.size()) == kEarlierMagic) return ParseEarlierCopy(bytes, copy);
  if (bytes.size() < kFixedBytes || bytes.substr(0, kMagic.size()) != kMagic) return false;
  const auto number = [&](std::size_t i) { return NumberAt(bytes, kMagic.size() + 8 * i); };
  const std::uint64_t header_hash = number(0);
  const std::uint64_t path_length = number(1);
  copy.device = number(2);
  copy.inode = number(3);
  copy.old_stamp = {number(4), number(5)};
  copy.new_size = number(6);
  if (copy.new_size > kMaxDocumentBytes || copy.old_stamp.size > kMaxDocumentBytes) return false;
  const std::uint64_t hash_bytes = BlockCount(copy.new_size) * 8;
  const std::string_view rest = bytes.substr(kFixedBytes);
  if (hash_bytes > rest.size() || path_length > rest.size() - hash_bytes ||
      rest.size() - hash_bytes - path_length != copy.old_stamp.size)
    return false;
  const std::size_t header_end = kFixedBytes + hash_bytes + path_length;
  if (HashOf(bytes.substr(kMagic.size() + 8, header_end - kMagic.size() - 8)) != header_hash)
    return false;
  copy.block_hashes = rest.substr(0, hash_bytes);
  copy.document.assign(rest.substr(hash_bytes, path_length));
  copy.old_bytes = rest.substr(hash_bytes + path_length);
  return StampOf(copy.old_bytes) == copy.old_stamp;
}

// Every missing folder of `folder`, from the outermost, private to the user.
void MakeFolders(const std::string& folder) {
  for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    ::mkdir(folder.substr(0, at).c_str(), 0700);
    if (at == std::string::npos) return;
  }
}

// The recovery folder, opened when it is the user's own and no one else may write in it: a link
// in its place, or another user's folder in a shared state folder, would let that user choose
// what a copy overwrites or what a restore puts back. -1 with errno set otherwise.
int OpenOwnFolder(const std::string& folder, bool make) {
  if (folder.empty()) {
    errno = ENOENT;
    return -1;
  }
  if (make) MakeFolders(folder);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

// The document's full, link-free path: the name under which its copy is filed.
std::string CanonicalPath(const std::string& path) {
  std::string target;
  if (FollowLinks(path, target)) return {};
  const std::unique_ptr<char, decltype(&std::free)> dir(::realpath(DirOf(target).c_str(), nullptr),
                                                        &std::free);
  if (!dir) return {};
  const std::string folder = dir.get();
  return (folder == "/" ? "" : folder) + "/" + BaseOf(target);
}

// The copy's name in the recovery folder for the document at `canonical`: the hash tells
// documents apart; the name, cut short, tells the user which one it is.
std::string CopyName(const std::string& canonical) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (std::uint64_t h = HashOf(canonical), i = 0; i < 16; ++i, h >>= 4)
    name.insert(name.begin(), kHex[h & 0xF]);
  return BaseOf(canonical).substr(0, 100) + "." + name + ".recovery";
}

// A copy whose writer was killed after naming its temporary file and before renaming it leaves
// that file (".NAME.xxxxxxxx") in the folder, which is the user's own; they are removed before
// the next copy of the same document.
void RemoveStrayTemporaries(int dir_fd, const std::string& copy_name) {
  const std::string prefix = "." + copy_name + ".";
  DIR* const dir = ::fdopendir(::dup(dir_fd));
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() == prefix.size() + 8 && name.substr(0, prefix.size()) == prefix)
      ::unlinkat(dir_fd, entry->d_name, 0);
  }
  ::closedir(dir);
}

// The copy of the document at `path`, read from the user's own recovery folder `folder`.
bool ReadCopy(const std::string& folder, const std::string& path, std::string& bytes, TCopy& copy,
              std::error_code& error) {
  const std::string canonical = CanonicalPath(path);
  TFd dir(canonical.empty() ? -1 : OpenOwnFolder(folder, false));
  if (dir.get() < 0) {
    error =
        canonical.empty() ? std::make_error_code(std::errc::no_such_file_or_directory) : Errno();
    return false;
  }
  error = ReadWholeFileAt(dir.get(), CopyName(canonical), bytes, kMaxCopyBytes);
  if (error) return false;
  if (!ParseCopy(bytes, copy) || copy.document != canonical) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  return true;
}

// What the document open as `fd` holds against its copy, block by block: the old bytes whole or
// the new ones whole (Finished), a state the broken save can have left (Torn: every block is the
// old bytes or the new ones, and the one block where the new bytes end may go on with the old),
// or anything else (Changed).
TRecoveryState Compare(int fd, const TCopy& copy) {
  if (copy.earlier_new) {
    const std::optional<TFileStamp> now = StampOpenFile(fd);
    return now == copy.old_stamp || now == copy.earlier_new ? TRecoveryState::Finished
                                                            : TRecoveryState::Changed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_dev) != copy.device ||
      static_cast<std::uint64_t>(st.st_ino) != copy.inode)
    return TRecoveryState::Changed;
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t old_size = copy.old_stamp.size;
  const std::uint64_t new_size = copy.new_size;
  // The file has the old size until the end is cut, and grows towards the new one as it is written.
  if (size < std::min(old_size, new_size) || size > std::max(old_size, new_size))
    return TRecoveryState::Changed;
  const std::string_view old = copy.old_bytes;

  bool all_old = size == old_size;
  bool all_new = size == new_size;
  std::vector<char> piece(1 << 20);  // a whole number of blocks
  for (std::uint64_t at = 0; at < size;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), size - at));
    std::size_t got = 0;
    while (got < want) {
      const ssize_t n = RetryInterrupted([&] {
        return ::pread(fd, piece.data() + got, want - got, static_cast<off_t>(at + got));
      });
      if (n <= 0) return TRecoveryState::Changed;  // shrunk or unreadable meanwhile
      got += static_cast<std::size_t>(n);
    }
    for (std::size_t in = 0; in < want; in += kBlock) {
      const std::uint64_t begin = at + in;
      const std::uint64_t end = std::min(begin + kBlock, size);
      const std::string_view bytes(piece.data() + in, end - begin);
      const bool is_old = end <= old_size && bytes == old.substr(begin, end - begin);
      // The new bytes of this block, and after the last of them the old ones still there.
      bool is_new = false;
      if (begin < new_size) {
        const std::uint64_t new_end = std::min(begin + kBlock, new_size);
        is_new = end >= new_end &&
                 HashOf(bytes.substr(0, new_end - begin)) ==
                     NumberAt(copy.block_hashes, (begin / kBlock) * 8) &&
                 (end == new_end || (end <= old_size && bytes.substr(new_end - begin) ==
                                                            old.substr(new_end, end - new_end)));
      }
      if (!is_old && !is_new) return TRecoveryState::Changed;
      all_old = all_old && is_old;
      all_new = all_new && is_new;
    }
    at += want;
  }
  return all_old || all_new ? TRecoveryState::Finished : TRecoveryState::Torn;
}

// What tells a file from one made later at the same name: its device and inode, and its time
// of birth where the file system keeps one (an inode is soon used again).
struct TIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;  // 0: a name noted before its file was made
  std::uint64_t born_s = 0;
  std::uint64_t born_ns = 0;  // both 0 where there is no time of birth
};

bool IdentityOf(int dir_fd, const char* path, int flags, TIdentity& id, struct statx& sx) {
  if (::statx(dir_fd, path, flags,
              STATX_TYPE | STATX_INO | STATX_BTIME | STATX_SIZE | STATX_UID | STATX_NLINK,
              &sx) != 0)
    return false;
  id.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id.inode = sx.stx_ino;
  const bool born = sx.stx_mask & STATX_BTIME;
  id.born_s = born ? static_cast<std::uint64_t>(sx.stx_btime.tv_sec) : 0;
  id.born_ns = born ? sx.stx_btime.tv_nsec : 0;
  return true;
}

// Whether the file `name` in the folder `dir_fd` is still the one a note names, or, for a name
// noted before its file was made, an empty file of the user's own with no other name.
bool IsNotedFile(int dir_fd, const std::string& name, const TIdentity& noted) {
  TIdentity now;
  struct statx sx {};
  if (!IdentityOf(dir_fd, name.c_str(), AT_SYMLINK_NOFOLLOW, now, sx) || !S_ISREG(sx.stx_mode))
    return false;
  if (noted.inode == 0) return sx.stx_size == 0 && sx.stx_uid == ::geteuid() && sx.stx_nlink == 1;
  const bool both_born = (noted.born_s | noted.born_ns) != 0 && (now.born_s | now.born_ns) != 0;
  return now.device == noted.device && now.inode == noted.inode &&
         (!both_born || (now.born_s == noted.born_s && now.born_ns == noted.born_ns));
}

// True when `fd` is still the file named `name` in `dir_fd`: a start's RemoveLeftTemporaries may
// take a note away between its making and its lock.
bool IsStillNamed(int dir_fd, const std::string& name, int fd) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 &&
         ::fstatat(dir_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

std::string RecoveryFolder(const char* xdg_state_home, const char* home) {
  if (xdg_state_home && xdg_state_home[0] == '/') return std::string(xdg_state_home) + "/kedrow";
  if (home && home[0] != '\0') return std::string(home) + "/.local/state/kedrow";
  return {};
}

std::string RecoveryCopyPath(const std::string& folder, const std::string& path) {
  if (folder.empty()) return {};
  const std::string canonical = CanonicalPath(path);
  if (canonical.empty()) return {};
  return folder + "/" + CopyName(canonical);
}

std::error_code WriteRecoveryCopy(const std::string& folder, const std::string& document,
                                  const struct stat& st, std::string_view old_bytes,
                                  std::string_view new_bytes) {
  const std::string canonical = CanonicalPath(document);
  if (folder.empty() || canonical.empty())
    return std::make_error_code(std::errc::no_such_file_or_directory);
  TFd dir(OpenOwnFolder(folder, true));
  if (dir.get() < 0) return Errno();
  const std::string name = CopyName(canonical);
  RemoveStrayTemporaries(dir.get(), name);

  const TFileStamp old_stamp = StampOf(old_bytes);
  std::string copy;
  copy.reserve(kFixedBytes + BlockCount(new_bytes.size()) * 8 + canonical.size() +
               old_bytes.size());
  copy.append(kMagic);
  AppendNumber(copy, 0);  // the header's hash, once the header is complete
  AppendNumber(copy, canonical.size());
  AppendNumber(copy, static_cast<std::uint64_t>(st.st_dev));
  AppendNumber(copy, static_cast<std::uint64_t>(st.st_ino));
  AppendNumber(copy, old_stamp.size);
  AppendNumber(copy, old_stamp.hash);
  AppendNumber(copy, new_bytes.size());
  for (std::uint64_t at = 0; at < new_bytes.size(); at += kBlock)
    AppendNumber(copy, HashOf(new_bytes.substr(at, kBlock)));
  copy.append(canonical);
  const std::uint64_t header_hash = HashOf(std::string_view(copy).substr(kMagic.size() + 8));
  for (int i = 0; i < 8; ++i)
    copy[kMagic.size() + i] = static_cast<char>((header_hash >> (8 * i)) & 0xFF);
  copy.append(old_bytes);
  // Whole or not at all, and on the disk with its name before the document is touched; no wider
  // open to others than the document itself.
  return ReplaceFileAt(dir.get(), name, copy, (st.st_mode & 0666) | 0600);
}

void RemoveRecoveryCopy(const std::string& folder, const std::string& document) {
  const std::string canonical = CanonicalPath(document);
  TFd dir(canonical.empty() ? -1 : OpenOwnFolder(folder, false));
  if (dir.get() < 0 || ::unlinkat(dir.get(), CopyName(canonical).c_str(), 0) != 0) return;
  ::fsync(dir.get());
}

TRecoveryState InspectRecoveryCopy(const std::string& folder, const std::string& path) {
  std::string bytes;
  TCopy copy;
  std::error_code error;
  if (!ReadCopy(folder, path, bytes, copy, error)) return TRecoveryState::None;
  TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  const TRecoveryState state = fd.get() < 0 ? TRecoveryState::Changed : Compare(fd.get(), copy);
  if (state == TRecoveryState::Finished) RemoveRecoveryCopy(folder, path);
  return state;
}

std::error_code RestoreRecoveryCopy(const std::string& folder, const std::string& path) {
  std::string bytes;
  TCopy copy;
  std::error_code error;
  if (!ReadCopy(folder, path, bytes, copy, error)) return error;
  // No copy of the torn bytes: the copy being restored is the one that counts until it is done.
  const TInPlaceRecovery no_copy{folder, true};
  if ((error = ReplaceWholeFile(path, copy.old_bytes, &no_copy))) return error;
  RemoveRecoveryCopy(folder, path);
  return {};
}

TTemporaryRecord::TTemporaryRecord(std::string folder) : folder_(std::move(folder)) {
  if (folder_.empty()) return;
  dir_fd_ = OpenOwnFolder(folder_, true);
  if (dir_fd_ < 0) return;
  // Process-wide on purpose: with the pid it makes names no two records of this process share.
  static std::atomic<unsigned> counter = 0;
  for (int tries = 0; tries < 100; ++tries) {
    name_ = std::string(kNotePrefix) + IntegerText(::getpid()) + "." + IntegerText(counter++);
    const int fd =
        ::openat(dir_fd_, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return;
    }
    // Held until the note goes, so that no start removes a file a running save is about to rename.
    if (::flock(fd, LOCK_EX) == 0 && IsStillNamed(dir_fd_, name_, fd)) {
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
}

TTemporaryRecord::~TTemporaryRecord() {
  if (fd_ >= 0) {
    ::unlinkat(dir_fd_, name_.c_str(), 0);
    ::close(fd_);
  }
  if (dir_fd_ >= 0) ::close(dir_fd_);
}

void TTemporaryRecord::Note(const std::string& path, int fd) {
  if (fd_ < 0) return;
  TIdentity id;
  struct statx sx {};
  if (fd >= 0 && !IdentityOf(fd, "", AT_EMPTY_PATH, id, sx)) return;
  std::string note(kNoteMagic);
  for (const std::uint64_t n :
       {id.device, id.inode, id.born_s, id.born_ns, std::uint64_t{path.size()}})
    AppendNumber(note, n);
  note += path;
  // The length says where the note ends, should a kill come before the old one's end is cut.
  if (RetryInterrupted([&] { return ::pwrite(fd_, note.data(), note.size(), 0); }) ==
      static_cast<ssize_t>(note.size()))
    (void)!::ftruncate(fd_, static_cast<off_t>(note.size()));
}

void RemoveLeftTemporaries(const std::string& folder) {
  TFd dir_fd(OpenOwnFolder(folder, false));
  if (dir_fd.get() < 0) return;
  DIR* const dir = ::fdopendir(::dup(dir_fd.get()));
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(kNotePrefix, 0) != 0) continue;
    TFd fd(::openat(dir_fd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // A note a running save holds is its own business.
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 ||
        !IsStillNamed(dir_fd.get(), name, fd.get()))
      continue;
    char buffer[PATH_MAX + 64];
    const ssize_t n = RetryInterrupted([&] { return ::pread(fd.get(), buffer, sizeof buffer, 0); });
    const std::string_view note(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t head = kNoteMagic.size() + 5 * 8;
    const auto number = [&](std::size_t i) { return NumberAt(note, kNoteMagic.size() + 8 * i); };
    if (note.size() >= head && note.substr(0, kNoteMagic.size()) == kNoteMagic &&
        number(4) <= note.size() - head) {
      const std::string path(note.substr(head, number(4)));
      const TIdentity noted{number(0), number(1), number(2), number(3)};
      // Looked at and removed in the same folder, held open: a folder moved meanwhile cannot
      // turn the removal onto a file elsewhere.
      const TFd parent(
          path.empty() ? -1 : ::open(DirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      const std::string base = BaseOf(path);
      if (parent.get() >= 0 && IsNotedFile(parent.get(), base, noted) &&
          ::unlinkat(parent.get(), base.c_str(), 0) == 0)
        ::fsync(parent.get());
    }
    ::unlinkat(dir_fd.get(), name.c_str(), 0);
  }
  ::closedir(dir);
}

}  // namespace kedrow
