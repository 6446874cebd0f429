#include "app/launch.h"

#include <QCoreApplication>
#include <QFile>

namespace kedrow {

TLaunch LaunchFromProcess(int argc, char** argv) {
  TLaunch launch;
  launch.exeDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  if (launch.exeDir.empty() || launch.exeDir.back() != '/') launch.exeDir += '/';
  for (int i = 1; i < argc; ++i) launch.arguments.emplace_back(argv[i]);
  return launch;
}

}  // namespace kedrow
