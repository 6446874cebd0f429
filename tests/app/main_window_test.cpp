// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a user drives it: picks in the lists, keys, clicks, mnemonics.
#include "app/main_window.h"

#include <Qsci/qsciscintilla.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/application.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TForm1;

namespace {

struct Report {
  QWidget* owner;
  QString caption;
  QString message;
};

// Picks an entry of an open list by keyboard, as a user does after opening it with the mouse.
void PickInOpenList(QComboBox* list, int index) {
  list->showPopup();
  QAbstractItemView* view = list->view();
  QTRY_VERIFY(view->isVisible());
  view->setCurrentIndex(view->model()->index(index, 0));
  QTest::keyClick(view, Qt::Key_Return);
  QTRY_VERIFY(!view->isVisible());
}

}  // namespace

class TestForm1 : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startsWithDefaultsAndConvertsNothingUntilTheUserPicks();
  void picksInTheUpperListsConvertTheMillimetres();
  void aListWithoutSelectionTakesItsFirstEntry();
  void decimalsPickedBeforeAnyTargetOnlyEmptyTheResult();
  void arrowButtonAndLowerListsConvertToMillimetres();
  void overflowEndsTheHandlerAndIsReported();
  void aTextReadInPartIsNotedUntilACleanConversion();
  void resultsUseTheLocalesDecimalSeparator();
  void tabOrderAndMnemonicsFollowTheDesign();
  void mnemonicClosesFromEitherPage_data();
  void mnemonicClosesFromEitherPage();
  void firstPageStaysFixedWhileTheEditorGrows();
  void defaultErrorBoxHasCaptionErrorIconAndOk();

 private:
  std::unique_ptr<TForm1> form_;
  std::vector<Report> reports_;
};

void TestForm1::init() {
  QLocale::setDefault(QLocale::c());
  reports_.clear();
  form_ = std::make_unique<TForm1>(
      [this](QWidget* owner, const QString& caption, const QString& message) {
        reports_.push_back({owner, caption, message});
      });
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestForm1::cleanup() {
  form_.reset();
}

void TestForm1::startsWithDefaultsAndConvertsNothingUntilTheUserPicks() {
  TForm1& f = *form_;
  QCOMPARE(f.windowTitle(), u"Kedrow（長さ単位変換）"_s);
  QCOMPARE(f.pos(), QPoint(192, 107));
  QCOMPARE(f.size(), QSize(649, 342));
  QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(16, 16)));
  QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
  QCOMPARE(f.PageControl1->tabText(0), u"入力→変換"_s);
  QCOMPARE(f.PageControl1->tabText(1), u"エディタ→変換"_s);

  QCOMPARE(f.Edit1->text(), u"1.0"_s);
  QCOMPARE(f.Edit2->text(), u"（結果）"_s);
  QCOMPARE(f.Edit3->text(), u"1.0m"_s);
  QCOMPARE(f.Edit4->text(), u"（結果）"_s);
  for (QComboBox* list : {f.ComboBox1, f.ComboBox2, f.ComboBox3, f.ComboBox4, f.ComboBox5}) {
    QCOMPARE(list->currentIndex(), 0);
  }
  QCOMPARE(f.ComboBox1->count(), 44);
  QCOMPARE(f.ComboBox1->itemText(11), u"　\u212B"_s);  // the ångström sign
  QCOMPARE(f.ComboBox1->itemText(43), u"　里町間尺寸分厘毛"_s);
  QCOMPARE(f.ComboBox4->itemText(9), u"9桁"_s);
  QCOMPARE(f.ComboBox5->itemText(2), u"四捨五入"_s);
  QVERIFY(f.RadioButton1->isChecked());
  QVERIFY(!f.RadioButton2->isChecked());
  QVERIFY(f.StatusBar1->currentMessage().isEmpty());

  // Selections set from code and typing convert nothing.
  f.ComboBox1->setCurrentIndex(1);
  f.ComboBox4->setCurrentIndex(2);
  QTest::keyClicks(f.Edit1, u"5"_s);
  QTest::keyClicks(f.Edit3, u"5"_s);
  QCOMPARE(f.Edit2->text(), u"（結果）"_s);
  QCOMPARE(f.Edit4->text(), u"（結果）"_s);

  // The defaults are set once, at the first show only.
  f.hide();
  f.show();
  QCOMPARE(f.Edit1->text(), u"1.05"_s);
  QCOMPARE(f.ComboBox1->currentIndex(), 1);

  // The edit boxes take any length: a long line from the editor must arrive whole.
  const QString long_line(100000, u'9');
  f.Edit1->setText(long_line);
  QCOMPARE(f.Edit1->text(), long_line);
  QVERIFY(reports_.empty());
}

