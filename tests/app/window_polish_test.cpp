// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a user meets it beyond the converters: Tab through the editor, the open unit list,
// where the message boxes appear and how they break their lines, status texts that fit, the wheel.
// The suite also runs with QT_SCALE_FACTOR=2: every check holds in the window's own pixels.
#include <Qsci/qsciscintilla.h>
#include <QtTest/qtestspontaneevent.h>
#include <sys/stat.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/close_dialogs.h"
#include "app/main_window.h"
#include "tests/files/temp_dir.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TForm1;
using kedrow::testing::TTempDir;
using kedrow::testing::WriteBytes;

namespace {

// The space QStatusBar leaves for its message at the designed width: 6 pixels before it, 12 after
// (the size grip's corner).
constexpr int kDesignedStatusRoom = 649 - 6 - 12;

// What a box showed, read while it is open.
struct TBoxSeen {
  QString text;
  QRect frame;
  QRect screen;
  QStringList lines;  // the label's lines as laid out at its width
  Qt::TextFormat format = Qt::AutoText;
};

// The lines of `label` as Qt breaks them at the label's width, paragraph by paragraph.
QStringList LaidOutLines(const QLabel& label) {
  QStringList lines;
  for (const QString& paragraph : label.text().split(u'\n')) {
    QTextLayout layout(paragraph, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(label.contentsRect().width());
      lines << paragraph.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
  }
  return lines;
}

// Reads the next modal box once it is shown, then answers it with `key`.
void InspectNextBox(TBoxSeen& seen, Qt::Key key = Qt::Key_Escape) {
  QTimer::singleShot(0, [&seen, key] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    seen.text = box->text();
    seen.frame = box->frameGeometry();
    seen.format = box->textFormat();
    seen.screen = box->screen()->geometry();
    for (QLabel* label : box->findChildren<QLabel*>()) {
      if (label->text() == box->text()) seen.lines = LaidOutLines(*label);
    }
    QTest::keyClick(box, key);
  });
}

void VerifyPlacedAndBroken(const TBoxSeen& seen) {
  QVERIFY2(!seen.text.isEmpty(), "no box was shown");
  // Centred on the screen, to within the rounding of odd sizes.
  QVERIFY2((seen.frame.center() - seen.screen.center()).manhattanLength() <= 4,
           qPrintable(u"box %1,%2 %3x%4"_s.arg(seen.frame.x())
                          .arg(seen.frame.y())
                          .arg(seen.frame.width())
                          .arg(seen.frame.height())));
  QVERIFY(seen.screen.contains(seen.frame));
  // Every line of the text stays whole: the box breaks none of them again.
  QCOMPARE(seen.lines, seen.text.split(u'\n'));
  QCOMPARE(seen.format, Qt::PlainText);
}

}  // namespace

class TestWindowPolish : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void runsAtTheScaleAsked();
  void tabAndShiftTabLeaveTheEditorWithTheDocumentUnchanged();
  void controlITypesATab();
  void controlTabSwitchesPagesFromEveryControl();
  void openUnitListShowsEveryItemWhole();
  void openListNearTheScreensEdgeStaysOnTheScreen();
  void everyBoxIsCentredOnTheScreenWithItsLinesWhole();
  void longJapaneseTextBreaksByTheRules();
  void statusTextsFitTheDesignedBar();
  void wheelChangesAListOnlyWhenItHasTheFocus();

 private:
  TForm1& Start(std::vector<std::string> arguments = {}, kedrow::TErrorPresenter report = {});

  std::unique_ptr<TTempDir> folder_;
  std::unique_ptr<TForm1> form_;
  QString workingFolder_;
};

void TestWindowPolish::init() {
  QLocale::setDefault(QLocale::c());
  folder_ = std::make_unique<TTempDir>();
  workingFolder_ = QDir::currentPath();
}

void TestWindowPolish::cleanup() {
  form_.reset();
  QDir::setCurrent(workingFolder_);
  folder_.reset();
}

TForm1& TestWindowPolish::Start(std::vector<std::string> arguments,
                                kedrow::TErrorPresenter report) {
  kedrow::TLaunch launch;
  launch.exe_dir = folder_->Dir();
  launch.arguments = std::move(arguments);
  launch.ask_overwrite = [](QWidget*) { return true; };
  form_ =
      std::make_unique<TForm1>(report ? report : kedrow::ShowErrorBox, nullptr, std::move(launch));
  form_->show();
  if (!QTest::qWaitForWindowExposed(form_.get())) qFatal("the window did not show");
  form_->activateWindow();
  if (!QTest::qWaitForWindowActive(form_.get())) qFatal("the window did not become active");
  return *form_;
}

