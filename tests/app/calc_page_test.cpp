// SPDX-License-Identifier: GPL-3.0-or-later
// The window's third page, 計算, driven by keys: its results as the user types and on Enter, 一覧,
// the notes and faults in the status bar and what screen readers are told, copying a line, the
// tab order, and its choices in calc.ini beside an untouched Kedrow.ini.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/announcer.h"
#include "app/main_window.h"
#include "core/target_units.h"
#include "tests/files/temp_dir.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TForm1;
using kedrow::testing::ReadBytes;
using kedrow::testing::TTempDir;
using kedrow::testing::WriteBytes;

namespace {

// Drives the third page of a real TForm1 with synthetic key events and compares the outcome in the
// boxes, the list, the status bar, the announcer, the clipboard and the saved files. Start() opens
// a window whose exe_dir is a temporary directory made afresh for the test, so a test that needs
// an ini file there must write it before calling Start(). Type() and TypeMore() then enter an
// expression, and the page recalculates at once. Status notes and announcements can come later, so
// they are often polled for. Files are read back after close().
constexpr char kKedrowIni[] =
    "[Form]\r\nF1_X=192\r\nF1_Y=107\r\nF1_W=657\r\nF1_H=369\r\n"
    "[Comb]\r\nC1=3\r\nC2=2\r\nC3=1\r\nC4=2\r\nC5=2\r\n";

}  // namespace

// Qt Test calls init() before and cleanup() after every test function, and for every row of a
// table, so no row sees the window or files of another. A slot whose name ends in _data fills the
// table for the slot it is named after, which reads its row with QFETCH.
class TestCalcPage : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void answersAsTypedAndOnEnter_data();
  void answersAsTypedAndOnEnter();
  void listHoldsEveryNotationInTheChosenDecimals();
  void faultEmptiesBothAndIsSaidOnce_data();
  void faultEmptiesBothAndIsSaidOnce();
  void noteWaitsForAPauseInTyping();
  void readingNoteIsShownAsTheFirstPageShowsIt();
  void copiesALineByButtonAndCtrlC();
  void tabRunsTopToBottom();
  void choicesSurviveARestartInCalcIni();
  void calcOnlySessionLeavesKedrowIniByteForByte();
  void unusedPageWritesNoCalcIni();
  void badCalcIniGivesTheDefaults_data();
  void badCalcIniGivesTheDefaults();
  void plantedCalcIniGivesTheDefaults();
  void expressionCalcIniCannotHoldIsNotKept_data();
  void expressionCalcIniCannotHoldIsNotKept();

 private:
  // Replaces form_, so a reference from an earlier call dangles after the next one, and after
  // cleanup().
  TForm1& Start();
  // The expression typed into the empty box, as a user types it.
  void Type(TForm1& f, const QString& text);
  void TypeMore(TForm1& f, const QString& text);

  // Declared before form_ and so destroyed after it: the directory outlives the window that uses
  // it, the order cleanup() keeps too.
  std::unique_ptr<TTempDir> exe_;
  std::unique_ptr<TForm1> form_;
  int reports_ = 0;  // error boxes
};

void TestCalcPage::init() {
  exe_ = std::make_unique<TTempDir>();
  reports_ = 0;
}

// The window goes first, while the directory named in its exe_dir still exists.
void TestCalcPage::cleanup() {
  form_.reset();
  exe_.reset();
}

TForm1& TestCalcPage::Start() {
  // The old window is gone before the new one is built, so a second call in a test acts as a
  // restart over the same files.
  form_.reset();
  kedrow::TLaunch launch;
  launch.exe_dir = exe_->Dir();
  // The report callback only counts, so an error box neither opens nor blocks the run, and a test
  // can assert that reports_ stayed 0.
  form_ = std::make_unique<TForm1>([this](QWidget*, const QString&, const QString&) { ++reports_; },
                                   nullptr, std::move(launch));
  form_->show();
  // The page has to be the current one before its controls can take the focus and keys.
  form_->PageControl1->setCurrentWidget(form_->TabSheet3);
  return *form_;
}

