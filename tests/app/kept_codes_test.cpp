// SPDX-License-Identifier: GPL-3.0-or-later
// The characters CP932 holds twice (the pairs 87 90-87 9C, ED 40-EE FC, FA 4A-FA 5B), loaded into
// the window's editor: shown, copied and found as the characters they are, and saved as the
// pairs the file had wherever the edits left them, through typing, deletion, undo and redo, cut
// and paste, and 選択部を変換.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "tests/files/temp_dir.h"
#include "text/cp932_table.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TForm1;
using kedrow::testing::ReadBytes;
using kedrow::testing::TTempDir;
using kedrow::testing::WriteBytes;
using Sci = QsciScintillaBase;

namespace {

// Every pair whose character encodes to another pair, from the table.
std::vector<std::string> DoubledPairs() {
  std::vector<std::string> pairs;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string two{static_cast<char>(lead), static_cast<char>(trail)};
      const kedrow::TCp932Char c = kedrow::ReadCp932Char(two, 0);
      if (c.length == 2 && c.character != kedrow::kNoChar && !c.round_trips) pairs.push_back(two);
    }
  }
  return pairs;
}

const std::string kKabushiki = "\xFA\x58";       // ㈱ as the IBM extension writes it
const std::string kPreferred = "\x87\x8A";       // ㈱ as CP932 encodes it
const std::string kNagasa = "\x92\xB7\x82\xB3";  // 長さ

}  // namespace

class TestKeptCodes : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void everyDoubledPairIsShownAndEditsAroundItKeepIt();
  void newTextTakesThePreferredPair();
  void deletionUndoAndRedoKeepThePairs();
  void inputMethodStepsKeepTheHistoryInStep();
  void cutAndPasteIsNewText();
  void convertedSelectionKeepsTheLinesItLeaves();
  void documentWithoutThemSavesAsTyped();

 private:
  // The window with `bytes` as its document, the editor focused.
  TForm1& Open(const std::string& bytes);
  // Closes the window, saving, and gives the file's bytes.
  std::string Saved();
  // A key that types `text`, as a keyboard layout gives it.
  void Type(const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(editor(), &press);
  }
  void Go(long position) { editor()->SendScintilla(Sci::SCI_GOTOPOS, position); }
  QsciScintilla* editor() const { return form_->RichEdit1; }

  std::unique_ptr<TTempDir> exe_;
  std::unique_ptr<TTempDir> work_;
  QByteArray oldState_;
  std::unique_ptr<TForm1> form_;
};

void TestKeptCodes::init() {
  exe_ = std::make_unique<TTempDir>();
  work_ = std::make_unique<TTempDir>();
  oldState_ = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", QByteArray::fromStdString(work_->Path("state")));
}

void TestKeptCodes::cleanup() {
  form_.reset();
  qputenv("XDG_STATE_HOME", oldState_);
  work_.reset();
  exe_.reset();
}

TForm1& TestKeptCodes::Open(const std::string& bytes) {
  WriteBytes(work_->Path("doc.txt"), bytes);
  kedrow::TLaunch launch;
  launch.exe_dir = exe_->Dir();
  launch.arguments = {work_->Path("doc.txt")};
  const auto yes = [](QWidget*) { return true; };
  launch.ask_overwrite = launch.ask_overwrite_changed = launch.ask_create = yes;
  launch.ask_overwrite_without_copy = launch.ask_restore = launch.ask_restore_changed = yes;
  launch.tell_save_failure = [](QWidget*, const QString& message) { QFAIL(qPrintable(message)); };
  form_ = std::make_unique<TForm1>(kedrow::ShowErrorBox, nullptr, std::move(launch));
  form_->show();
  form_->PageControl1->setCurrentIndex(1);
  editor()->setFocus();
  return *form_;
}

std::string TestKeptCodes::Saved() {
  form_->close();
  form_.reset();
  return ReadBytes(work_->Path("doc.txt"));
}

