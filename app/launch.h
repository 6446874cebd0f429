// SPDX-License-Identifier: GPL-3.0-or-later
// What the window takes from the world around it: the executable's folder, the command line,
// and the boxes of closing. The program takes them from the process; a test brings its own.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/close_dialogs.h"

class QWidget;

namespace kedrow {

struct TLaunch {
  std::string exe_dir;                 // the executable's folder, with its trailing '/'
  std::vector<std::string> arguments;  // the command line after the program's name, as bytes
  std::function<bool(QWidget* owner)> ask_overwrite = AskOverwrite;  // true for "はい(&Y)"
  std::function<bool(QWidget* owner)> ask_overwrite_changed = AskOverwriteChanged;
  std::function<bool(QWidget* owner)> ask_create = AskCreate;
  std::function<bool(QWidget* owner)> ask_overwrite_without_copy = AskOverwriteWithoutCopy;
  std::function<bool(QWidget* owner)> ask_restore = AskRestore;
  std::function<bool(QWidget* owner)> ask_restore_changed = AskRestoreChanged;
  std::function<void(QWidget* owner, const QString& message)> tell_save_failure = ShowSaveFailure;
};

// The process's own: call it once the QApplication has taken its options out of argv. The
// arguments stay the bytes they were, so a file name that is not UTF-8 still opens; a leading
// "--" is dropped (WindowArguments).
TLaunch LaunchFromProcess(int argc, char** argv);

}  // namespace kedrow
