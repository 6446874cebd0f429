// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow: the length converter's window.
#include <QApplication>
#include <cstdio>

#include "app/application.h"
#include "app/help_request.h"
#include "app/main_window.h"
#include "messages/catalogue.h"
#include "messages/terminal_codeset.h"

int main(int argc, char* argv[]) {
  // Answered on the terminal before Qt looks for a display, so they work over ssh and in scripts.
  if (const auto request = kedrow::InformationRequested({argv + 1, argv + argc})) {
    // Only here: the window's own locale is what Qt sets up.
    kedrow::messages::OpenMessageCatalogue();
    const std::string text = kedrow::messages::ForTerminal(kedrow::InformationText(*request));
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
  }
  kedrow::UseDesignPixels();
  QApplication application(argc, argv);
  kedrow::SetUpApplication();
  kedrow::TForm1 Form1(kedrow::ShowErrorBox, nullptr, kedrow::LaunchFromProcess(argc, argv));
  Form1.show();
  return QApplication::exec();
}
