// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a 1,000,000-line CP932 document (about 20 MB) from the command line: the window from
// its creation until it is shown with the document in its editor, against a bare QPlainTextEdit
// that reads the same file, decodes it with glibc iconv and shows it, in the same run.
//
//   document_open_bench [lines] [doubled]   (default 1000000; offscreen unless QT_QPA_PLATFORM
//                                             is set)
//
// With `doubled`, every line ends in FA 58, a ㈱ that CP932 also holds as 87 8A: the editor
// keeps a pair for each of them.
// Prints the best of three runs of each, in milliseconds, and their ratio. Also times the save
// at close ("はい(&Y)": encode, write beside, flush, rename) against writing the same bytes in
// place and flushing them, and checks that the saved file is the file that was opened.
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/main_window.h"
#include "text/cp932_exact.h"

namespace {

using kedrow::TForm1;

// Lines of a measurement sheet, numbered, with kanji and full-width digits as such a document
// holds them; CR LF after each.
std::string Cp932Document(int lines, bool doubled) {
  static const char* const kTails[] = {"長さ１尺２寸", "幅 30.5cm", "高さ３間", "5′-3 1/2″"};
  std::string utf8;
  utf8.reserve(static_cast<std::size_t>(lines) * 24);
  char number[16];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(number, sizeof number, "%07d ", i);
    utf8 += number;
    utf8 += kTails[i % 4];
    utf8 += doubled ? "\xF3\xBF\xA9\x98\r\n" : "\r\n";  // U+FFA58, which encodes to FA 58
  }
  std::string cp932;
  if (!kedrow::Utf8ToCp932Exact(utf8, cp932)) std::abort();
  return cp932;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the event loop until nothing is left to do, painting included.
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The window as the program opens it, on its editor page; the time until it is shown.
double WindowOpen(const std::string& dir, const std::string& doc, bool save, double* save_ms) {
  kedrow::TLaunch launch;
  launch.exe_dir = dir;
  launch.arguments = {doc};
  launch.ask_overwrite = [save](QWidget*) { return save; };
  QElapsedTimer timer;
  timer.start();
  // The editor page is the one on screen.
  auto* window = new TForm1(kedrow::ShowErrorBox, nullptr, launch);
  window->PageControl1->setCurrentIndex(1);
  window->show();
  Settle();
  const double open_ms = timer.nsecsElapsed() / 1e6;
  if (window->RichEdit1->length() == 0) std::abort();
  timer.restart();
  window->close();
  if (save_ms) *save_ms = timer.nsecsElapsed() / 1e6;
  delete window;
  return open_ms;
}

// The baseline: read, decode with iconv, setPlainText, show.
double PlainOpen(const std::string& doc) {
  QElapsedTimer timer;
  timer.start();
  const std::string bytes = ReadFile(doc);
  iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string utf8(bytes.size() * 3 / 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  char* out = utf8.data();
  std::size_t in_left = bytes.size(), out_left = utf8.size();
  iconv(cd, &in, &in_left, &out, &out_left);
  iconv_close(cd);
  utf8.resize(utf8.size() - out_left);
  QPlainTextEdit edit;
  edit.resize(641, 259);
  edit.setLineWrapMode(QPlainTextEdit::NoWrap);
  edit.setPlainText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  edit.show();
  Settle();
  return timer.nsecsElapsed() / 1e6;
}

// The baseline of a save: the same bytes written in place and flushed to the disk.
double PlainSave(const std::string& path, const std::string& bytes) {
  QElapsedTimer timer;
  timer.start();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::fsync(fd) != 0)
    std::abort();
  ::close(fd);
  return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;

  QTemporaryDir temp;
  const std::string dir = temp.path().toStdString() + "/";
  const std::string doc = dir + "document.txt";
  const bool doubled = argc > 2 && std::string_view(argv[2]) == "doubled";
  const std::string bytes = Cp932Document(lines, doubled);
  std::ofstream(doc, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("document: %d lines, %.1f MB CP932, CR LF%s\n", lines, bytes.size() / 1e6,
              doubled ? ", FA 58 on every line" : "");

  double window = 1e300, plain = 1e300, save = 1e300, plain_save = 1e300;
  for (int run = 0; run < 3; ++run) {
    double save_ms = 0;
    window = std::min(window, WindowOpen(dir, doc, true, &save_ms));
    save = std::min(save, save_ms);
    if (ReadFile(doc) != bytes) {
      std::fprintf(stderr, "the saved document differs from the one opened\n");
      return 1;
    }
    plain = std::min(plain, PlainOpen(doc));
    plain_save = std::min(plain_save, PlainSave(dir + "plain.txt", bytes));
  }
  std::printf("open and show (best of 3):\n");
  std::printf("  window (read, decode, QScintilla)       %8.0f ms  %5.2fx the baseline\n", window,
              window / plain);
  std::printf("  baseline (read, iconv, QPlainTextEdit)  %8.0f ms\n", plain);
  std::printf("save at close (best of 3):\n");
  std::printf("  window (encode, write, fsync, rename)   %8.0f ms  %5.2fx the baseline\n", save,
              save / plain_save);
  std::printf("  baseline (write in place, fsync)        %8.0f ms\n", plain_save);
  return 0;
}