void TestForm1::picksInTheUpperListsConvertTheMillimetres() {
  TForm1& f = *form_;
  // Arrow keys on the closed list: every step converts.
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(f.ComboBox1->currentText(), u"　cm"_s);
  QCOMPARE(f.Edit2->text(), u"0cm"_s);
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(f.Edit2->text(), u"0dm"_s);

  // A pick in the open decimals list converts with the new count.
  PickInOpenList(f.ComboBox2, 3);
  QCOMPARE(f.ComboBox2->currentIndex(), 3);
  QCOMPARE(f.Edit2->text(), u"0.010dm"_s);

  // Picking the entry already shown converts again.
  f.Edit1->setText(u"25.4"_s);
  PickInOpenList(f.ComboBox2, 3);
  QCOMPARE(f.Edit2->text(), u"0.254dm"_s);

  // The rule list: 25.4 mm in inches is the double just below 1.
  f.ComboBox1->setCurrentIndex(13);
  f.ComboBox2->setCurrentIndex(0);
  QTest::keyClick(f.ComboBox3, Qt::Key_Down);
  QCOMPARE(f.Edit2->text(), u"1in"_s);
  QTest::keyClick(f.ComboBox3, Qt::Key_Up);
  QCOMPARE(f.Edit2->text(), u"0in"_s);
  QCOMPARE(f.Edit4->text(), u"（結果）"_s);
}

void TestForm1::aListWithoutSelectionTakesItsFirstEntry() {
  TForm1& f = *form_;
  f.Edit1->setText(u"15"_s);
  f.ComboBox2->setCurrentIndex(-1);
  f.ComboBox3->setCurrentIndex(-1);
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(f.ComboBox2->currentIndex(), 0);
  QCOMPARE(f.ComboBox3->currentIndex(), 0);
  QCOMPARE(f.Edit2->text(), u"1cm"_s);

  f.ComboBox4->setCurrentIndex(-1);
  f.ComboBox5->setCurrentIndex(-1);
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  QCOMPARE(f.ComboBox4->currentIndex(), 0);
  QCOMPARE(f.ComboBox5->currentIndex(), 0);
  QCOMPARE(f.Edit4->text(), u"1000"_s);
}

void TestForm1::decimalsPickedBeforeAnyTargetOnlyEmptyTheResult() {
  TForm1& f = *form_;
  f.ComboBox1->setCurrentIndex(-1);
  f.ComboBox3->setCurrentIndex(-1);
  QTest::keyClick(f.ComboBox2, Qt::Key_Down);
  QCOMPARE(f.ComboBox2->currentIndex(), 1);
  QCOMPARE(f.Edit2->text(), QString());
  QCOMPARE(f.ComboBox1->currentIndex(), -1);
  QCOMPARE(f.ComboBox3->currentIndex(), -1);
}

void TestForm1::arrowButtonAndLowerListsConvertToMillimetres() {
  TForm1& f = *form_;
  f.Edit3->clear();
  QTest::keyClicks(f.Edit3, u"1m50cm"_s);
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  QCOMPARE(f.Edit4->text(), u"1500"_s);

  QTest::keyClick(f.ComboBox4, Qt::Key_Down);
  QCOMPARE(f.Edit4->text(), u"1500.0"_s);

  // Full-width digits and units, and a micro sign typed on a Linux keyboard, reach the
  // evaluation as the CP932 characters a Windows user types.
  f.Edit3->setText(u"５．５ｃｍ"_s);
  QTest::keyClick(f.ComboBox5, Qt::Key_End);
  QCOMPARE(f.Edit4->text(), u"55.0"_s);
  f.Edit3->setText(u"1500µm"_s);
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  QCOMPARE(f.Edit4->text(), u"1.5"_s);
  QCOMPARE(f.Edit2->text(), u"（結果）"_s);
}

void TestForm1::overflowEndsTheHandlerAndIsReported() {
  TForm1& f = *form_;
  const QString overflow = u"浮動小数点数のオーバーフロー."_s;

  f.Edit1->setText(QString(400, u'9'));
  f.ComboBox2->setCurrentIndex(-1);
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(f.Edit2->text(), QString());
  QCOMPARE(f.ComboBox2->currentIndex(), 0);  // selected before the failure, and kept
  QCOMPARE(reports_.size(), size_t{1});
  QCOMPARE(reports_[0].owner, &f);
  QCOMPARE(reports_[0].caption, u"Kedrow"_s);
  QCOMPARE(reports_[0].message, overflow);

  f.Edit3->setText(QString(400, u'9') + u"mm"_s);
  f.ComboBox5->setCurrentIndex(-1);
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  QCOMPARE(f.Edit4->text(), u"（結果）"_s);
  QCOMPARE(f.ComboBox5->currentIndex(), 0);
  QCOMPARE(reports_.size(), size_t{2});
  QCOMPARE(reports_[1].message, overflow);

  // The program goes on.
  f.Edit1->setText(u"15"_s);
  QTest::keyClick(f.ComboBox1, Qt::Key_Up);
  QCOMPARE(f.Edit2->text(), u"15mm"_s);
  QCOMPARE(reports_.size(), size_t{2});
}

