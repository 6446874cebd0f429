// SPDX-License-Identifier: GPL-3.0-or-later
// Converting the editor's selected lines through the window: both directions with the first
// page's choices, the line count, one step of undo, and a failing line leaving everything be.
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <vector>

#include "app/application.h"
#include "app/limited_editor.h"
#include "app/main_window.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TForm1;

namespace {

struct Report {
  QString caption;
  QString message;
};

// Puts `text` in the editor as a freshly opened document: nothing to undo.
void Load(QsciScintilla* editor, const QString& text) {
  editor->setText(text);
  editor->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
}

// Selects the bytes [from, to) of the editor's UTF-8 text.
void SelectBytes(QsciScintilla* editor, long from, long to) {
  editor->SendScintilla(QsciScintilla::SCI_SETSEL, from, to);
}

// The editor's count of its characters, which the text limit is kept by, against its text.
void CheckCount(QsciScintilla* editor) {
  QCOMPARE(static_cast<kedrow::TLimitedEditor*>(editor)->TextCount(), editor->text().size());
}

QString Joined(const QStringList& lines, const QString& line_break) {
  return lines.join(line_break) + line_break;
}

}  // namespace

class TestButton3Click : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void millimetresToUnitWithTheFirstPageChoices();
  void unitToMillimetresWithTheFirstPageChoices();
  void partOfALineMovesTheRestToANewLine();
  void piecesWithoutAResultStayByteForByte();
  void lfDocumentIsCutAtItsOwnLines();
  void everyLineAsItsHandlerConvertsIt_data();
  void everyLineAsItsHandlerConvertsIt();
  void oneUndoRestoresTheSelection();
  void emptySelectionChangesNothing();
  void linesReadInPartAreCountedAndTheFirstNamed();
  void overflowLeavesTheEditorAndStatusAsTheyWere_data();
  void overflowLeavesTheEditorAndStatusAsTheyWere();

 private:
  // Puts `text` in the editor, selects all of it and presses the button.
  void ConvertAll(const QString& text);

  std::unique_ptr<TForm1> form_;
  std::vector<Report> reports_;
};

void TestButton3Click::init() {
  QLocale::setDefault(QLocale::c());
  reports_.clear();
  form_ =
      std::make_unique<TForm1>([this](QWidget*, const QString& caption, const QString& message) {
        reports_.push_back({caption, message});
      });
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  form_->PageControl1->setCurrentIndex(1);
}

void TestButton3Click::cleanup() {
  form_.reset();
  QLocale::setDefault(QLocale::c());
}

void TestButton3Click::ConvertAll(const QString& text) {
  Load(form_->RichEdit1, text);
  form_->RichEdit1->selectAll();
  form_->Button3->click();
}

void TestButton3Click::millimetresToUnitWithTheFirstPageChoices() {
  form_->ComboBox1->setCurrentIndex(1);  // cm
  form_->ComboBox2->setCurrentIndex(2);
  form_->ComboBox3->setCurrentIndex(0);  // truncate

  // The blank line goes; the last line gains its line break.
  ConvertAll(u"15\r\n\r\n1e3\r\nabc"_s);

  QCOMPARE(form_->RichEdit1->text(), u"1.50cm\r\n1.30cm\r\n0.00cm\r\n"_s);
  CheckCount(form_->RichEdit1);
  // 1e3 and abc are read only in part, and said so after the count.
  QVERIFY(form_->StatusBar1->currentMessage().startsWith(
      u"行数：4　読めない部分のある行：2（3 行目"_s));
  // The page shows the last line converted; the other converter is untouched.
  QCOMPARE(form_->Edit1->text(), u"abc"_s);
  QCOMPARE(form_->Edit2->text(), u"0.00cm"_s);
  QCOMPARE(form_->Edit3->text(), u"1.0m"_s);
  QCOMPARE(form_->Edit4->text(), u"（結果）"_s);
  QVERIFY(reports_.empty());
}

