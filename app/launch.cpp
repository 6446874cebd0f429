// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/launch.h"

#include <QCoreApplication>
#include <QFile>

#include "app/help_request.h"

namespace kedrow {

TLaunch LaunchFromProcess(int argc, char** argv) {
  TLaunch launch;
  launch.exe_dir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  // "/opt/kedrow" becomes "/opt/kedrow/", while a root of "/" is not doubled; back() needs the
  // test for empty first.
  if (launch.exe_dir.empty() || launch.exe_dir.back() != '/') launch.exe_dir += '/';
  launch.arguments = WindowArguments({argv + 1, argv + argc});
  return launch;
}

}  // namespace kedrow