void TestWindowPolish::runsAtTheScaleAsked() {
  TForm1& f = Start();
  // The scaled runs say which factor they ask Qt for; unscaled, the design's pixels are the
  // screen's, whatever its dots per inch.
  const QString scale = qEnvironmentVariable("KEDROW_TEST_SCALE", u"1"_s);
  QCOMPARE(f.devicePixelRatio(), scale.toDouble());
  // The designed window in its own pixels, whatever the scale.
  QCOMPARE(f.size(), QSize(649, 342));
  QCOMPARE(f.ComboBox1->geometry(), QRect(128, 40, 129, 24));
  QCOMPARE(f.StatusBar1->geometry(), QRect(0, 323, 649, 19));
  f.PageControl1->setCurrentIndex(1);
  QTRY_VERIFY(f.RichEdit1->isVisible());
  QCOMPARE(f.RichEdit1->geometry().bottom(), f.TabSheet2->height() - 1);
  QCOMPARE(f.RichEdit1->width(), f.TabSheet2->width());
  QCOMPARE(f.RichEdit1->y(), 33);
}

void TestWindowPolish::tabAndShiftTabLeaveTheEditorWithTheDocumentUnchanged() {
  const std::string path = folder_->Path("doc.txt");
  WriteBytes(path, "1000\r\n2000\r\n");
  TForm1& f = Start({path});
  f.PageControl1->setCurrentIndex(1);
  QTRY_VERIFY(f.RichEdit1->isVisible());
  f.RichEdit1->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), f.RichEdit1);
  f.RichEdit1->setSelection(0, 1, 1, 2);
  const QString text = f.RichEdit1->text();

  QTest::keyClick(f.RichEdit1, Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), f.Button4);
  QTest::keyClick(f.Button4, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), f.RichEdit1);
  // Shift+Tab as some keyboards send it: Tab with Shift held.
  QTest::keyClick(f.RichEdit1, Qt::Key_Tab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), f.Button4);
  f.RichEdit1->setFocus();
  QTest::keyClick(f.RichEdit1, Qt::Key_Tab);
  QWidget* next = QApplication::focusWidget();
  QVERIFY(next != f.RichEdit1);
  QVERIFY(next == f.PageControl1->tabBar() || f.TabSheet2->isAncestorOf(next));
  QCOMPARE(f.RichEdit1->text(), text);

  // Ctrl+Tab still switches pages, from the editor too: on to 計算.
  f.RichEdit1->setFocus();
  QTest::keyClick(f.RichEdit1, Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(f.PageControl1->currentIndex(), 2);
  QCOMPARE(f.RichEdit1->text(), text);

  // What is saved at close is what was loaded.
  QVERIFY(f.close());
  QCOMPARE(kedrow::testing::ReadBytes(path), std::string("1000\r\n2000\r\n"));
}

void TestWindowPolish::controlITypesATab() {
  TForm1& f = Start();
  f.PageControl1->setCurrentIndex(1);
  QTRY_VERIFY(f.RichEdit1->isVisible());
  f.RichEdit1->setText(u"1000mm\r\n2000mm\r\n"_s);
  f.RichEdit1->setFocus();
  // In place of a selection across lines, like any typed character.
  f.RichEdit1->setSelection(0, 4, 1, 4);
  QTest::keyClick(f.RichEdit1, Qt::Key_I, Qt::ControlModifier);
  QCOMPARE(f.RichEdit1->text(), u"1000\tmm\r\n"_s);
  QCOMPARE(QApplication::focusWidget(), f.RichEdit1);
  f.RichEdit1->undo();
  QCOMPARE(f.RichEdit1->text(), u"1000mm\r\n2000mm\r\n"_s);
}