void TestButton3Click::unitToMillimetresWithTheFirstPageChoices() {
  form_->RadioButton2->click();
  form_->ComboBox4->setCurrentIndex(-1);  // read as 0 decimals, and then shown as such
  form_->ComboBox5->setCurrentIndex(2);   // half up

  ConvertAll(u"5′-3 1/2″\r\n1尺\r\n"_s);

  QCOMPARE(form_->RichEdit1->text(), u"1613\r\n303\r\n"_s);
  CheckCount(form_->RichEdit1);
  QCOMPARE(form_->StatusBar1->currentMessage(), u"行数：3"_s);
  QCOMPARE(form_->ComboBox4->currentIndex(), 0);
  QCOMPARE(form_->Edit3->text(), u"1尺"_s);
  QCOMPARE(form_->Edit4->text(), u"303"_s);
  QCOMPARE(form_->Edit1->text(), u"1.0"_s);
  QCOMPARE(form_->Edit2->text(), u"（結果）"_s);
}

void TestButton3Click::partOfALineMovesTheRestToANewLine() {
  form_->ComboBox1->setCurrentIndex(1);
  form_->ComboBox2->setCurrentIndex(2);
  form_->RichEdit1->setText(u"尺15B\r\nnext"_s);
  SelectBytes(form_->RichEdit1, 3, 5);  // "15", after the three bytes of 尺

  form_->Button3->click();

  QCOMPARE(form_->RichEdit1->text(), u"尺1.50cm\r\nB\r\nnext"_s);
  CheckCount(form_->RichEdit1);
  QCOMPARE(form_->StatusBar1->currentMessage(), u"行数：1"_s);
  QVERIFY(!form_->RichEdit1->hasSelectedText());
}

void TestButton3Click::piecesWithoutAResultStayByteForByte() {
  // No target: no line has a result, so each stays exactly as it was, characters CP932
  // cannot hold included, and still gains its line break.
  form_->ComboBox1->setCurrentIndex(-1);
  form_->Edit2->setText(u"old"_s);

  ConvertAll(u"15\r\n\r\n😀Ω½"_s);

  QCOMPARE(form_->RichEdit1->text(), u"15\r\n😀Ω½\r\n"_s);
  CheckCount(form_->RichEdit1);
  QCOMPARE(form_->StatusBar1->currentMessage(), u"行数：3"_s);
  QCOMPARE(form_->Edit1->text(), u"😀Ω½"_s);
  QCOMPARE(form_->Edit2->text(), QString());
}

void TestButton3Click::lfDocumentIsCutAtItsOwnLines() {
  form_->ComboBox1->setCurrentIndex(1);
  form_->ComboBox2->setCurrentIndex(2);
  form_->RichEdit1->setEolMode(QsciScintilla::EolUnix);

  ConvertAll(u"15\n\n25"_s);

  QCOMPARE(form_->RichEdit1->text(), u"1.50cm\n2.50cm\n"_s);
  QCOMPARE(form_->StatusBar1->currentMessage(), u"行数：3"_s);
}

// The lines are converted with the core directly for speed; every one must come out as the
// handler makes it through the boxes, for every target, both directions and both separators.
void TestButton3Click::everyLineAsItsHandlerConvertsIt_data() {
  QTest::addColumn<bool>("toMm");
  QTest::addColumn<int>("target");
  QTest::addColumn<QString>("locale");

  for (int target = 0; target < 44; ++target) {
    QTest::addRow("mm to target %d", target) << false << target << u"C"_s;
  }
  QTest::addRow("mm to cm, decimal comma") << false << 1 << u"de_DE"_s;
  QTest::addRow("mm to feet-inch, decimal comma") << false << 21 << u"de_DE"_s;
  QTest::addRow("unit to mm") << true << 0 << u"C"_s;
  QTest::addRow("unit to mm, decimal comma") << true << 0 << u"de_DE"_s;
}

