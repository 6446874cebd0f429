// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/catalogue.h"

#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>

#include "files/path_names.h"
#include "messages/translation.h"

namespace kedrow::messages {
namespace {

// The C library's own text domain, which strerror's words come from.
constexpr const char kCLibraryDomain[] = "libc";

std::string RunningExecutable() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

bool IsFolder(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

}  // namespace

std::string CatalogueFolderBeside(const std::string& executable) {
  std::string prefix = DirOf(DirOf(executable));
  if (!prefix.ends_with('/')) prefix += '/';
  return prefix + "share/locale";
}

void OpenMessageCatalogue(const std::string& folder) {
  std::setlocale(LC_MESSAGES, "");
  bindtextdomain(kTextDomain, folder.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  bind_textdomain_codeset(kCLibraryDomain, "UTF-8");
}

void OpenMessageCatalogue() {
  const std::string executable = RunningExecutable();
  // An absolute path only: a relative one would depend on the working folder.
  if (executable.starts_with('/')) {
    const std::string beside = CatalogueFolderBeside(executable);
    if (IsFolder(beside)) {
      OpenMessageCatalogue(beside);
      return;
    }
  }
  OpenMessageCatalogue(KEDROW_INSTALLED_LOCALE_DIR);
}

}  // namespace kedrow::messages