void TestCalcPage::Type(TForm1& f, const QString& text) {
  f.Edit5->setFocus();
  f.Edit5->clear();
  TypeMore(f, text);
}

void TestCalcPage::TypeMore(TForm1& f, const QString& text) {
  // A key per character, with its text: as a keyboard or an input method's commit sends it.
  for (const QChar c : text) {
    // The line edit inserts the event's text whatever the key code, so kanji and signs need no
    // keyboard layout. Each QChar is one UTF-16 unit, so a character outside the basic plane would
    // arrive in two halves.
    QTest::sendKeyEvent(QTest::Click, f.Edit5, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

void TestCalcPage::answersAsTypedAndOnEnter_data() {
  QTest::addColumn<QString>("expression");
  QTest::addColumn<QString>("target");
  QTest::addColumn<int>("digits");
  QTest::addColumn<QString>("result");
  // 3間 is 18尺, less 2尺 leaves 16尺; at 10/33 m to the 尺 that is 4848.48mm.
  QTest::newRow("a difference") << u"3間 - 2尺"_s << u"mm"_s << 2 << u"4848.48mm"_s;
  // 63 1/2 inches and 24 7/8 inches make 88 3/8, which is 7 feet 4 3/8 inches.
  QTest::newRow("feet and inches")
      << u"5′ 3 1/2″ + 2′ 7/8″"_s << u"ft-in-1/16"_s << 0 << u"7′-4 3/8″"_s;
  QTest::newRow("parentheses") << u"(1間 + 3尺) × 2"_s << u"shaku"_s << 0 << u"18尺"_s;
  // 6尺 ÷ 4 is 1.5尺, split into 1尺 and 5寸. The trailing blank belongs to the expected text.
  QTest::newRow("a compound") << u"6尺 ÷ 4"_s << u"shaku-mo"_s << 0 << u"1尺 5寸 "_s;
  // 18尺 ÷ 2尺 is 9: a length divided by a length is a bare count, so the chosen target adds no unit
  // to it.
  QTest::newRow("a count has no unit") << u"3間 ÷ 2尺"_s << u"ft"_s << 0 << u"9"_s;
  QTest::newRow("a vulgar fraction") << u"5′3½″"_s << u"mm"_s << 2 << u"1612.90mm"_s;
  QTest::newRow("kanji numerals") << u"三尺五寸"_s << u"mm"_s << 1 << u"1060.6mm"_s;
  // 京間 counts 6.5尺, where the plain 間 of the first row counts 6.
  QTest::newRow("a kind of 間") << u"1京間"_s << u"shaku"_s << 1 << u"6.5尺"_s;
  QTest::newRow("a 鯨 target") << u"1尺"_s << u"kujira-sun"_s << 0 << u"8鯨寸"_s;
  // A 鯨尺 is 1.25尺, so 4.2 of them are 5.25尺, or 1590.9mm.
  QTest::newRow("鯨 units") << u"鯨4尺2寸"_s << u"mm"_s << 1 << u"1590.9mm"_s;
  // 12.3尺 is about 146.74 inches, 12 feet and 2.74 inches; to the nearest sixteenth that is 2
  // 12/16, shown reduced as 2 3/4.
  QTest::newRow("no operator: convert")
      << u"1丈2尺3寸"_s << u"ft-in-1/16"_s << 0 << u"12′-2 3/4″"_s;
}

void TestCalcPage::answersAsTypedAndOnEnter() {
  QFETCH(QString, expression);
  QFETCH(QString, target);
  QFETCH(int, digits);
  QFETCH(QString, result);
  TForm1& f = Start();
  // The index from TargetOfAlias() serves both as the entry in ComboBox6 and as the row in
  // ListView1, so the two must keep the same order.
  f.ComboBox6->setCurrentIndex(kedrow::TargetOfAlias(target.toStdString()));
  // The index in ComboBox7 is itself the number of decimals.
  f.ComboBox7->setCurrentIndex(digits);
  kedrow::TAnnouncer* announcer = kedrow::AnnouncerOf(f.Edit6);
  QVERIFY(announcer != nullptr);
  Type(f, expression);
  // At once, as typed.
  QCOMPARE(f.Edit6->text(), result);
  QCOMPARE(f.ListView1->topLevelItem(kedrow::TargetOfAlias(target.toStdString()))->text(1), result);
  // Enter says it.
  QTest::keyClick(f.Edit5, Qt::Key_Return);
  QTRY_COMPARE(announcer->LastSaid(), u"計算結果："_s + result);
  QCOMPARE(f.StatusBar1->currentMessage(), QString());
  // The first page is as it was.
  QCOMPARE(f.Edit2->text(), u"（結果）"_s);
  QCOMPARE(f.Edit4->text(), u"（結果）"_s);
  QCOMPARE(reports_, 0);
}

void TestCalcPage::listHoldsEveryNotationInTheChosenDecimals() {
  TForm1& f = Start();
  Type(f, u"1尺"_s);
  QCOMPARE(f.ListView1->topLevelItemCount(), kedrow::kEveryTargetCount);
  QCOMPARE(f.ListView1->topLevelItem(0)->text(0), u"mm"_s);
  QCOMPARE(f.ListView1->topLevelItem(0)->text(1), u"303mm"_s);
  const QTreeWidgetItem* shaku = f.ListView1->topLevelItem(kedrow::TargetOfAlias("shaku"));
  QCOMPARE(shaku->text(0), u"尺"_s);
  QCOMPARE(shaku->text(1), u"1尺"_s);
  // 1尺 is about 11.93 inches, and 0.93 is nearest to 15/16.
  QCOMPARE(f.ListView1->topLevelItem(kedrow::TargetOfAlias("ft-in-1/16"))->text(1),
           u"0′-11 15/16″"_s);
  QCOMPARE(f.ListView1->topLevelItem(kedrow::TargetOfAlias("kujira-shaku-rin"))->text(0),
           u"鯨尺寸分厘"_s);
  QCOMPARE(f.ListView1->topLevelItem(kedrow::TargetOfAlias("kujira-shaku-rin"))->text(1),
           u"鯨8寸 "_s);
  for (int t = 0; t < kedrow::kEveryTargetCount; ++t) {
    QVERIFY2(!f.ListView1->topLevelItem(t)->text(1).isEmpty(), qPrintable(QString::number(t)));
  }
  // A pick in the decimals list writes 一覧 again in them, and keeps the line chosen in it: not
  // current while the keyboard is elsewhere, but again once 一覧 has it, and the one copied.
  f.ListView1->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), f.ListView1);
  // Nothing was chosen before, so taking the focus has made the first line current.
  QCOMPARE(f.ListView1->currentItem()->text(0), u"mm"_s);
  QTest::keyClick(f.ListView1, Qt::Key_Down);
  QCOMPARE(f.ListView1->currentItem()->text(0), u"cm"_s);
  f.ComboBox7->setFocus();
  QTest::keyClick(f.ComboBox7, Qt::Key_Down);
  QTest::keyClick(f.ComboBox7, Qt::Key_Down);
  QCOMPARE(f.ComboBox7->currentIndex(), 2);
  QCOMPARE(f.ListView1->topLevelItem(0)->text(1), u"303.03mm"_s);
  QCOMPARE(f.Edit6->text(), u"303.03mm"_s);
  // The list was rewritten while the focus was elsewhere, so it has no current item, yet the copy
  // below must still find the cm line.
  QCOMPARE(f.ListView1->currentItem(), nullptr);
  QTest::keyClick(f.Button5, Qt::Key_Space);
  QCOMPARE(QApplication::clipboard()->text(), u"cm\t30.30cm"_s);
  f.ListView1->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), f.ListView1);
  QCOMPARE(f.ListView1->currentItem()->text(1), u"30.30cm"_s);
}