void TestWindowPolish::controlTabSwitchesPagesFromEveryControl() {
  TForm1& f = Start();
  const QList<QWidget*> first_page = {f.Edit1,     f.ComboBox1, f.Edit2,   f.ComboBox2,
                                      f.ComboBox3, f.Edit3,     f.Button1, f.Edit4,
                                      f.ComboBox4, f.ComboBox5, f.Button2};
  // 計算's controls too: the three pages go round, forward and back.
  const QList<QWidget*> third_page = {f.Edit5, f.ComboBox6, f.ComboBox7, f.ComboBox8,
                                      f.Edit6, f.ListView1, f.Button5};
  const auto go_round = [&f](const QList<QWidget*>& controls, int page) {
    for (QWidget* control : controls) {
      const QString name = control->accessibleName();
      for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        f.PageControl1->setCurrentIndex(page);
        control->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), control);
        const int index = control->property("currentIndex").toInt();
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Tab ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier;
        QTest::keyClick(control, key, modifiers);
        const int pages = f.PageControl1->count();
        QVERIFY2(
            f.PageControl1->currentIndex() == (page + (key == Qt::Key_Tab ? 1 : pages - 1)) % pages,
            qPrintable(name));
        // A list neither searched for a tab nor changed its entry.
        QVERIFY2(control->property("currentIndex").toInt() == index, qPrintable(name));
      }
    }
  };
  go_round(first_page, 0);
  go_round(third_page, 2);
  QCOMPARE(f.Edit2->text(), u"（結果）"_s);
  QCOMPARE(f.Edit4->text(), u"（結果）"_s);
}

void TestWindowPolish::openUnitListShowsEveryItemWhole() {
  TForm1& f = Start();
  for (QComboBox* list : {f.ComboBox1, f.ComboBox2, f.ComboBox3, f.ComboBox4, f.ComboBox5}) {
    const QRect closed = list->geometry();
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    // An item is drawn whole when its text and the delegate's margins fit the visible width.
    const QFontMetrics metrics(view->font());
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    int widest = 0;
    for (int i = 0; i < list->count(); ++i) {
      widest = std::max(widest, metrics.horizontalAdvance(list->itemText(i)));
    }
    QVERIFY2(view->viewport()->width() >= widest + margins,
             qPrintable(u"%1: %2 < %3"_s.arg(list->itemText(0))
                            .arg(view->viewport()->width())
                            .arg(widest + margins)));
    QVERIFY(list->screen()->availableGeometry().contains(view->window()->frameGeometry()));
    list->hidePopup();
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(list->geometry(), closed);
  }
  // The longest compound names were the ones cut before.
  QCOMPARE(f.ComboBox1->itemText(43), u"　里町間尺寸分厘毛"_s);
}

void TestWindowPolish::openListNearTheScreensEdgeStaysOnTheScreen() {
  TForm1& f = Start();
  const QRect screen = f.screen()->availableGeometry();
  // The unit list's right edge 20 pixels before the screen's.
  f.move(screen.right() - 20 - f.ComboBox1->mapTo(&f, QPoint(f.ComboBox1->width(), 0)).x() -
             (f.frameGeometry().width() - f.width()) / 2,
         screen.top() + 10);
  f.ComboBox1->showPopup();
  QWidget* popup = f.ComboBox1->view()->window();
  QTRY_VERIFY(popup->isVisible());
  QVERIFY2(screen.contains(popup->frameGeometry()),
           qPrintable(u"popup at %1, width %2"_s.arg(popup->x()).arg(popup->width())));
  f.ComboBox1->hidePopup();
}

void TestWindowPolish::everyBoxIsCentredOnTheScreenWithItsLinesWhole() {
  // The window away from the centre: the boxes must not follow it. The document's name, as
  // given and shown in the box, looks like markup.
  WriteBytes(folder_->Path("<i>doc.txt"), "\x82\xA0\r\n");
  QVERIFY(QDir::setCurrent(QString::fromStdString(folder_->Dir())));
  TForm1& f = Start({"<i>doc.txt"});
  f.move(0, 0);

  // The question at close.
  TBoxSeen question;
  InspectNextBox(question, Qt::Key_Escape);
  QVERIFY(!kedrow::AskOverwrite(&f));
  VerifyPlacedAndBroken(question);

  // The save failure, with the text the window writes for a character CP932 cannot hold.
  f.RichEdit1->append(u"ok\r\n😀"_s);
  TBoxSeen failure;
  InspectNextBox(failure, Qt::Key_Return);
  QVERIFY(!f.close());
  VerifyPlacedAndBroken(failure);
  QVERIFY(failure.text.startsWith(u"<i>doc.txt\n"_s));
  QVERIFY(failure.text.contains(u"U+1F600"_s));

  // The default error report of an overflow.
  TBoxSeen overflow;
  InspectNextBox(overflow, Qt::Key_Return);
  f.Edit1->setText(QString(400, u'9'));
  QTest::keyClick(f.ComboBox1, Qt::Key_Down);
  VerifyPlacedAndBroken(overflow);
  QCOMPARE(overflow.text, u"浮動小数点数のオーバーフロー."_s);
  f.RichEdit1->clear();
}

