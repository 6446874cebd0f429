// SPDX-License-Identifier: GPL-3.0-or-later
// Keys in a 1,000,000-line document: the CPU time of one key typed, or one arrow key, at the end
// of the document, against the same keys at its start in the same run, each key with the update
// of the view it causes. Without a screen reader, and again with Qt's accessibility active as a
// screen reader makes it.
//
//   typing_window_bench [lines] [keys] [doubled]   (default 1000000 and 40; offscreen unless
//                                                    QT_QPA_PLATFORM is set)
//
// With `doubled`, every line ends in FA 58, a ㈱ that CP932 also holds as 87 8A: the editor
// keeps a pair for each of them through the keys.
//
// Prints the median CPU milliseconds per key of each kind.
#include <time.h>

#include <Qsci/qsciscintilla.h>
#include <QAccessible>
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_window.h"

namespace {

using kedrow::TForm1;

double CpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The median CPU time of `keys` presses of `key` (with `text`), the view updated after each.
double MedianPerKey(QWidget* editor, Qt::Key key, int keys) {
  std::vector<double> ms;
  for (int i = 0; i < keys; ++i) {
    const double start = CpuMs();
    QTest::keyClick(editor, key);
    Settle();
    ms.push_back(CpuMs() - start);
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

void Measure(TForm1& window, int keys, const char* label) {
  QsciScintilla* editor = window.RichEdit1;
  std::printf("%s:\n", label);
  struct TPlace {
    const char* name;
    Qt::Key go;
  } const places[] = {{"start", Qt::Key_Home}, {"end  ", Qt::Key_End}};
  for (const TPlace& place : places) {
    QTest::keyClick(editor, place.go, Qt::ControlModifier);
    Settle();
    const double typed = MedianPerKey(editor, Qt::Key_A, keys);
    const double back = MedianPerKey(editor, Qt::Key_Backspace, keys);
    const double left = MedianPerKey(editor, Qt::Key_Left, keys / 2);
    const double right = MedianPerKey(editor, Qt::Key_Right, keys / 2);
    const double up = MedianPerKey(editor, Qt::Key_Up, keys / 2);
    std::printf(
        "  at the %s  type %6.2f ms  Backspace %6.2f ms  Left %6.2f ms  Right %6.2f ms  "
        "Up %6.2f ms\n",
        place.name, typed, back, left, right, up);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int keys = argc > 2 ? std::max(2, std::atoi(argv[2])) : 40;
  const bool doubled = argc > 3 && std::string_view(argv[3]) == "doubled";

  QTemporaryDir temp;
  const std::string dir = temp.path().toStdString() + "/";
  const std::string doc = dir + "document.txt";
  {
    std::ofstream out(doc, std::ios::binary);
    char line[32];
    for (int i = 0; i < lines; ++i) {
      const int n =
          std::snprintf(line, sizeof line, doubled ? "%07d 1.5m\xFA\x58\r\n" : "%07d 1.5m\r\n", i);
      out.write(line, n);
    }
  }
  std::printf("document: %d lines; median CPU time per key, the view updated\n", lines);

  kedrow::TLaunch launch;
  launch.exe_dir = dir;
  launch.arguments = {doc};
  launch.ask_overwrite = [](QWidget*) { return false; };
  TForm1 window(kedrow::ShowErrorBox, nullptr, launch);
  window.PageControl1->setCurrentIndex(1);
  window.show();
  Settle();
  window.activateWindow();
  window.RichEdit1->setFocus();
  Settle();
  Measure(window, keys, "no screen reader");
  QAccessible::setActive(true);
  Measure(window, keys, "accessibility active (a screen reader running)");
  QAccessible::setActive(false);
  window.close();
  return 0;
}