void TestCalcPage::faultEmptiesBothAndIsSaidOnce_data() {
  QTest::addColumn<QString>("expression");
  QTest::addColumn<QString>("said");
  QTest::newRow("length times length")
      << u"1尺 × 2尺"_s << u"計算式：「×」で長さどうしを掛けています（面積は長さではありません）"_s;
  QTest::newRow("division by zero") << u"1尺 ÷ 0"_s << u"計算式：「÷」の割る数が 0 です"_s;
  QTest::newRow("number by length")
      << u"2 ÷ 1尺"_s << u"計算式：「÷」で数を長さで割っています（結果は長さになりません）"_s;
  QTest::newRow("unclosed") << u"(1間 + 3尺"_s << u"計算式：「(」が閉じられていません"_s;
  QTest::newRow("unopened") << u"1間 + 3尺)"_s << u"計算式：「)」に対応する開き括弧がありません"_s;
  // 320 nines exceed the largest double, about 1.8 × 10^308, before the unit is even applied.
  QTest::newRow("beyond the double range")
      << QString(320, u'9') + u"km"_s << u"計算式：浮動小数点数のオーバーフロー"_s;
}

void TestCalcPage::faultEmptiesBothAndIsSaidOnce() {
  QFETCH(QString, expression);
  QFETCH(QString, said);
  TForm1& f = Start();
  // Starts from a valid result, so that the empty box checked later shows the fault cleared it.
  Type(f, u"1尺"_s);
  QVERIFY(!f.Edit6->text().isEmpty());
  kedrow::TAnnouncer* announcer = kedrow::AnnouncerOf(f.Edit6);
  QStringList heard;
  connect(announcer, &kedrow::TAnnouncer::Said, this, [&heard](const QString& t) { heard << t; });
  Type(f, expression);
  QTest::keyClick(f.Edit5, Qt::Key_Return);
  QCOMPARE(f.Edit6->text(), QString());
  // No line of 一覧 has a value: none for an expression without one, and every target
  // overflows for one beyond the double range in all of them.
  for (int row = 0; row < f.ListView1->topLevelItemCount(); ++row) {
    QCOMPARE(f.ListView1->topLevelItem(row)->text(1), QString());
  }
  // Compared without polling: Enter shows the note at once, where typing alone would leave it
  // waiting for a pause.
  QCOMPARE(f.StatusBar1->currentMessage(), said);
  QTRY_VERIFY(heard.contains(said));
  // Asked again, and through a pick in a list, the same fault is not said again.
  QTest::keyClick(f.Edit5, Qt::Key_Return);
  f.ComboBox8->setFocus();
  QTest::keyClick(f.ComboBox8, Qt::Key_Down);
  // Lets the event loop run, so that a repeated announcement would be heard before the count is
  // taken.
  QTest::qWait(50);
  QCOMPARE(heard.count(said), 1);
  QCOMPARE(reports_, 0);  // no box for a text that answers at every key
  // A sound expression takes the note away at once.
  Type(f, u"2尺"_s);
  QCOMPARE(f.StatusBar1->currentMessage(), QString());
  QCOMPARE(f.Edit6->text(), u"606mm"_s);
}

