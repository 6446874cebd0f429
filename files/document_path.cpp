// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/document_path.h"

#include <sys/stat.h>

#include <cerrno>

namespace kedrow {

// Classifies paths through stat and lstat alone, without opening or creating anything. An existing
// file is looked for first, then a name for a new one.
bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsNameFree(const std::string& path) {
  struct stat st {};
  // errno means something only after lstat has failed, hence the order; another error, such as a
  // denied folder, does not count as free.
  return !path.empty() && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

std::string ResolveDocumentPath(const std::string& argument, const std::string& exe_dir) {
  if (IsExistingFile(argument)) return argument;
  if (argument.empty() || argument.front() == '/') return {};
  // Plain concatenation: `exe_dir` must end in '/', or "/opt/k" and "a.txt" would give
  // "/opt/ka.txt".
  const std::string beside = exe_dir + argument;
  return IsExistingFile(beside) ? beside : std::string();
}

std::string NewDocumentPath(const std::string& argument) {
  if (argument.empty() || argument.back() == '/') return {};
  struct stat st {};
  // A link that points at nothing yet is followed: saving creates its target.
  return ::stat(argument.c_str(), &st) != 0 && errno == ENOENT ? argument : std::string();
}

}  // namespace kedrow
