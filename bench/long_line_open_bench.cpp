// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a document of one enormous line (minified data, a one-line CSV) from the command line,
// against the same bytes in short lines, in the same run: from the window's creation until it is
// shown with the document loaded and has answered a close (the question answered "いいえ").
//
//   long_line_open_bench [--editor-page] [megabytes...]   (default 1 4 20 100; offscreen unless
//                                                           QT_QPA_PLATFORM is set)
//
// The two forms of each size are opened in turn, five rounds; the medians of wall-clock and CPU
// time (user + system) are printed with their ratio single line / short lines. --editor-page
// opens the window on its editor page, where the editor must lay out the line to show it.
#include <Qsci/qsciscintilla.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"

namespace {

using kedrow::TForm1;

// Records of a minified data file, about 40 bytes each: with `line_breaks`, one per line; without,
// the line breaks are spaces, so both forms have the same size and nearly the same bytes.
std::string Records(std::size_t bytes, bool line_breaks) {
  std::string text;
  text.reserve(bytes + 64);
  char record[64];
  for (unsigned i = 0; text.size() < bytes; ++i) {
    std::snprintf(record, sizeof record, "{\"id\":%u,\"length\":\"%u.%02ucm\",\"ok\":true},%c", i,
                  i % 997, i % 100, line_breaks ? '\n' : ' ');
    text += record;
  }
  text.resize(bytes);
  return text;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

struct TTiming {
  double wall_ms;
  double cpu_ms;
};

TTiming OpenAndClose(const std::string& dir, const std::string& doc, bool editor_page) {
  kedrow::TLaunch launch;
  launch.exe_dir = dir;
  launch.arguments = {doc};
  launch.ask_overwrite = [](QWidget*) { return false; };
  QElapsedTimer timer;
  timer.start();
  const double cpu = CpuSeconds();
  auto* window = new TForm1(kedrow::ShowErrorBox, nullptr, launch);
  if (editor_page) window->PageControl1->setCurrentIndex(1);
  window->show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  if (window->RichEdit1->length() == 0) std::abort();
  window->close();
  const TTiming t{timer.nsecsElapsed() / 1e6, (CpuSeconds() - cpu) * 1e3};
  delete window;
  return t;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // The offscreen platform's notes on every window would bury the figures.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  bool editor_page = false;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--editor-page") == 0)
      editor_page = true;
    else
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty()) sizes = {1, 4, 20, 100};
  constexpr int kRounds = 5;

  QTemporaryDir temp;
  const std::string dir = temp.path().toStdString() + "/";
  std::printf("open on the %s page and close, median of %d rounds\n",
              editor_page ? "editor" : "first", kRounds);
  std::printf("%6s  %22s  %22s  %13s\n", "MB", "one line: wall / CPU", "short lines: wall / CPU",
              "ratio (CPU)");
  for (const int mb : sizes) {
    const std::size_t bytes = static_cast<std::size_t>(mb) << 20;
    const std::string single = dir + "single.txt";
    const std::string lines = dir + "lines.txt";
    std::ofstream(single, std::ios::binary) << Records(bytes, false);
    std::ofstream(lines, std::ios::binary) << Records(bytes, true);
    std::vector<double> single_wall, single_cpu, lines_wall, lines_cpu;
    for (int round = 0; round < kRounds; ++round) {
      const TTiming s = OpenAndClose(dir, single, editor_page);
      const TTiming l = OpenAndClose(dir, lines, editor_page);
      single_wall.push_back(s.wall_ms);
      single_cpu.push_back(s.cpu_ms);
      lines_wall.push_back(l.wall_ms);
      lines_cpu.push_back(l.cpu_ms);
    }
    std::printf("%6d  %10.0f / %6.0f ms  %11.0f / %6.0f ms  %12.2fx\n", mb, Median(single_wall),
                Median(single_cpu), Median(lines_wall), Median(lines_cpu),
                Median(single_cpu) / Median(lines_cpu));
    std::fflush(stdout);
  }
  return 0;
}