void TestForm1::aTextReadInPartIsNotedUntilACleanConversion() {
  TForm1& f = *form_;
  QSignalSpy said(f.StatusBar1, &QStatusBar::messageChanged);

  // Full-width digits, as an input method in kana mode types them: the result stays 0cm, and the
  // bar says why.
  f.Edit1->setText(u"１２"_s);
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(f.Edit2->text(), u"0cm"_s);
  QCOMPARE(f.StatusBar1->currentMessage(),
           u"長さ（mm）：「１２」の全角数字は読めないため、0 とみなしました"_s);
  QVERIFY(f.StatusBar1->toolTip().contains(u"半角数字で入力して下さい"_s));
  QCOMPARE(said.size(), 1);
  // Stepping on through the list over the same text does not say it again.
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(f.Edit2->text(), u"0dm"_s);
  QCOMPARE(said.size(), 1);

  // The lower converter: a unit after a space, a unit the table does not know.
  f.Edit3->setText(u"1 尺"_s);
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  QCOMPARE(f.Edit4->text(), u"1"_s);
  QCOMPARE(f.StatusBar1->currentMessage(),
           u"単位付きの長さ：空白の後の「尺」は単位にならないため、mm とみなしました"_s);
  f.Edit3->setText(u"1間半"_s);
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  QCOMPARE(f.Edit4->text(), u"1"_s);
  QCOMPARE(f.StatusBar1->currentMessage(),
           u"単位付きの長さ：「間半」は単位ではないため、mm とみなしました"_s);

  // The next clean conversion, of either converter, takes the note away, and its tooltip.
  f.Edit1->setText(u"12"_s);
  QTest::keyClick(f.ComboBox1, Qt::Key_Up);
  QCOMPARE(f.Edit2->text(), u"1cm"_s);
  QVERIFY(f.StatusBar1->currentMessage().isEmpty());
  QVERIFY(f.StatusBar1->toolTip().isEmpty());

  // A clean conversion leaves any other message be.
  f.StatusBar1->showMessage(u"新しいファイル（閉じるときに作成できます）"_s);
  f.Edit3->setText(u"1尺"_s);
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  QCOMPARE(f.Edit4->text(), u"303"_s);
  QCOMPARE(f.StatusBar1->currentMessage(), u"新しいファイル（閉じるときに作成できます）"_s);

  // A failing conversion ends the note too: it was about a result no longer shown.
  f.Edit1->setText(u"１２"_s);
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QVERIFY(!f.StatusBar1->currentMessage().isEmpty());
  f.Edit1->setText(QString(400, u'9'));
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(reports_.size(), size_t{1});
  QVERIFY(f.StatusBar1->currentMessage().isEmpty());
}

void TestForm1::resultsUseTheLocalesDecimalSeparator() {
  TForm1& f = *form_;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  f.Edit1->setText(u"15"_s);  // numbers are read with '.' whatever the locale
  f.ComboBox2->setCurrentIndex(2);
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  QCOMPARE(f.Edit2->text(), u"1,50cm"_s);
  f.Edit3->setText(u"1.5m"_s);
  QTest::keyClick(f.ComboBox4, Qt::Key_Down);
  QCOMPARE(f.Edit4->text(), u"1500,0"_s);
}

void TestForm1::tabOrderAndMnemonicsFollowTheDesign() {
  TForm1& f = *form_;
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));

  const std::vector<QWidget*> first_page = {f.Edit1,     f.ComboBox1, f.Edit2,   f.ComboBox2,
                                            f.ComboBox3, f.Edit3,     f.Button1, f.Edit4,
                                            f.ComboBox4, f.ComboBox5, f.Button2};
  f.Edit1->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), f.Edit1);
  for (size_t i = 1; i < first_page.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), first_page[i]);
  }

  f.PageControl1->setCurrentIndex(1);
  const std::vector<QWidget*> second_page = {f.RadioButton1, f.Button3, f.Button4, f.RichEdit1};
  f.RadioButton1->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), f.RadioButton1);
  for (size_t i = 1; i < second_page.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), second_page[i]);
  }

  // Alt+T reaches the button on the visible page.
  QSignalSpy convert(f.Button3, &QPushButton::clicked);
  QTest::keyClick(&f, Qt::Key_T, Qt::AltModifier);
  QTRY_COMPARE(convert.count(), 1);
  QVERIFY(f.isVisible());
}

