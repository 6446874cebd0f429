// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's pictures of the window: the real window, drawn offscreen, with a result in
// both converters of the first page, the editor page after a conversion and the calculator page
// with its 一覧. Each picture is taken
// only when the window shows exactly what the README says it shows, so they cannot go stale
// unnoticed.
//
//   kedrow_screenshots DIR [--dark]   writes DIR/window-converters.png, DIR/window-editor.png,
//                                     DIR/window-calc.png
//                                     (--dark: under a dark palette, as -dark.png, for review)
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdio>
#include <string>

#include "app/application.h"
#include "app/main_window.h"
#include "core/target_units.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TForm1;

namespace {

bool Shows(const char* what, const QString& shown, const QString& expected) {
  if (shown == expected) return true;
  std::fprintf(stderr, "kedrow_screenshots: %s shows \"%s\", not \"%s\"\n", what,
               shown.toUtf8().constData(), expected.toUtf8().constData());
  return false;
}

bool Save(TForm1& form, const QString& path) {
  QApplication::processEvents();
  if (form.grab().save(path, "PNG")) return true;
  std::fprintf(stderr, "kedrow_screenshots: cannot write %s\n", path.toUtf8().constData());
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--dark")) {
    std::fputs("usage: kedrow_screenshots DIR [--dark]\n", stderr);
    return 2;
  }
  const bool dark = argc == 3;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  kedrow::UseDesignPixels();
  QApplication application(argc, argv);
  kedrow::SetUpApplication();
  // The same look on every machine: Qt's own style, its light palette or a dark one.
  QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
  QApplication::setPalette(dark ? QPalette(QColor(53, 53, 53))
                                : QApplication::style()->standardPalette());
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!dir.mkpath(u"."_s)) {
    std::fprintf(stderr, "kedrow_screenshots: cannot make the folder %s\n", argv[1]);
    return 1;
  }
  const QString suffix = dark ? u"-dark.png"_s : u".png"_s;

  // No launch: no settings are read or written, no document is opened.
  TForm1 form;
  form.show();

  // The first page: a length in feet and inches, and a Japanese length in millimetres.
  form.Edit1->setText(u"1612.9"_s);
  form.ComboBox1->setCurrentIndex(kedrow::TargetOfAlias("ft-in-1/16"));
  form.ComboBox1Click();
  form.Edit3->setText(u"1丈2尺3寸"_s);
  form.ComboBox4->setCurrentIndex(2);
  form.ComboBox5->setCurrentIndex(2);
  form.Button1Click();
  if (!Shows("Edit2", form.Edit2->text(), u"5′-3 1/2″"_s) ||
      !Shows("Edit4", form.Edit4->text(), u"3727.27"_s) ||
      !Save(form, dir.filePath(u"window-converters"_s + suffix))) {
    return 1;
  }

  // The editor page: the lines under a title converted to millimetres in place.
  form.PageControl1->setCurrentWidget(form.TabSheet2);
  using Sci = QsciScintillaBase;
  form.RichEdit1->setText(u"棚の寸法\r\n1m50cm\r\n5′-3 1/2″\r\n1丈2尺3寸\r\n3尺"_s);
  form.RichEdit1->SendScintilla(Sci::SCI_SETSEL,
                                form.RichEdit1->SendScintilla(Sci::SCI_POSITIONFROMLINE, 1),
                                form.RichEdit1->SendScintilla(Sci::SCI_GETLENGTH));
  form.RadioButton2->setChecked(true);
  form.Button3Click();
  if (!Shows("RichEdit1", form.RichEdit1->text(),
             u"棚の寸法\r\n1500.00\r\n1612.90\r\n3727.27\r\n909.09\r\n"_s) ||
      !Shows("StatusBar1", form.StatusBar1->currentMessage(), u"行数：4"_s) ||
      !Save(form, dir.filePath(u"window-editor"_s + suffix))) {
    return 1;
  }

  // 計算: a carpenter's difference in 尺 to two decimals, and 一覧 from its first line.
  form.PageControl1->setCurrentWidget(form.TabSheet3);
  form.StatusBar1->clearMessage();  // the editor page's line count is not this page's
  form.Edit5->setText(u"3間 - 2尺 + 1/2in"_s);
  form.ComboBox6->setCurrentIndex(kedrow::TargetOfAlias("shaku"));
  form.ComboBox7->setCurrentIndex(2);
  form.CalcNow();
  form.ListView1->setCurrentItem(form.ListView1->topLevelItem(0));
  form.ListView1->scrollToTop();
  if (!Shows("Edit6", form.Edit6->text(), u"16.04尺"_s) ||
      !Shows("ListView1", form.ListView1->topLevelItem(0)->text(1), u"4861.18mm"_s) ||
      !Shows("StatusBar1", form.StatusBar1->currentMessage(), QString()) ||
      !Save(form, dir.filePath(u"window-calc"_s + suffix))) {
    return 1;
  }
  form.hide();
  return 0;
}