void TestKeptCodes::everyDoubledPairIsShownAndEditsAroundItKeepIt() {
  const std::vector<std::string> pairs = DoubledPairs();
  QCOMPARE(pairs.size(), 398u);
  // Each pair on a line of its own between text, and one line of two pairs side by side.
  std::string file, expected;
  for (const std::string& pair : pairs) {
    file += kNagasa + pair + "12cm\r\n";
    expected += "x" + kNagasa + pair + "y2cm\r\n";
  }
  file += kKabushiki + kKabushiki + "\r\n";
  expected += kKabushiki + kPreferred + kKabushiki + "\r\n";
  TForm1& f = Open(file);

  // Shown as characters, not as bytes: no note of bytes without a character.
  QVERIFY(!f.StatusBar1->currentMessage().contains(u"文字にならないバイト"_s));
  QVERIFY(editor()->text().contains(u"長さ㈱12cm"_s));
  QVERIFY(editor()->text().contains(u"長さ№12cm"_s));
  QVERIFY(editor()->text().contains(u"長さ纊12cm"_s));  // ED 40
  QVERIFY(!editor()->text().contains(QChar(0xDB80)));   // no plane 15 character

  // On every line: typed before the pair, after it, and the character after it deleted.
  for (int line = 0; line < static_cast<int>(pairs.size()); ++line) {
    const long start = editor()->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    Go(start);
    QTest::keyClick(editor(), Qt::Key_X);
    Go(start + 1 + 6 + 3);  // x, 長さ, the character
    QTest::keyClick(editor(), Qt::Key_Y);
    QTest::keyClick(editor(), Qt::Key_Delete);
  }
  // Between two kept pairs with the same bytes, a new ㈱.
  const long last = editor()->SendScintilla(Sci::SCI_POSITIONFROMLINE, pairs.size());
  Go(last + 3);
  Type(u"㈱"_s);
  // Line by line, so that a failure names the pair.
  const QList<QByteArray> saved = QByteArray::fromStdString(Saved()).split('\n');
  const QList<QByteArray> lines = QByteArray::fromStdString(expected).split('\n');
  QCOMPARE(saved.size(), lines.size());
  for (qsizetype i = 0; i < lines.size(); ++i) QCOMPARE(saved[i].toHex(' '), lines[i].toHex(' '));
}

void TestKeptCodes::newTextTakesThePreferredPair() {
  // Typed, through an input method, and as the whole of an otherwise unchanged line.
  Open("a" + kKabushiki + "\r\n");
  QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
  Type(u"㈱"_s);
  QInputMethodEvent commit;
  commit.setCommitString(u"№"_s);
  QApplication::sendEvent(editor(), &commit);
  QCOMPARE(Saved(), "a" + kKabushiki + "\r\n" + kPreferred + "\x87\x82");

  // A document of preferred pairs is written as it was, too.
  Open(kPreferred + kKabushiki);
  QCOMPARE(Saved(), kPreferred + kKabushiki);
}

void TestKeptCodes::deletionUndoAndRedoKeepThePairs() {
  Open(kKabushiki + "b" + kKabushiki + "\r\n" + kKabushiki);
  // Backspace over two, then one undo step puts both back.
  Go(7);
  QTest::keyClick(editor(), Qt::Key_Backspace);
  QTest::keyClick(editor(), Qt::Key_Backspace);
  QTest::keyClick(editor(), Qt::Key_Backspace);
  QCOMPARE(editor()->text(), u"\r\n㈱"_s);
  // A character of more than two bytes is a step of its own.
  editor()->undo();
  editor()->undo();
  editor()->undo();
  QCOMPARE(editor()->text(), u"㈱b㈱\r\n㈱"_s);
  // Redo takes them again, undo brings them back again; a selection replaced by typing, undone.
  editor()->redo();
  editor()->redo();
  editor()->undo();
  editor()->undo();
  editor()->SendScintilla(Sci::SCI_SETSEL, 7L, 12L);
  QTest::keyClick(editor(), Qt::Key_Z);
  editor()->undo();
  // Typing undone and redone is still new text.
  Go(0);
  Type(u"㈱"_s);
  editor()->undo();
  editor()->redo();
  QCOMPARE(editor()->text(), u"㈱㈱b㈱\r\n㈱"_s);
  QCOMPARE(Saved(), kPreferred + kKabushiki + "b" + kKabushiki + "\r\n" + kKabushiki);
}

