// SPDX-License-Identifier: GPL-3.0-or-later
// The window under light and dark themes: the headings' text stays readable on their sky blue,
// and the editor takes the theme's colours, its caret included.
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <memory>

#include "app/application.h"
#include "app/heading_label.h"
#include "app/main_window.h"
#include "app/text_contrast.h"

using kedrow::ContrastRatio;
using kedrow::HeadingBackground;
using kedrow::kReadableContrast;
using kedrow::ReadableTextColour;
using kedrow::TForm1;

class TestTheme : public QObject {
  Q_OBJECT

 private slots:
  void contrastRatioFollowsTheGuidelines_data();
  void contrastRatioFollowsTheGuidelines();
  void aColourThatReadsIsKeptAndOneThatDoesNotIsReplaced();
  void theWindowReadsUnderLightAndDarkThemes();
};

void TestTheme::contrastRatioFollowsTheGuidelines_data() {
  QTest::addColumn<QColor>("a");
  QTest::addColumn<QColor>("b");
  QTest::addColumn<double>("ratio");
  QTest::newRow("black on white, the largest") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
  QTest::newRow("any order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
  QTest::newRow("equal colours, the least") << QColor(128, 64, 32) << QColor(128, 64, 32) << 1.0;
  // The lightest grey that still reads on white, and the next one that does not.
  QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
  QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
  QTest::newRow("black on sky blue") << QColor(Qt::black) << HeadingBackground() << 12.33;
  QTest::newRow("white on sky blue") << QColor(Qt::white) << HeadingBackground() << 1.70;
}

void TestTheme::contrastRatioFollowsTheGuidelines() {
  QFETCH(QColor, a);
  QFETCH(QColor, b);
  QFETCH(double, ratio);
  QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.01,
           qPrintable(QString::number(ContrastRatio(a, b))));
}

void TestTheme::aColourThatReadsIsKeptAndOneThatDoesNotIsReplaced() {
  const QColor white(Qt::white);
  QCOMPARE(ReadableTextColour(QColor(0x76, 0x76, 0x76), white), QColor(0x76, 0x76, 0x76));
  QCOMPARE(ReadableTextColour(QColor(0x77, 0x77, 0x77), white), QColor(Qt::black));
  QCOMPARE(ReadableTextColour(QColor(0x80, 0x80, 0x80), QColor(Qt::black)),
           QColor(0x80, 0x80, 0x80));
  QCOMPARE(ReadableTextColour(QColor(0x30, 0x30, 0x30), QColor(Qt::black)), QColor(Qt::white));
}

void TestTheme::theWindowReadsUnderLightAndDarkThemes() {
  // A light theme with navy text, which reads on sky blue, and a dark one with white text.
  QPalette light(QColor(240, 240, 240));
  light.setColor(QPalette::WindowText, QColor(0, 0, 128));
  const QPalette dark(QColor(53, 53, 53));
  QCOMPARE(dark.color(QPalette::WindowText), QColor(Qt::white));

  QApplication::setPalette(light);
  auto form = std::make_unique<TForm1>();
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  const auto text = [](QLabel* label, QPalette::ColorGroup group = QPalette::Active) {
    return label->palette().color(group, label->foregroundRole());
  };
  for (QLabel* heading : {form->Label1, form->Label6}) {
    QCOMPARE(heading->palette().color(heading->backgroundRole()), HeadingBackground());
    QVERIFY(heading->autoFillBackground());
    QCOMPARE(text(heading), QColor(0, 0, 128));  // the theme's own colour
  }

  // Switched while the window is open, as a desktop's theme switch does.
  QApplication::setPalette(dark);
  QApplication::processEvents();
  for (QLabel* heading : {form->Label1, form->Label6}) {
    QCOMPARE(heading->palette().color(heading->backgroundRole()), HeadingBackground());
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
      QVERIFY(ContrastRatio(text(heading, group), HeadingBackground()) >= kReadableContrast);
    }
  }
  // Text on the window's own background keeps the theme's colour.
  QCOMPARE(text(form->Label5), QColor(Qt::white));
  // The editor paints in the theme's colours; a black caret would vanish on its paper.
  QsciScintilla& editor = *form->RichEdit1;
  QCOMPARE(editor.paper(), dark.color(QPalette::Base));
  QCOMPARE(editor.color(), dark.color(QPalette::Text));
  const auto caret = QColor::fromRgb(editor.SendScintilla(QsciScintillaBase::SCI_GETCARETFORE));
  QCOMPARE(caret, QColor(Qt::white));  // white is the same in Scintilla's BGR

  QApplication::setPalette(light);
  QApplication::processEvents();
  QCOMPARE(text(form->Label1), QColor(0, 0, 128));
  QCOMPARE(editor.paper(), light.color(QPalette::Base));
}

int main(int argc, char* argv[]) {
  kedrow::UseDesignPixels();
  QApplication application(argc, argv);
  kedrow::SetUpApplication();
  QApplication::setQuitOnLastWindowClosed(false);
  TestTheme test;
  return QTest::qExec(&test, argc, argv);
}

#include "theme_window_test.moc"
