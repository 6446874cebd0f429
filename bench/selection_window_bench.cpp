// SPDX-License-Identifier: GPL-3.0-or-later
// Converting a selection of 100,000 and 1,000,000 lines through the window's Button3Click on the
// offscreen platform, against kedrow-cli converting the same lines in the same run.
//
//   selection_window_bench [path/to/kedrow-cli]
//
// Prints the best of three runs of each, in milliseconds, and their ratio; checks that the
// editor ends up with exactly the CLI's output.
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/main_window.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using kedrow::TForm1;

struct TCase {
  const char* name;
  bool to_mm;               // RadioButton2
  int digits;               // ComboBox2 or ComboBox4
  int rule;                 // ComboBox3 or ComboBox5
  int target;               // ComboBox1
  QStringList cli_options;  // the same choices for kedrow-cli
};

// Lines of varied length as a document holds them, CR LF after each.
std::string Lines(int count, bool to_mm) {
  static const char* const kUnits[] = {"m", "cm", "mm", "in", "ft", "尺", "寸"};
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * 12);
  for (int i = 0; i < count; ++i) {
    text += std::to_string(i * 37 % 100000) + "." + std::to_string(i % 1000);
    if (to_mm) text += kUnits[i % 7];
    text += "\r\n";
  }
  return text;
}

std::string ReadFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One run of Button3Click over the whole text, painting included; the editor's text after it.
double WindowRun(TForm1& form, const std::string& text, std::string* converted) {
  form.RichEdit1->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  form.RichEdit1->selectAll();
  QApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  form.Button3Click();
  QApplication::processEvents();
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  const QByteArray bytes = form.RichEdit1->text().toUtf8();
  *converted = std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return ms;
}

// One run of kedrow-cli over the same lines, from a file into a file, process start included.
double CliRun(const QString& cli, const QStringList& arguments, const QString& in,
              const QString& out) {
  QProcess process;
  process.setStandardInputFile(in);
  process.setStandardOutputFile(out);
  QElapsedTimer timer;
  timer.start();
  process.start(cli, arguments);
  process.waitForFinished(-1);
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    std::fprintf(stderr, "kedrow-cli failed: %s\n", qPrintable(process.errorString()));
    std::exit(1);
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());  // kedrow-cli always writes '.'
  const QString cli = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KEDROW_CLI);
  QTemporaryDir dir;

  TForm1 form([](QWidget*, const QString&, const QString& message) {
    std::fprintf(stderr, "unexpected failure: %s\n", qPrintable(message));
    std::exit(1);
  });
  form.show();
  form.PageControl1->setCurrentIndex(1);

  const TCase cases[] = {
      {"mm -> cm, 2 decimals", false, 2, 0, 1, {"from-mm", "-t", "cm", "-d", "2", "-r", "0"}},
      {"unit -> mm, 1 decimal", true, 1, 2, 0, {"to-mm", "-d", "1", "-r", "2"}},
  };
  std::printf("%-22s %9s %12s %12s %7s\n", "direction", "lines", "window ms", "cli ms", "ratio");
  for (const TCase& c : cases) {
    form.RadioButton2->setChecked(c.to_mm);
    form.RadioButton1->setChecked(!c.to_mm);
    form.ComboBox1->setCurrentIndex(c.target);
    form.ComboBox2->setCurrentIndex(c.digits);
    form.ComboBox3->setCurrentIndex(c.rule);
    form.ComboBox4->setCurrentIndex(c.digits);
    form.ComboBox5->setCurrentIndex(c.rule);
    for (const int count : {100'000, 1'000'000}) {
      const std::string text = Lines(count, c.to_mm);
      const QString in = dir.filePath(QStringLiteral("in.txt"));
      const QString out = dir.filePath(QStringLiteral("out.txt"));
      std::ofstream(in.toStdString(), std::ios::binary) << text;

      double window_ms = 1e300, cli_ms = 1e300;
      std::string converted;
      for (int run = 0; run < 3; ++run) {
        window_ms = std::min(window_ms, WindowRun(form, text, &converted));
        cli_ms = std::min(cli_ms, CliRun(cli, c.cli_options, in, out));
      }
      if (converted != ReadFile(out)) {
        std::fprintf(stderr, "%s, %d lines: the editor and kedrow-cli disagree\n", c.name, count);
        return 1;
      }
      if (form.StatusBar1->currentMessage() != u"行数："_s + QString::number(count + 1)) {
        std::fprintf(stderr, "%s: unexpected status %s\n", c.name,
                     qPrintable(form.StatusBar1->currentMessage()));
        return 1;
      }
      std::printf("%-22s %9d %12.1f %12.1f %6.2fx\n", c.name, count, window_ms, cli_ms,
                  window_ms / cli_ms);
    }
  }
  return 0;
}