void TestForm1::mnemonicClosesFromEitherPage_data() {
  QTest::addColumn<int>("page");
  QTest::newRow("first page, Button2") << 0;
  QTest::newRow("second page, Button4") << 1;
}

void TestForm1::mnemonicClosesFromEitherPage() {
  QFETCH(int, page);
  TForm1& f = *form_;
  f.PageControl1->setCurrentIndex(page);
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QPushButton* visible_close = page == 0 ? f.Button2 : f.Button4;
  QPushButton* hidden_close = page == 0 ? f.Button4 : f.Button2;
  QSignalSpy visible_clicked(visible_close, &QPushButton::clicked);
  QSignalSpy hidden_clicked(hidden_close, &QPushButton::clicked);
  // The mnemonic clicks the button with its pressed look, about 100 ms later.
  QTest::keyClick(&f, Qt::Key_X, Qt::AltModifier);
  QTRY_VERIFY(!f.isVisible());
  QCOMPARE(visible_clicked.count(), 1);
  QCOMPARE(hidden_clicked.count(), 0);
}

void TestForm1::firstPageStaysFixedWhileTheEditorGrows() {
  TForm1& f = *form_;
  struct Placed {
    QWidget* control;
    QRect design;
  };
  const std::vector<Placed> first_page = {
      {f.Label1, {8, 8, 144, 24}},       {f.Label2, {96, 48, 16, 16}},
      {f.Label3, {16, 80, 160, 16}},     {f.Label4, {264, 80, 96, 16}},
      {f.Label5, {16, 104, 494, 13}},    {f.Label6, {8, 136, 144, 24}},
      {f.Label7, {616, 176, 16, 16}},    {f.Label8, {8, 200, 208, 16}},
      {f.Label9, {368, 208, 160, 16}},   {f.Label10, {408, 240, 96, 16}},
      {f.Edit1, {16, 40, 73, 24}},       {f.ComboBox1, {128, 40, 129, 24}},
      {f.Edit2, {264, 40, 369, 24}},     {f.ComboBox2, {184, 72, 73, 24}},
      {f.ComboBox3, {368, 72, 97, 24}},  {f.Edit3, {8, 168, 345, 24}},
      {f.Button1, {360, 168, 49, 25}},   {f.Edit4, {416, 168, 193, 24}},
      {f.ComboBox4, {536, 200, 73, 24}}, {f.ComboBox5, {512, 232, 97, 24}},
      {f.Button2, {216, 224, 137, 33}},
  };
  // The labels were sized to their texts in the design font: the stand-in font must give the
  // same advances, or Japanese captions would be cut or shifted.
  for (const Placed& p : first_page) {
    if (auto* label = qobject_cast<QLabel*>(p.control)) {
      QCOMPARE(QFontMetrics(label->font()).horizontalAdvance(label->text()), p.design.width());
    }
  }
  const QRect status_bar = f.StatusBar1->geometry();
  QCOMPARE(status_bar, QRect(0, 342 - 19, 649, 19));
  f.PageControl1->setCurrentIndex(1);
  QTRY_VERIFY(f.RichEdit1->isVisible());
  const QSize editor = f.RichEdit1->size();

  f.resize(1000, 700);
  QTRY_COMPARE(f.StatusBar1->geometry(), QRect(0, 700 - 19, 1000, 19));
  for (const Placed& p : first_page) QCOMPARE(p.control->geometry(), p.design);
  QTRY_COMPARE(f.RichEdit1->size(), editor + QSize(1000 - 649, 700 - 342));
  QCOMPARE(f.Panel1->height(), 33);
  QCOMPARE(f.Panel1->width(), f.RichEdit1->width());
}

void TestForm1::defaultErrorBoxHasCaptionErrorIconAndOk() {
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QWidget* owner = nullptr;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->standardButtons();
    owner = box->parentWidget();
    box->button(QMessageBox::Ok)->click();
  });
  kedrow::ShowErrorBox(form_.get(), u"Kedrow"_s, u"浮動小数点数のオーバーフロー."_s);
  QCOMPARE(caption, u"Kedrow"_s);
  QCOMPARE(text, u"浮動小数点数のオーバーフロー."_s);
  QCOMPARE(icon, QMessageBox::Critical);
  QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(owner, form_.get());
}

int main(int argc, char* argv[]) {
  kedrow::UseDesignPixels();
  QApplication application(argc, argv);
  kedrow::SetUpApplication();
  // Each test closes windows of its own; the test run must not end with them.
  QApplication::setQuitOnLastWindowClosed(false);
  TestForm1 test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