void TestKeptCodes::inputMethodStepsKeepTheHistoryInStep() {
  // The pre-edit text goes in and out of the document at each step; undo still finds the pair
  // that Backspace took before it.
  Open("a" + kKabushiki);
  QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(editor(), Qt::Key_Backspace);
  for (const QString& preedit : {u"か"_s, u"かぶ"_s}) {
    QInputMethodEvent step(preedit, {});
    QApplication::sendEvent(editor(), &step);
  }
  QInputMethodEvent commit;
  commit.setCommitString(u"株"_s);
  QApplication::sendEvent(editor(), &commit);
  QCOMPARE(editor()->text(), u"a株"_s);
  editor()->undo();
  editor()->undo();
  QCOMPARE(editor()->text(), u"a㈱"_s);
  QCOMPARE(Saved(), "a" + kKabushiki);
}

void TestKeptCodes::cutAndPasteIsNewText() {
  // What the clipboard holds is characters: pasted, a ㈱ is new text, wherever it came from.
  // Undoing the paste and the cut puts the file's pair back.
  Open("(" + kKabushiki + ")" + kKabushiki);
  editor()->SendScintilla(Sci::SCI_SETSEL, 1L, 4L);
  editor()->cut();
  QCOMPARE(QApplication::clipboard()->text(), u"㈱"_s);
  editor()->paste();
  Go(8);
  editor()->paste();
  // Found as the character it shows.
  QVERIFY(editor()->findFirst(u"㈱)"_s, false, true, false, false, true, 0, 0));
  QCOMPARE(Saved(), "(" + kPreferred + ")" + kKabushiki + kPreferred);

  Open("(" + kKabushiki + ")");
  editor()->SendScintilla(Sci::SCI_SETSEL, 1L, 4L);
  editor()->cut();
  editor()->paste();
  editor()->undo();
  editor()->undo();
  QCOMPARE(Saved(), "(" + kKabushiki + ")");
}

void TestKeptCodes::convertedSelectionKeepsTheLinesItLeaves() {
  // No target: every line stays as it was, and keeps its pairs; undone, the same.
  TForm1& f = Open("1" + kKabushiki + "\r\n\r\n" + kKabushiki + "x\r\n");
  f.ComboBox1->setCurrentIndex(-1);
  editor()->selectAll();
  f.Button3->click();
  QCOMPARE(editor()->text(), u"1㈱\r\n㈱x\r\n"_s);
  QCOMPARE(Saved(), "1" + kKabushiki + "\r\n" + kKabushiki + "x\r\n");

  // Lines converted next to one left as it was; then undone.
  Open("15\r\n" + kKabushiki + kNagasa + "\r\n25\r\n" + kKabushiki);
  form_->ComboBox1->setCurrentIndex(-1);
  editor()->selectAll();
  form_->Button3->click();
  form_->ComboBox1->setCurrentIndex(1);  // cm
  form_->ComboBox2->setCurrentIndex(2);
  editor()->SendScintilla(Sci::SCI_SETSEL, 0L, 4L);
  form_->Button3->click();
  QCOMPARE(editor()->text(), u"1.50cm\r\n㈱長さ\r\n25\r\n㈱\r\n"_s);
  editor()->undo();
  editor()->redo();
  QCOMPARE(Saved(), "1.50cm\r\n" + kKabushiki + kNagasa + "\r\n25\r\n" + kKabushiki + "\r\n");
}

void TestKeptCodes::documentWithoutThemSavesAsTyped() {
  // A document of preferred pairs only: edits and undo as ever, and the bytes as typed.
  Open(kPreferred + "\r\n");
  QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
  Type(u"㈱"_s);
  QTest::keyClick(editor(), Qt::Key_Backspace);
  editor()->undo();
  QCOMPARE(Saved(), kPreferred + "\r\n" + kPreferred);
}

QTEST_MAIN(TestKeptCodes)
#include "kept_codes_test.moc"
