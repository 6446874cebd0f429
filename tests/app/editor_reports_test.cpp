// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor tells a screen reader of its changes, on a desktop with the accessibility bus
// (desktop_session.py --buses), where Qt's accessibility is active (the offscreen platform keeps
// it off): the committed text of an input method, not each step of its pre-edit text.
#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include "app/application.h"
#include "app/limited_editor.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TLimitedEditor;

class TestEditorReports : public QObject {
  Q_OBJECT

 private slots:
  void screenReadersHearCommittedTextNotPreEditSteps();
};

namespace {

// The text changes the editor reports, as a screen reader's bridge would receive them.
QStringList reports;

void Record(QAccessibleEvent* event) {
  if (event->type() == QAccessible::TextInserted) {
    const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
    reports << u"+%1 %2"_s.arg(e->changePosition()).arg(e->textInserted());
  } else if (event->type() == QAccessible::TextRemoved) {
    const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
    reports << u"-%1 %2"_s.arg(e->changePosition()).arg(e->textRemoved());
  }
}

}  // namespace

void TestEditorReports::screenReadersHearCommittedTextNotPreEditSteps() {
  TLimitedEditor editor(nullptr, kedrow::kEditorTextLimit);
  editor.setUtf8(true);
  editor.show();
  editor.setFocus();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  editor.setText(u"1"_s);
  editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1);
  QCOMPARE(editor.TextCount(), 1);
  // What a screen reader's bridge receives.
  QAccessible::installUpdateHandler(Record);
  QTRY_VERIFY(QAccessible::isActive());
  reports.clear();
  const auto step = [&](const QString& preedit, const QString& commit = {}) {
    QInputMethodEvent event(preedit, {});
    if (!commit.isEmpty()) event.setCommitString(commit);
    QApplication::sendEvent(&editor, &event);
    QApplication::processEvents();
  };
  // しゃく typed, converted to 尺, committed; then a key typed, and a word that replaces a
  // selection.
  for (const QString& preedit : {u"し"_s, u"しゃ"_s, u"しゃく"_s, u"尺"_s}) step(preedit);
  step({}, u"尺"_s);
  QTest::keyClicks(&editor, u"x"_s);
  editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, 0, 1);
  step(u"に"_s);
  step({}, u"二"_s);
  QAccessible::installUpdateHandler(nullptr);
  QCOMPARE(editor.text(), u"二尺x"_s);
  QCOMPARE(reports, (QStringList{u"+1 尺"_s, u"+2 x"_s, u"-0 1"_s, u"+0 二"_s}));
  QCOMPARE(editor.TextCount(), editor.text().size());
}

int main(int argc, char* argv[]) {
  kedrow::UseDesignPixels();
  QApplication application(argc, argv);
  kedrow::SetUpApplication();
  TestEditorReports test;
  return QTest::qExec(&test, argc, argv);
}

#include "editor_reports_test.moc"
