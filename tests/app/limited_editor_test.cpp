// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's count of its characters through typing, deleting, pasting, undo and redo:
// QScintilla hears of no insertion or deletion, each of which it would report to screen readers
// after counting the characters from the start of the text; and the accessible text that screen
// readers read instead.
#include <Qsci/qsciscintilla.h>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "app/application.h"
#include "app/editor_accessible.h"
#include "app/limited_editor.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TLimitedEditor;

class TestLimitedEditor : public QObject {
  Q_OBJECT

 private slots:
  void countFollowsEveryChangeAndNothingIsReportedWithoutAScreenReader();
  void screenReadersReadTheTextInCharactersLineByLine();
};

void TestLimitedEditor::screenReadersReadTheTextInCharactersLineByLine() {
  TLimitedEditor editor(nullptr, kedrow::kEditorTextLimit);
  editor.setUtf8(true);
  editor.setEolMode(QsciScintilla::EolWindows);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  // Characters of one to four bytes, line breaks of both kinds, an empty last line.
  const QString text = u"1尺\r\n😀 長さ\nabc\r\n"_s;
  editor.setText(text);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&editor);
  QVERIFY(accessible);
  QCOMPARE(accessible->role(), QAccessible::EditableText);
  QAccessibleTextInterface* read = accessible->textInterface();
  QVERIFY(read);
  // In characters, as QScintilla counted them: 😀 is one.
  const QList<uint> characters = text.toUcs4();
  const int n = static_cast<int>(characters.size());
  QCOMPARE(read->characterCount(), n);
  QCOMPARE(read->text(0, n), text);
  for (int at = 0; at < n; ++at) {
    QCOMPARE(read->text(at, at + 1),
             QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[at]), 1));
    QCOMPARE(kedrow::CharacterOffset(editor, kedrow::BytePosition(editor, at)), at);
  }
  QCOMPARE(kedrow::BytePosition(editor, n + 5),
           editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));

  struct Line {
    int offset;  // any character of it
    const char16_t* text;
    int start;
    int end;
  };
  for (const Line& line :
       {Line{0, u"1尺\r\n", 0, 4}, Line{5, u"😀 長さ\n", 4, 9}, Line{8, u"😀 長さ\n", 4, 9},
        Line{9, u"abc\r\n", 9, 14}, Line{14, u"", 14, 14}}) {
    int start = -1;
    int end = -1;
    QCOMPARE(read->textAtOffset(line.offset, QAccessible::LineBoundary, &start, &end),
             QString::fromUtf16(line.text));
    QCOMPARE(start, line.start);
    QCOMPARE(end, line.end);
  }
  int start = -1;
  int end = -1;
  QCOMPARE(read->textBeforeOffset(5, QAccessible::LineBoundary, &start, &end), u"1尺\r\n"_s);
  QCOMPARE(read->textAfterOffset(5, QAccessible::LineBoundary, &start, &end), u"abc\r\n"_s);
  QCOMPARE(start, 9);

  // The caret and the selection, in characters.
  read->setCursorPosition(6);
  QCOMPARE(read->cursorPosition(), 6);
  QCOMPARE(read->selectionCount(), 0);
  read->setSelection(0, 4, 7);
  QCOMPARE(read->selectionCount(), 1);
  read->selection(0, &start, &end);
  QCOMPARE(start, 4);
  QCOMPARE(end, 7);
  QCOMPARE(editor.selectedText(), u"😀 長"_s);
}

void TestLimitedEditor::countFollowsEveryChangeAndNothingIsReportedWithoutAScreenReader() {
  // Qt's offscreen platform has no screen-reader bridge: accessibility is never active here.
  QVERIFY(!QAccessible::isActive());
  TLimitedEditor editor(nullptr, kedrow::kEditorTextLimit);
  editor.setUtf8(true);
  editor.setEolMode(QsciScintilla::EolWindows);
  editor.show();
  editor.setFocus();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  // Named, as the window names it: that alone makes its accessible interface.
  editor.setAccessibleName(u"エディタ"_s);
  int changes = 0;
  connect(&editor, &QsciScintilla::textChanged, [&] { ++changes; });
  int reported = 0;
  connect(
      &editor, &QsciScintillaBase::SCN_MODIFIED,
      [&](int, int type, const char*, int, int, int, int, int, int, int) {
        if (type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT))
          ++reported;
      });
  const auto check = [&](const char* step) {
    QApplication::processEvents();
    QVERIFY2(editor.TextCount() == editor.text().size(),
             qPrintable(u"%1: counted %2, the text has %3"_s.arg(QString::fromUtf8(step))
                            .arg(editor.TextCount())
                            .arg(editor.text().size())));
  };

  editor.setText(u"1尺\r\n😀 長さ"_s);
  check("loaded");
  QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(&editor, u"ab"_s);
  check("typed");
  QTest::keyClick(&editor, Qt::Key_Return);
  QTest::keyClick(&editor, Qt::Key_Left);
  QTest::keyClick(&editor, Qt::Key_Backspace);
  check("Enter, Left, Backspace");
  QGuiApplication::clipboard()->setText(u"貼り付け😀\r\nx"_s);
  editor.paste();
  check("pasted");
  QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(&editor, Qt::Key_Delete);
  QTest::keyClick(&editor, Qt::Key_Delete);
  check("deleted");
  editor.undo();
  editor.undo();
  check("undone");
  editor.redo();
  check("redone");
  // Two carets: one key types in both places.
  editor.SendScintilla(QsciScintilla::SCI_SETSELECTION, 1UL, 1L);
  editor.SendScintilla(QsciScintilla::SCI_ADDSELECTION, 5UL, 5L);
  QTest::keyClick(&editor, Qt::Key_Z);
  check("typed at two carets");
  editor.selectAll();
  QTest::keyClick(&editor, Qt::Key_Q);
  check("typed over everything");
  QCOMPARE(reported, 0);
  // Listeners of textChanged still hear of the changes, once the view has caught up.
  QVERIFY(changes > 0);
}

int main(int argc, char* argv[]) {
  kedrow::UseDesignPixels();
  QApplication application(argc, argv);
  kedrow::SetUpApplication();
  TestLimitedEditor test;
  return QTest::qExec(&test, argc, argv);
}

#include "limited_editor_test.moc"