void TestWindowPolish::longJapaneseTextBreaksByTheRules() {
  // A message too long for one line, with punctuation at many places a careless break would put
  // at the start of a line.
  TForm1& f = Start();
  QString sentence;
  for (int i = 0; i < 12; ++i) sentence += u"「保存」、「終了」。"_s;
  TBoxSeen seen;
  InspectNextBox(seen, Qt::Key_Return);
  kedrow::ShowSaveFailure(&f, sentence);
  QVERIFY(seen.lines.size() > 1);
  for (const QString& line : seen.lines) {
    QVERIFY2(!line.startsWith(u'。') && !line.startsWith(u'、') && !line.startsWith(u'」'),
             qPrintable(line));
  }
  QVERIFY(seen.screen.contains(seen.frame));
}

void TestWindowPolish::statusTextsFitTheDesignedBar() {
  // A long name, the longest reason, and a count of escaped bytes in the hundred thousands.
  struct TCase {
    std::string name;
    std::function<void(const std::string& path)> make;
    QString onTooltip;  // besides the start of the message
  };
  const std::string long_name = folder_->Path(std::string(120, 'n') + ".txt");
  const std::vector<TCase> cases = {
      {long_name, [](const std::string& path) { ::mkfifo(path.c_str(), 0600); },
       QString::fromStdString(long_name)},
      {folder_->Path("escaped.txt"),
       [](const std::string& path) {
         std::string bytes;
         for (int i = 0; i < 100000; ++i) bytes += "\x80\r\n";
         WriteBytes(path, bytes);
       },
       u"私用領域"_s},
  };
  for (const TCase& c : cases) {
    c.make(c.name);
    TForm1& f = Start({c.name});
    QCOMPARE(f.StatusBar1->width(), 649);
    const QString message = f.StatusBar1->currentMessage();
    QVERIFY2(!message.isEmpty(), c.name.c_str());
    QVERIFY2(QFontMetrics(f.StatusBar1->font()).horizontalAdvance(message) <= kDesignedStatusRoom,
             qPrintable(message));
    QVERIFY2(f.StatusBar1->toolTip().contains(message.left(12)), qPrintable(message));
    QVERIFY2(f.StatusBar1->toolTip().contains(c.onTooltip), qPrintable(f.StatusBar1->toolTip()));
    // The details go with the next message.
    f.StatusBar1->showMessage(u"行数：1"_s);
    QVERIFY(f.StatusBar1->toolTip().isEmpty());
  }
}

void TestWindowPolish::wheelChangesAListOnlyWhenItHasTheFocus() {
  TForm1& f = Start();
  f.Edit1->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), f.Edit1);
  // A wheel turn as the window system delivers it, one notch down, over the middle of the list.
  const auto turn = [](QComboBox* list) {
    const QPointF at(list->width() / 2, list->height() / 2);
    QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::sendEvent(list, &wheel);
  };
  for (QComboBox* list : {f.ComboBox1, f.ComboBox2, f.ComboBox3, f.ComboBox4, f.ComboBox5}) {
    turn(list);
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), f.Edit1);
  }
  QCOMPARE(f.Edit2->text(), u"（結果）"_s);
  QCOMPARE(f.Edit4->text(), u"（結果）"_s);

  // Clicked or tabbed to, the list picks with the wheel and converts.
  f.ComboBox1->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), f.ComboBox1);
  turn(f.ComboBox1);
  QCOMPARE(f.ComboBox1->currentIndex(), 1);
  QCOMPARE(f.Edit2->text(), u"0cm"_s);
}

int main(int argc, char* argv[]) {
  kedrow::UseDesignPixels();
  QApplication application(argc, argv);
  kedrow::SetUpApplication();
  // The boxes take the desktop's font: one of 16 pixels, as Japanese desktops commonly have, for
  // the same lines on every machine.
  QFont desktop(u"IPAGothic"_s);
  desktop.setPixelSize(16);
  QApplication::setFont(desktop);
  QApplication::setQuitOnLastWindowClosed(false);
  TestWindowPolish test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_polish_test.moc"