void TestCalcPage::noteWaitsForAPauseInTyping() {
  TForm1& f = Start();
  kedrow::TAnnouncer* announcer = kedrow::AnnouncerOf(f.Edit6);
  QStringList heard;
  connect(announcer, &kedrow::TAnnouncer::Said, this, [&heard](const QString& t) { heard << t; });
  Type(f, u"3間 -"_s);
  QCOMPARE(f.Edit6->text(), QString());
  // Not at every key: the half-typed expression lacks its last operand.
  QCOMPARE(f.StatusBar1->currentMessage(), QString());
  // Polls, since the note comes only after the typing has paused. TypeMore() then continues the
  // same text instead of clearing it.
  QTRY_COMPARE(f.StatusBar1->currentMessage(), u"計算式：「-」の後に数も長さもありません"_s);
  TypeMore(f, u" 2尺"_s);
  QCOMPARE(f.StatusBar1->currentMessage(), QString());
  QCOMPARE(f.Edit6->text(), u"4848mm"_s);
  // Once typing pauses, the result is said.
  QTRY_VERIFY(heard.contains(u"計算結果：4848mm"_s));
  QCOMPARE(heard.count(u"計算式：「-」の後に数も長さもありません"_s), 1);
  // A box emptied shows nothing and says nothing.
  heard.clear();
  f.Edit5->selectAll();
  QTest::keyClick(f.Edit5, Qt::Key_Delete);
  QCOMPARE(f.Edit6->text(), QString());
  QCOMPARE(f.ListView1->topLevelItemCount(), 0);
  // Gives an announcement that waits for a pause the time to arrive; checking at once would prove
  // nothing.
  QTest::qWait(900);
  QCOMPARE(heard, QStringList());
  QCOMPARE(f.StatusBar1->currentMessage(), QString());
}

