// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns from the window: a name for every control, and the results.
#include "app/form_accessibility.h"

#include <Qsci/qsciscintilla.h>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <vector>

#include "app/announcer.h"
#include "app/application.h"
#include "app/main_window.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TForm1;

namespace {

QString Spoken(QWidget* control, QAccessible::Text what) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  return accessible ? accessible->text(what) : QString();
}

// What names a control to a screen reader: the labels it is read by, if any, else its own name.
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
  void resultsAndNotesAreAnnouncedOncePerAction();
  void aListIsNamedByItsNameAndReadsItsEntry();
  void aListPicksOnceFromItsOpenList();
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
  for (const Page& p : {Page{f.TabSheet1, nullptr, 11}, Page{f.TabSheet2, f.Panel1, 5},
                        Page{f.TabSheet3, nullptr, 7}}) {
    const std::vector<QWidget*> controls = KeyboardControls(p.page, p.strip);
    QCOMPARE(controls.size(), p.controls);
    QSet<QString> names;
    for (QWidget* control : controls) {
      const QString name = Named(control);
      QVERIFY2(!name.trimmed().isEmpty(), control->metaObject()->className());
      QVERIFY2(!names.contains(name), qPrintable(name));
      names.insert(name);
      // 計算's controls are each described too: its page has no headings to say what they do.
      if (p.page == f.TabSheet3) {
        QVERIFY2(!Spoken(control, QAccessible::Description).isEmpty(), qPrintable(name));
      }
    }
  }
  // No English names from Qt: the tab bar's scroll buttons.
  const QList<QToolButton*> scrolls = f.PageControl1->tabBar()->findChildren<QToolButton*>();
  QCOMPARE(scrolls.size(), 2);
  for (QToolButton* button : scrolls) {
    QVERIFY2(Spoken(button, QAccessible::Name).endsWith(u"タブへスクロール"_s),
             qPrintable(Spoken(button, QAccessible::Name)));
  }
  // The stack of pages is layout, which a screen reader does not speak.
  QStackedWidget* stack = f.PageControl1->findChild<QStackedWidget*>();
  QVERIFY(stack);
  QCOMPARE(QAccessible::queryAccessibleInterface(stack)->role(), QAccessible::Client);
  // No arrow in a name or description of either page, its tabs or headings: it is read as
  // "right arrow".
  for (QWidget* w : f.findChildren<QWidget*>()) {
    QVERIFY2(!Spoken(w, QAccessible::Name).contains(u'→'),
             qPrintable(Spoken(w, QAccessible::Name)));
    QVERIFY2(!Spoken(w, QAccessible::Description).contains(u'→'),
             qPrintable(Spoken(w, QAccessible::Description)));
  }
  for (int i = 0; i < f.PageControl1->count(); ++i) {
    QVERIFY(!f.PageControl1->tabBar()->accessibleTabName(i).contains(u'→'));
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

void TestFormAccessibility::resultsAndNotesAreAnnouncedOncePerAction() {
  // A screen reader hears the announcer wherever the focus is; each action is one announcement,
  // the result before the notes, said once control is back in the event loop.
  TForm1& f = *form_;
  kedrow::TAnnouncer* announcer = kedrow::AnnouncerOf(&f);
  QVERIFY(announcer);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(announcer);
  QCOMPARE(accessible->role(), QAccessible::Notification);
  QVERIFY(accessible->parent()->role() == QAccessible::StatusBar);
  QSignalSpy said(announcer, &kedrow::TAnnouncer::Said);
  const auto next = [&] {
    if (said.isEmpty() && !said.wait(5000)) return u"(nothing)"_s;
    return said.takeFirst().at(0).toString();
  };

  f.ComboBox1->setFocus();
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(next(), u"換算結果：0cm"_s);
  QCOMPARE(accessible->text(QAccessible::Name), u"換算結果：0cm"_s);
  // The same result again is said again.
  QTest::keyClick(f.ComboBox1, Qt::Key_Up);
  QCOMPARE(next(), u"換算結果：1mm"_s);
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(next(), u"換算結果：0cm"_s);

  // A note comes after its result, in the same announcement.
  f.Edit1->setText(u"１２"_s);
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(next(),
           u"換算結果：0dm　長さ（mm）：「１２」の全角数字は読めないため、0 とみなしました"_s);
  QVERIFY(!said.wait(100));

  // The arrow button, whatever has the focus.
  f.Edit3->setFocus();
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  QCOMPARE(next(), u"換算結果（mm）：1000"_s);

  // The editor's conversion: the line count and the note, and no note of the last line first.
  QSignalSpy shown(f.StatusBar1, &QStatusBar::messageChanged);
  f.PageControl1->setCurrentWidget(f.TabSheet2);
  f.RichEdit1->setText(u"10\r\nx\r\ny"_s);
  f.RichEdit1->selectAll();
  QTest::mouseClick(f.Button3, Qt::LeftButton);
  QCOMPARE(shown.size(), 1);
  const QString summary = shown.at(0).at(0).toString();
  QVERIFY2(summary.startsWith(u"行数：3　読めない部分のある行：2"_s), qPrintable(summary));
  QCOMPARE(next(), summary);
  QVERIFY(!said.wait(100));
}

void TestFormAccessibility::aListIsNamedByItsNameAndReadsItsEntry() {
  TForm1& f = *form_;
  struct Case {
    QComboBox* list;
    const char16_t* name;
  };
  for (const Case& c :
       {Case{f.ComboBox1, u"換算先の単位"}, Case{f.ComboBox3, u"すぐ下の桁を（mmから各種単位）"},
        Case{f.ComboBox4, u"丸め　小数点以下桁数（各種単位からmm）"}}) {
    c.list->setCurrentIndex(1);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(c.list);
    QCOMPARE(list->role(), QAccessible::ComboBox);
    QCOMPARE(list->text(QAccessible::Name), QString::fromUtf16(c.name));
    QCOMPARE(list->text(QAccessible::Value), c.list->currentText());
    QAccessibleTextInterface* text = list->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), c.list->currentText());
    // The open list is its child, and it says when it is open.
    QCOMPARE(list->childCount(), 1);
    QCOMPARE(list->child(0)->object(), c.list->view());
    QVERIFY(list->state().collapsed);
    c.list->showPopup();
    QTRY_VERIFY(list->state().expanded);
    c.list->hidePopup();
  }
}

void TestFormAccessibility::aListPicksOnceFromItsOpenList() {
  // With accessibility on, Qt's AT-SPI bridge posts a key press again once the screen reader's
  // registry has seen it: the Return that picked an entry reaches the list a second time, closed
  // by then, and must pick nothing.
  TForm1& f = *form_;
  QSignalSpy picked(f.ComboBox1, &QComboBox::activated);
  f.ComboBox1->setFocus();
  f.ComboBox1->showPopup();
  QTRY_VERIFY(f.ComboBox1->view()->isVisible());
  QTest::keyClick(f.ComboBox1->view(), Qt::Key_Down);
  QTest::keyClick(f.ComboBox1->view(), Qt::Key_Return);
  QTRY_VERIFY(!f.ComboBox1->view()->isVisible());
  QCOMPARE(picked.size(), 1);
  QTest::keyClick(f.ComboBox1->view(), Qt::Key_Return);
  QKeyEvent again(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(f.ComboBox1->view(), &again);
  QCOMPARE(picked.size(), 1);
  QCOMPARE(f.ComboBox1->currentIndex(), 1);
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
