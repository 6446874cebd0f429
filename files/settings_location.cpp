// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/settings_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/path_names.h"
#include "files/whole_file.h"

namespace kedrow {

std::string SettingsFilePath(const std::string& exe_dir, const char* xdg_config_home,
                             const char* home) {
  if (exe_dir.empty()) return {};
  const std::string beside = exe_dir + "Kedrow.ini";
  // One that is there but cannot be written would keep every change from being stored: the
  // configuration folder then holds the settings, read and written.
  struct stat st {};
  if (::stat(beside.c_str(), &st) == 0) {
    if (!WriteAccess(beside)) return beside;
  } else if (::access(exe_dir.c_str(), W_OK) == 0) {
    return beside;
  }
  std::string config;
  if (xdg_config_home && xdg_config_home[0] == '/') {
    config = xdg_config_home;
  } else if (home && home[0] != '\0') {
    config = std::string(home) + "/.config";
  } else {
    return beside;
  }
  return config + "/kedrow/Kedrow.ini";
}

std::string SettingsFileBeside(const std::string& ini_path, const char* name) {
  if (ini_path.empty()) return {};
  std::string path = DirOf(ini_path);
  if (path.back() != '/') path += '/';
  return path + name;
}

void MakeSettingsFolder(const std::string& ini_path) {
  const std::size_t slash = ini_path.rfind('/');
  if (slash == std::string::npos || slash == 0) return;
  // Every missing folder on the way, from the outermost; an existing one is left as it is.
  for (std::size_t at = ini_path.find('/', 1); at != std::string::npos && at <= slash;
       at = ini_path.find('/', at + 1)) {
    if (::mkdir(ini_path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

}  // namespace kedrow