void TestCalcPage::readingNoteIsShownAsTheFirstPageShowsIt() {
  TForm1& f = Start();
  Type(f, u"2尺 + 1abc"_s);
  QTest::keyClick(f.Edit5, Qt::Key_Return);
  // 2尺 is 606.06mm, and the 1 with the unknown unit counts as 1mm: 607.06, shown without decimals.
  QCOMPARE(f.Edit6->text(), u"607mm"_s);
  QCOMPARE(f.StatusBar1->currentMessage(),
           u"計算式：「abc」は単位ではないため、mm とみなしました"_s);
}

void TestCalcPage::copiesALineByButtonAndCtrlC() {
  TForm1& f = Start();
  Type(f, u"3間 - 2尺"_s);
  f.ListView1->setCurrentItem(f.ListView1->topLevelItem(kedrow::TargetOfAlias("shaku")));
  // Emptied so that text left by an earlier copy cannot satisfy the comparison.
  QApplication::clipboard()->clear();
  QTest::keyClick(f.Button5, Qt::Key_Space);
  // The clipboard gets a tab between name and value, while the status bar shows a full-width space
  // there.
  QCOMPARE(QApplication::clipboard()->text(), u"尺\t16尺"_s);
  QCOMPARE(f.StatusBar1->currentMessage(), u"コピーしました：尺　16尺"_s);
  // Ctrl+C on the list, after moving down a line.
  f.ListView1->setFocus();
  // From 尺 one line down to 寸, where the same 16尺 reads 160寸.
  QTest::keyClick(f.ListView1, Qt::Key_Down);
  QTest::keyClick(f.ListView1, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), u"寸\t160寸"_s);
  // With no value there is no line to copy, and the clipboard keeps what it had.
  Type(f, u"1尺 × 2尺"_s);
  QTest::keyClick(f.Button5, Qt::Key_Space);
  QCOMPARE(QApplication::clipboard()->text(), u"寸\t160寸"_s);
  QCOMPARE(f.StatusBar1->currentMessage(), u"一覧に結果がありません"_s);
}

void TestCalcPage::tabRunsTopToBottom() {
  TForm1& f = Start();
  const QList<QWidget*> order = {f.Edit5, f.ComboBox6, f.ComboBox7, f.ComboBox8,
                                 f.Edit6, f.ListView1, f.Button5};
  f.Edit5->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), f.Edit5);
  for (qsizetype i = 1; i < order.size(); ++i) {
    // The key goes to whichever widget has the focus, so every step starts where the last one
    // ended, and one wrong stop fails the test there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY2(QApplication::focusWidget() == order[i], qPrintable(order[i]->accessibleName()));
  }
  // The focus is on the last control by now, so the way back begins with the one before it.
  for (qsizetype i = order.size() - 2; i >= 0; --i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY2(QApplication::focusWidget() == order[i], qPrintable(order[i]->accessibleName()));
  }
}

