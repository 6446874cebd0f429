// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/recovery_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "files/document_path.h"
#include "files/whole_file.h"

namespace kedrow {
namespace {

constexpr std::string_view kMagic = "KEDROW RECOVERY 1\n";
// Five numbers after the magic: path length, old size, old hash, new size, new hash.
constexpr std::size_t kHeaderBytes = kMagic.size() + 5 * 8;
// A document is at most 2 GiB; a copy beyond this is none of ours.
constexpr std::uint64_t kMaxCopyBytes = (std::uint64_t{1} << 32) + 65536;

void AppendNumber(std::string& out, std::uint64_t n) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
}

std::uint64_t NumberAt(std::string_view in, std::size_t at) {
  std::uint64_t n = 0;
  for (int i = 7; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(in[at + i]);
  return n;
}

struct TCopy {
  std::string document;
  std::string_view old_bytes;
  TFileStamp old_stamp;
  TFileStamp new_stamp;
};

// A copy that is whole: the header reads and the old bytes are those it names.
bool ParseCopy(std::string_view bytes, TCopy& copy) {
  if (bytes.size() < kHeaderBytes || bytes.substr(0, kMagic.size()) != kMagic) return false;
  const std::uint64_t path_length = NumberAt(bytes, kMagic.size());
  copy.old_stamp = {NumberAt(bytes, kMagic.size() + 8), NumberAt(bytes, kMagic.size() + 16)};
  copy.new_stamp = {NumberAt(bytes, kMagic.size() + 24), NumberAt(bytes, kMagic.size() + 32)};
  const std::string_view rest = bytes.substr(kHeaderBytes);
  if (path_length > rest.size() || rest.size() - path_length != copy.old_stamp.size) return false;
  copy.document.assign(rest.substr(0, path_length));
  copy.old_bytes = rest.substr(path_length);
  const TFileStamp check = StampOf(copy.old_bytes);
  return check.size == copy.old_stamp.size && check.hash == copy.old_stamp.hash;
}

// Every missing folder of `folder`, from the outermost, private to the user.
void MakeFolders(const std::string& folder) {
  for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    ::mkdir(folder.substr(0, at).c_str(), 0700);
    if (at == std::string::npos) return;
  }
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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

// A copy whose writer was killed after naming its temporary file and before renaming it leaves
// that file (".NAME.xxxxxxxx"); they are removed before the next copy of the same document.
void RemoveStrayTemporaries(const std::string& folder, const std::string& copy_path) {
  const std::string prefix = "." + BaseOf(copy_path) + ".";
  DIR* const dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() == prefix.size() + 8 && name.substr(0, prefix.size()) == prefix)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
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
  // The hash tells documents apart; the name, cut short, tells the user which one it is.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (std::uint64_t h = StampOf(canonical).hash, i = 0; i < 16; ++i, h >>= 4)
    name.insert(name.begin(), kHex[h & 0xF]);
  return folder + "/" + BaseOf(canonical).substr(0, 100) + "." + name + ".recovery";
}

std::error_code WriteRecoveryCopy(const std::string& folder, const std::string& document,
                                  std::string_view old_bytes, const TFileStamp& new_stamp) {
  const std::string path = RecoveryCopyPath(folder, document);
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  MakeFolders(folder);
  RemoveStrayTemporaries(folder, path);
  const std::string canonical = CanonicalPath(document);
  const TFileStamp old_stamp = StampOf(old_bytes);
  std::string copy;
  copy.reserve(kHeaderBytes + canonical.size() + old_bytes.size());
  copy.append(kMagic);
  AppendNumber(copy, canonical.size());
  AppendNumber(copy, old_stamp.size);
  AppendNumber(copy, old_stamp.hash);
  AppendNumber(copy, new_stamp.size);
  AppendNumber(copy, new_stamp.hash);
  copy.append(canonical).append(old_bytes);
  // Whole or not at all, and on the disk with its name before the document is touched.
  return ReplaceWholeFile(path, copy);
}

void RemoveRecoveryCopy(const std::string& folder, const std::string& document) {
  const std::string path = RecoveryCopyPath(folder, document);
  if (path.empty() || ::unlink(path.c_str()) != 0) return;
  SyncFolder(folder);
}

TRecoveryState InspectRecoveryCopy(const std::string& folder, const std::string& path) {
  const std::string copy_path = RecoveryCopyPath(folder, path);
  std::string bytes;
  TCopy copy;
  if (copy_path.empty() || ReadWholeFile(copy_path, bytes, kMaxCopyBytes) ||
      !ParseCopy(bytes, copy) || copy.document != CanonicalPath(path))
    return TRecoveryState::None;
  if (IsFileAsStamped(path, copy.old_stamp) || IsFileAsStamped(path, copy.new_stamp)) {
    RemoveRecoveryCopy(folder, path);
    return TRecoveryState::Finished;
  }
  return TRecoveryState::Torn;
}

std::error_code RestoreRecoveryCopy(const std::string& folder, const std::string& path) {
  const std::string copy_path = RecoveryCopyPath(folder, path);
  std::string bytes;
  TCopy copy;
  if (copy_path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  if (const std::error_code error = ReadWholeFile(copy_path, bytes, kMaxCopyBytes)) return error;
  if (!ParseCopy(bytes, copy) || copy.document != CanonicalPath(path))
    return std::make_error_code(std::errc::invalid_argument);
  // No copy of the torn bytes: the copy being restored is the one that counts until it is done.
  if (const std::error_code error = ReplaceWholeFile(path, copy.old_bytes)) return error;
  RemoveRecoveryCopy(folder, path);
  return {};
}

}  // namespace kedrow
