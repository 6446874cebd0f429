// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings file lives.
#pragma once

#include <string>

namespace kedrow {

// `exe_dir` (with its trailing '/') + "Kedrow.ini" when that file may be written, or, when it is
// not there, the folder may: a portable copy keeps its settings beside itself. Otherwise, as for
// a copy installed under a read-only folder such as /usr/bin or beside a settings file that
// cannot be written, "kedrow/Kedrow.ini" in the user's configuration folder: `xdg_config_home`
// when it is an absolute path, else `home` + "/.config"; null stands for an unset variable. Without
// either, the executable's folder after all. An empty `exe_dir` (no executable known) gives the
// empty path: no settings at all.
//   SettingsFilePath("/opt/kedrow/", nullptr, "/home/u") -> "/opt/kedrow/Kedrow.ini" (writable)
//   SettingsFilePath("/usr/bin/", nullptr, "/home/u")     -> "/home/u/.config/kedrow/Kedrow.ini"
std::string SettingsFilePath(const std::string& exe_dir, const char* xdg_config_home,
                             const char* home);

// A settings file of its own beside `ini_path` (SettingsFilePath's), named `name`, so that it
// follows the same choice of folder; the empty path for an empty `ini_path`.
//   SettingsFileBeside("/home/u/.config/kedrow/Kedrow.ini", "calc.ini")
//     -> "/home/u/.config/kedrow/calc.ini"
std::string SettingsFileBeside(const std::string& ini_path, const char* name);

// Makes the folder of a settings file in the user's configuration folder, private to the user,
// when it is missing; the file itself is the settings writer's. Errors are left to that writer.
void MakeSettingsFolder(const std::string& ini_path);

}  // namespace kedrow