void TestCalcPage::choicesSurviveARestartInCalcIni() {
  {
    TForm1& f = Start();
    f.ComboBox6->setCurrentIndex(kedrow::TargetOfAlias("shaku-mo"));
    f.ComboBox7->setCurrentIndex(3);
    f.ComboBox8->setCurrentIndex(2);
    Type(f, u"(1間 + 3尺) × 2"_s);
    QVERIFY(f.close());
  }
  // Target, Digits and Rule are the list indexes. The expression is stored in CP932, two bytes
  // each for 間, 尺 and ×, and lines end in LF alone, unlike the CR LF in kKedrowIni.
  QCOMPARE(ReadBytes(exe_->Path("calc.ini")),
           std::string("[Calc]\nTarget=40\nDigits=3\nRule=2\nExpression=(1\x8A\xD4 + 3\x8E\xDA) "
                       "\x81\x7E 2\n"));
  TForm1& f = Start();
  QCOMPARE(f.ComboBox6->currentIndex(), kedrow::TargetOfAlias("shaku-mo"));
  QCOMPARE(f.ComboBox7->currentIndex(), 3);
  QCOMPARE(f.ComboBox8->currentIndex(), 2);
  QCOMPARE(f.Edit5->text(), u"(1間 + 3尺) × 2"_s);
  // The page opens on that calculation, with nothing said.
  QCOMPARE(f.Edit6->text(), u"18尺 "_s);
  QCOMPARE(f.ListView1->topLevelItemCount(), kedrow::kEveryTargetCount);
  QCOMPARE(kedrow::AnnouncerOf(f.Edit6)->LastSaid(), QString());
}

void TestCalcPage::calcOnlySessionLeavesKedrowIniByteForByte() {
  WriteBytes(exe_->Path("Kedrow.ini"), kKedrowIni);
  struct stat before {};
  QCOMPARE(::stat(exe_->Path("Kedrow.ini").c_str(), &before), 0);
  TForm1& f = Start();
  Type(f, u"3間 - 2尺"_s);
  QTest::keyClick(f.Edit5, Qt::Key_Return);
  f.ComboBox6->setFocus();
  QTest::keyClick(f.ComboBox6, Qt::Key_Down);
  f.ComboBox7->setFocus();
  QTest::keyClick(f.ComboBox7, Qt::Key_Down);
  QVERIFY(f.close());
  QCOMPARE(ReadBytes(exe_->Path("Kedrow.ini")), std::string(kKedrowIni));
  struct stat after {};
  QCOMPARE(::stat(exe_->Path("Kedrow.ini").c_str(), &after), 0);
  // Writing a new file and renaming it over the old one would change the inode even if the bytes
  // were equal.
  QCOMPARE(after.st_ino, before.st_ino);  // not even written again
  // One Down in each list moved it from index 0 to 1, so the page's own choices were saved
  // although Kedrow.ini was left alone.
  QVERIFY(ReadBytes(exe_->Path("calc.ini")).find("Target=1\nDigits=1\n") != std::string::npos);
}

void TestCalcPage::unusedPageWritesNoCalcIni() {
  TForm1& f = Start();
  QVERIFY(f.close());
  // The close did save the window's settings, so the absence of calc.ini is not just a close that
  // saved nothing.
  QVERIFY(std::filesystem::exists(exe_->Path("Kedrow.ini")));
  QVERIFY(!std::filesystem::exists(exe_->Path("calc.ini")));
}

void TestCalcPage::badCalcIniGivesTheDefaults_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("expression");
  QTest::newRow("garbage") << QByteArray("[Calc]\nTarget=3x\nDigits=abc\nRule=-1\n") << QString();
  QTest::newRow("out of range") << QByteArray("[Calc]\nTarget=47\nDigits=10\nRule=3\n")
                                << QString();
  // The first number is 3 behind a long run of zeros and is still refused. The second is 2^32 + 1,
  // which would pass as 1 if it wrapped to 32 bits.
  QTest::newRow("too long a number")
      << QByteArray("[Calc]\nTarget=00000000000000000000003\nDigits=4294967297\n") << QString();
  static constexpr char kBinary[] = "[Calc]\nTarget=\x01\xff\x80\nDigits=\0\n1\nRule=\xfd";
  // The length is given because the bytes contain NULs, at which the constructor without a length
  // would stop; the 1 taken off is the literal's own terminator.
  QTest::newRow("binary") << QByteArray(kBinary, sizeof kBinary - 1) << QString();
  // The text is well-formed but has no value: it still comes back into the box for the user to
  // correct.
  QTest::newRow("an expression without a value")
      << QByteArray("[Calc]\nExpression=1\x8E\xDA \x81\x7E 2\x8E\xDA\n") << u"1尺 × 2尺"_s;
  QTest::newRow("a huge expression")
      << QByteArray("[Calc]\nExpression=") + QByteArray(100000, '9') + QByteArray("km\n")
      << QString();  // cut short, it would be another expression
}

