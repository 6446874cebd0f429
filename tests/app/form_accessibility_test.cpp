// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns from the window: a name for every control, and the results.
#include "app/form_accessibility.h"

#include <Qsci/qsciscintilla.h>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TForm1;

namespace {

QString Spoken(QWidget* control, QAccessible::Text what) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  return accessible ? accessible->text(what) : QString();
}

// What names a control to a screen reader: the labels it is read by, if any (on Linux Qt names a
// list by its current entry and leaves the rest to them), else its own name.
QString Named(QWidget* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  if (!accessible) return {};
  QStringList labels;
  for (const auto& [label, relation] : accessible->relations(QAccessible::Label)) {
    labels << label->text(QAccessible::Name);
  }
  return labels.isEmpty() ? accessible->text(QAccessible::Name) : labels.join(u' ');
}

// The controls of a page a user reaches with Tab, in their parents' order.
std::vector<QWidget*> KeyboardControls(QWidget* page, QWidget* strip) {
  std::vector<QWidget*> controls;
  for (QWidget* parent : {page, strip}) {
    if (!parent) continue;
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w->focusPolicy() & Qt::TabFocus) controls.push_back(w);
    }
  }
  return controls;
}

}  // namespace

class TestFormAccessibility : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void everyControlHasANameOfItsOwnOnItsPage();
  void resultsTheUserAskedForAreAnnounced();
  void theFocusedControlSaysTheResultUntilLeft();
  void theStatusBarReadsAsItsMessage();

 private:
  std::unique_ptr<TForm1> form_;
};

void TestFormAccessibility::init() {
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestFormAccessibility::cleanup() {
  form_.reset();
}

void TestFormAccessibility::everyControlHasANameOfItsOwnOnItsPage() {
  TForm1& f = *form_;
  struct Page {
    QWidget* page;
    QWidget* strip;
    size_t controls;  // edits, lists and buttons; radio buttons and the editor
  };
  for (const Page& p : {Page{f.TabSheet1, nullptr, 11}, Page{f.TabSheet2, f.Panel1, 5}}) {
    const std::vector<QWidget*> controls = KeyboardControls(p.page, p.strip);
    QCOMPARE(controls.size(), p.controls);
    QSet<QString> names;
    for (QWidget* control : controls) {
      const QString name = Named(control);
      QVERIFY2(!name.trimmed().isEmpty(), control->metaObject()->className());
      QVERIFY2(!names.contains(name), qPrintable(name));
      names.insert(name);
    }
  }
  // A caption that says nothing by itself is not the name.
  QVERIFY(Spoken(f.Button1, QAccessible::Name) != u"→"_s);
  QVERIFY(!Spoken(f.Button1, QAccessible::Description).isEmpty());
  QVERIFY(!Spoken(f.Edit3, QAccessible::Description).isEmpty());
}

void TestFormAccessibility::resultsTheUserAskedForAreAnnounced() {
  // Qt hands the announcement to the desktop's accessibility bus, which the offscreen platform
  // has not: what is checked here is which results are announced.
  TForm1& f = *form_;
  qRegisterMetaType<QLineEdit*>();
  QSignalSpy announced(&f, &TForm1::ResultShown);
  const auto last = [&] { return announced.takeLast().at(0).value<QLineEdit*>(); };

  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(f.Edit2->text(), u"0cm"_s);
  QCOMPARE(last(), f.Edit2);
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  QCOMPARE(f.Edit4->text(), u"1000"_s);
  QCOMPARE(last(), f.Edit4);
  QTest::keyClick(f.ComboBox5, Qt::Key_Down);
  QCOMPARE(last(), f.Edit4);

  // The editor's conversion drives the boxes line by line; a screen reader would hear every line
  // of a long selection.
  f.PageControl1->setCurrentWidget(f.TabSheet2);
  f.RichEdit1->setText(u"10\r\n20\r\n30\r\n"_s);
  f.RichEdit1->selectAll();
  QTest::mouseClick(f.Button3, Qt::LeftButton);
  QCOMPARE(f.RichEdit1->text(), u"1cm\r\n2cm\r\n3cm\r\n"_s);
  QVERIFY(announced.isEmpty());
}

void TestFormAccessibility::theFocusedControlSaysTheResultUntilLeft() {
  // A screen reader speaks the control with the focus: the result must come from there.
  TForm1& f = *form_;
  const QString own = f.ComboBox1->accessibleDescription();
  f.ComboBox1->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), f.ComboBox1);
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(Spoken(f.ComboBox1, QAccessible::Description), u"換算結果：0cm"_s);
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(Spoken(f.ComboBox1, QAccessible::Description), u"換算結果：0dm"_s);

  // The arrow button, pressed with the keyboard, says the other converter's result.
  f.Button1->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), f.Button1);
  QCOMPARE(f.ComboBox1->accessibleDescription(), own);
  QTest::keyClick(f.Button1, Qt::Key_Space);
  QTRY_COMPARE(f.Edit4->text(), u"1000"_s);
  QCOMPARE(Spoken(f.Button1, QAccessible::Description), u"換算結果（mm）：1000"_s);

  // A result box with the focus is read as its text changes; it keeps its description.
  f.Edit4->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), f.Edit4);
  QCOMPARE(Spoken(f.Button1, QAccessible::Description),
           u"単位付きの長さをミリメートルに換算します"_s);
  emit f.ResultShown(f.Edit4);
  QCOMPARE(Spoken(f.Edit4, QAccessible::Description), u"各種単位→mmの結果"_s);
}

void TestFormAccessibility::theStatusBarReadsAsItsMessage() {
  TForm1& f = *form_;
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(f.StatusBar1);
  QVERIFY(bar);
  QCOMPARE(bar->role(), QAccessible::StatusBar);
  QAccessibleTextInterface* text = bar->textInterface();
  QVERIFY(text);
  // Nothing shown: the bar's own name, an empty text.
  QCOMPARE(bar->text(QAccessible::Name), u"状態"_s);
  QCOMPARE(text->characterCount(), 0);

  f.PageControl1->setCurrentWidget(f.TabSheet2);
  f.RichEdit1->setText(u"10\r\n20"_s);
  f.RichEdit1->selectAll();
  QTest::mouseClick(f.Button3, Qt::LeftButton);
  QCOMPARE(bar->text(QAccessible::Name), u"行数：2"_s);
  QCOMPARE(text->characterCount(), 4);
  QCOMPARE(text->text(0, text->characterCount()), u"行数：2"_s);
  int start = -1;
  int end = -1;
  QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), u"行数：2"_s);
  QCOMPARE(end - start, 4);

  f.StatusBar1->clearMessage();
  QCOMPARE(bar->text(QAccessible::Name), u"状態"_s);
  QCOMPARE(text->characterCount(), 0);
}

int main(int argc, char* argv[]) {
  kedrow::UseDesignPixels();
  QApplication application(argc, argv);
  kedrow::SetUpApplication();
  QApplication::setQuitOnLastWindowClosed(false);
  TestFormAccessibility test;
  return QTest::qExec(&test, argc, argv);
}

#include "form_accessibility_test.moc"