void TestButton3Click::everyLineAsItsHandlerConvertsIt() {
  QFETCH(bool, toMm);
  QFETCH(int, target);
  QFETCH(QString, locale);
  QLocale::setDefault(QLocale(locale));

  const QStringList lines =
      toMm
          ? QStringList{u"1m50cm"_s,  u"5′-3 1/2″"_s, u"1丈2尺3寸"_s, u"-1.21mm"_s, u"５．５ｃｍ"_s,
                        u"1尺 2寸"_s, u"1mi 2fur "_s, u"  -5mm"_s,    u"x"_s}
          : QStringList{u"0"_s,      u"1"_s,        u"25.4"_s,    u"1,234.5"_s,
                        u"2.675"_s,  u"304.8"_s,    u"1852000"_s, u"999999999999999"_s,
                        u"0.0004"_s, u"12345.678"_s};
  form_->RadioButton2->setChecked(toMm);
  form_->RadioButton1->setChecked(!toMm);
  form_->ComboBox1->setCurrentIndex(target);
  form_->ComboBox2->setCurrentIndex(3);
  form_->ComboBox3->setCurrentIndex(2);
  form_->ComboBox4->setCurrentIndex(3);
  form_->ComboBox5->setCurrentIndex(1);

  QStringList expected;
  for (const QString& line : lines) {
    QLineEdit* input = toMm ? form_->Edit3 : form_->Edit1;
    QLineEdit* output = toMm ? form_->Edit4 : form_->Edit2;
    input->setText(line);
    toMm ? form_->Button1Click() : form_->ComboBox1Click();
    expected << (output->text().isEmpty() ? line : output->text());
  }
  const QString last_result = toMm ? form_->Edit4->text() : form_->Edit2->text();
  (toMm ? form_->Edit3 : form_->Edit1)->setText(u"before"_s);

  ConvertAll(lines.join(u"\r\n"_s));

  QCOMPARE(form_->RichEdit1->text(), Joined(expected, u"\r\n"_s));
  CheckCount(form_->RichEdit1);
  QCOMPARE((toMm ? form_->Edit3 : form_->Edit1)->text(), lines.last());
  QCOMPARE((toMm ? form_->Edit4 : form_->Edit2)->text(), last_result);
}

void TestButton3Click::oneUndoRestoresTheSelection() {
  form_->ComboBox1->setCurrentIndex(3);  // m
  form_->ComboBox2->setCurrentIndex(3);
  const QString before = u"keep\r\n1500\r\n\r\n2500\r\nkeep"_s;
  Load(form_->RichEdit1, before);
  SelectBytes(form_->RichEdit1, 6, 20);  // "1500\r\n\r\n2500\r\n"

  form_->Button3->click();
  QCOMPARE(form_->RichEdit1->text(), u"keep\r\n1.500m\r\n2.500m\r\nkeep"_s);

  form_->RichEdit1->undo();
  QCOMPARE(form_->RichEdit1->text(), before);
  CheckCount(form_->RichEdit1);
  QVERIFY(!form_->RichEdit1->isUndoAvailable());
  form_->RichEdit1->redo();
  QCOMPARE(form_->RichEdit1->text(), u"keep\r\n1.500m\r\n2.500m\r\nkeep"_s);
}