void TestCalcPage::badCalcIniGivesTheDefaults() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, expression);
  WriteBytes(exe_->Path("calc.ini"), bytes.toStdString());
  TForm1& f = Start();
  for (QComboBox* list : {f.ComboBox6, f.ComboBox7, f.ComboBox8}) QCOMPARE(list->currentIndex(), 0);
  QCOMPARE(f.Edit5->text(), expression);
  QCOMPARE(reports_, 0);
  QVERIFY(f.close());
}

// Links, a folder, a FIFO and a file beyond any settings file's size in calc.ini's place: the
// defaults, with no hang, and none of them written through at close.
void TestCalcPage::plantedCalcIniGivesTheDefaults() {
  const std::string path = exe_->Path("calc.ini");
  const std::string big = exe_->Path("big");
  WriteBytes(big, "[Calc]\nTarget=5\n");
  // Extends the file to 64 MiB with zeros. Its start still says Target=5, so reading even the
  // beginning would show as index 5 in ComboBox6.
  QCOMPARE(::truncate(big.c_str(), 64 << 20), 0);
  // /dev/zero never reaches an end, and opening a FIFO for reading blocks until a writer comes, so
  // a plain open and read would hang on either. The dangling link would create its target if
  // written through.
  const std::function<void()> plants[] = {
      [&] { std::filesystem::create_symlink("/dev/zero", path); },
      [&] { std::filesystem::create_symlink(exe_->Path("nothing"), path); },
      [&] { std::filesystem::create_directory(path); },
      [&] { QCOMPARE(::mkfifo(path.c_str(), 0600), 0); },
      [&] { std::filesystem::create_symlink(big, path); },
  };
  for (const auto& plant : plants) {
    // Removes a link itself and not what it points to, so big is still there for the last plant;
    // it also takes the folder and the FIFO.
    std::filesystem::remove_all(path);
    plant();
    TForm1& f = Start();
    for (QComboBox* list : {f.ComboBox6, f.ComboBox7, f.ComboBox8}) {
      QCOMPARE(list->currentIndex(), 0);
    }
    QCOMPARE(f.Edit5->text(), QString());
    QVERIFY(f.close());
    QCOMPARE(reports_, 0);
  }
  std::filesystem::remove_all(path);
}

void TestCalcPage::expressionCalcIniCannotHoldIsNotKept_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<std::string>("kept");
  QTest::newRow("as it is") << u"3間-2尺"_s << std::string("3\x8A\xD4-2\x8E\xDA");
  // ½ is stored as a blank and 1/2. The digit 3 is written \x33 because a plain 3 after \x8C would
  // be read as part of that hex escape.
  QTest::newRow("a vulgar fraction spelled")
      << u"5′3½″"_s << std::string("5\x81\x8C\x33 1/2\x81\x8D");
  // One character that cannot be encoded drops the whole expression; leaving out just that
  // character would store a different one.
  QTest::newRow("a character CP932 lacks") << u"1尺 + 1\U0001F600"_s << std::string();
  QTest::newRow("longer than kept") << QString(5000, u'1') << std::string();
}

void TestCalcPage::expressionCalcIniCannotHoldIsNotKept() {
  QFETCH(QString, typed);
  QFETCH(std::string, kept);
  TForm1& f = Start();
  f.ComboBox7->setCurrentIndex(1);  // so that the file is written
  // Sets the text in one piece, where Type() would send the emoji as two separate halves.
  f.Edit5->setText(typed);
  QVERIFY(f.close());
  // The Expression line is written even when nothing is kept, with an empty value.
  QCOMPARE(ReadBytes(exe_->Path("calc.ini")),
           "[Calc]\nTarget=0\nDigits=1\nRule=0\nExpression=" + kept + "\n");
}

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this .cpp and not in a header.
QTEST_MAIN(TestCalcPage)
#include "calc_page_test.moc"
