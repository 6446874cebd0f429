// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor tells a screen reader of its changes, on a desktop with the accessibility bus
// (desktop_session.py --buses), where Qt's accessibility is active (the offscreen platform keeps
// it off): the committed text of an input method, not each step of its pre-edit text; in a long
// text, a character typed with its key as the caret's move alone.
#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <functional>

#include "app/application.h"
#include "app/limited_editor.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TLimitedEditor;

class TestEditorReports : public QObject {
  Q_OBJECT

 private slots:
  void screenReadersHearCommittedTextNotPreEditSteps();
  void longTextTypedKeysMoveTheCaretOnly();
};

namespace {

// The text changes the editor reports, as a screen reader's bridge would receive them, and, when
// asked for, its caret moves.
QStringList reports;
bool record_caret = false;

void Record(QAccessibleEvent* event) {
  if (record_caret && event->type() == QAccessible::TextCaretMoved) {
    reports << u"^%1"_s.arg(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
  } else if (event->type() == QAccessible::TextInserted) {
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

void TestEditorReports::longTextTypedKeysMoveTheCaretOnly() {
  // 300,000 characters: 25,000 lines of 10 digits and CR LF.
  QString text;
  for (int i = 0; i < 25000; ++i) text += u"0123456789\r\n"_s;
  const int end = static_cast<int>(text.size());
  TLimitedEditor editor(nullptr, kedrow::kEditorTextLimit);
  editor.setUtf8(true);
  editor.show();
  editor.setFocus();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  editor.setEolMode(QsciScintilla::EolWindows);
  editor.setText(text);
  editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  QAccessible::installUpdateHandler(Record);
  QTRY_VERIFY(QAccessible::isActive());
  QApplication::processEvents();
  record_caret = true;
  const auto commit = [&](const QString& committed) {
    QInputMethodEvent event({}, {});
    event.setCommitString(committed);
    QApplication::sendEvent(&editor, &event);
  };
  struct TCase {
    const char* action;
    std::function<void()> act;
    QStringList expected;
  };
  // A printable key, a space and a non-ASCII one among them, is spoken from the key: only the
  // caret's move is told. What no key spells (a line break, an input method's commit, a paste,
  // a deletion) is told as before.
  const TCase cases[] = {
      {"a letter", [&] { QTest::keyClicks(&editor, u"x"_s); }, {u"^%1"_s.arg(end + 1)}},
      {"a space", [&] { QTest::keyClicks(&editor, u" "_s); }, {u"^%1"_s.arg(end + 2)}},
      {"a kana",
       [&] {
         QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key_unknown, u"あ"_s, Qt::NoModifier);
       },
       {u"^%1"_s.arg(end + 3)}},
      {"Enter",
       [&] { QTest::keyClick(&editor, Qt::Key_Return); },
       {u"+%1 \r\n"_s.arg(end + 3), u"^%1"_s.arg(end + 5)}},
      {"a commit", [&] { commit(u"尺"_s); }, {u"+%1 尺"_s.arg(end + 5), u"^%1"_s.arg(end + 6)}},
      {"a paste",
       [&] {
         editor.SendScintilla(QsciScintillaBase::SCI_COPYTEXT, 1, "7");
         editor.paste();
       },
       {u"+%1 7"_s.arg(end + 6), u"^%1"_s.arg(end + 7)}},
      {"Backspace",
       [&] { QTest::keyClick(&editor, Qt::Key_Backspace); },
       {u"-%1 7"_s.arg(end + 6), u"^%1"_s.arg(end + 6)}},
  };
  for (const TCase& c : cases) {
    reports.clear();
    c.act();
    QApplication::processEvents();
    QVERIFY2(reports == c.expected,
             qPrintable(u"%1: %2"_s.arg(QLatin1StringView(c.action), reports.join(u", "_s))));
  }
  record_caret = false;
  QAccessible::installUpdateHandler(nullptr);
  QCOMPARE(editor.text(), text + u"x あ\r\n尺"_s);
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