void TestButton3Click::linesReadInPartAreCountedAndTheFirstNamed() {
  form_->RadioButton2->click();
  // The results stay what the reading gives; the bar counts the lines read only in part and
  // names the first, by its line in the selection (the blank line counts).
  ConvertAll(u"1m\r\n\r\n1 尺\r\n1間半\r\n2m"_s);
  QCOMPARE(form_->RichEdit1->text(), u"1000\r\n1\r\n1\r\n2000\r\n"_s);
  const QString message = form_->StatusBar1->currentMessage();
  QVERIFY2(message.startsWith(u"行数：5　読めない部分のある行：2（3 行目："_s),
           qPrintable(message));
  QVERIFY(form_->StatusBar1->toolTip().contains(
      u"3 行目「1 尺」：\n空白の後の「尺」は単位にならないため、mm とみなしました。"_s));

  // Millimetres typed in full-width digits, in the other direction.
  form_->RadioButton1->click();
  form_->ComboBox1->setCurrentIndex(1);
  ConvertAll(u"12\r\n１２"_s);
  QCOMPARE(form_->RichEdit1->text(), u"1cm\r\n0cm\r\n"_s);
  QVERIFY2(form_->StatusBar1->currentMessage().startsWith(
               u"行数：2　読めない部分のある行：1（2 行目：「１２」の全角数字は読め"_s),
           qPrintable(form_->StatusBar1->currentMessage()));

  // A clean run shows the count alone, and a note left by the first page goes with it.
  form_->PageControl1->setCurrentIndex(0);
  form_->Edit3->setText(u"1間半"_s);
  form_->Button1->click();
  QVERIFY(!form_->StatusBar1->currentMessage().startsWith(u"行数"_s));
  form_->PageControl1->setCurrentIndex(1);
  ConvertAll(u"12\r\n15"_s);
  QCOMPARE(form_->StatusBar1->currentMessage(), u"行数：2"_s);
  QVERIFY(form_->StatusBar1->toolTip().isEmpty());
  QVERIFY(reports_.empty());
}

void TestButton3Click::emptySelectionChangesNothing() {
  form_->ComboBox1->setCurrentIndex(1);
  form_->RichEdit1->setText(u"15\r\n25"_s);
  SelectBytes(form_->RichEdit1, 2, 2);
  form_->StatusBar1->showMessage(u"before"_s);

  form_->Button3->click();

  QCOMPARE(form_->RichEdit1->text(), u"15\r\n25"_s);
  QCOMPARE(form_->StatusBar1->currentMessage(), u"before"_s);
  QCOMPARE(form_->Edit1->text(), u"1.0"_s);
  QCOMPARE(form_->Edit2->text(), u"（結果）"_s);
}

void TestButton3Click::overflowLeavesTheEditorAndStatusAsTheyWere_data() {
  QTest::addColumn<bool>("toMm");
  QTest::addColumn<QString>("result");  // what the result box shows after the failure

  // The handler empties Edit2 before it converts; Edit4 keeps the previous line's result.
  QTest::addRow("mm to unit") << false << QString();
  QTest::addRow("unit to mm") << true << u"5"_s;
}

void TestButton3Click::overflowLeavesTheEditorAndStatusAsTheyWere() {
  QFETCH(bool, toMm);
  QFETCH(QString, result);
  form_->RadioButton2->setChecked(toMm);
  form_->RadioButton1->setChecked(!toMm);
  form_->ComboBox1->setCurrentIndex(1);
  form_->StatusBar1->showMessage(u"before"_s);
  const QString huge(400, u'9');  // beyond the double range
  const QString text = u"5\r\n"_s + huge + u"\r\n7"_s;

  ConvertAll(text);

  QCOMPARE(form_->RichEdit1->text(), text);
  QCOMPARE(form_->StatusBar1->currentMessage(), u"before"_s);
  QCOMPARE(reports_.size(), size_t{1});
  QCOMPARE(reports_[0].caption, u"Kedrow"_s);
  QCOMPARE(reports_[0].message, u"浮動小数点数のオーバーフロー."_s);
  QCOMPARE((toMm ? form_->Edit3 : form_->Edit1)->text(), huge);
  QCOMPARE((toMm ? form_->Edit4 : form_->Edit2)->text(), result);
  QVERIFY(!form_->RichEdit1->isUndoAvailable());
}

int main(int argc, char* argv[]) {
  kedrow::UseDesignPixels();
  QApplication application(argc, argv);
  kedrow::SetUpApplication();
  QApplication::setQuitOnLastWindowClosed(false);
  TestButton3Click test;
  return QTest::qExec(&test, argc, argv);
}

#include "button3_click_test.moc"
