// SPDX-License-Identifier: GPL-3.0-or-later
// The window's boxes on a real X display without a window manager: once a box is dismissed with
// the keyboard, the window has the keyboard again, and the control that had the focus keeps it.
#include "app/message_box.h"

#include <xcb/xcb.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "app/application.h"
#include "app/close_dialogs.h"
#include "app/error_report.h"
#include "app/main_window.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TForm1;

namespace {

// The window the X server sends the keys to: what Qt believes is active may differ from it.
xcb_window_t KeyboardWindow() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) qFatal("not on an X display: run under desktop_session.py");
  xcb_connection_t* const connection = x11->connection();
  xcb_get_input_focus_reply_t* const reply =
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
  std::free(reply);
  return focus;
}

xcb_window_t XWindow(QWidget* widget) {
  return static_cast<xcb_window_t>(widget->winId());
}

}  // namespace

class TestMessageBox : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void theWindowHasTheKeyboardBackAfterEachBox_data();
  void theWindowHasTheKeyboardBackAfterEachBox();

 private:
  std::unique_ptr<TForm1> form_;
};

void TestMessageBox::init() {
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QTRY_COMPARE(KeyboardWindow(), XWindow(form_.get()));
}

void TestMessageBox::cleanup() {
  form_.reset();
}

void TestMessageBox::theWindowHasTheKeyboardBackAfterEachBox_data() {
  QTest::addColumn<int>("box");
  QTest::addColumn<int>("key");
  QTest::newRow("error report, Enter") << 0 << int(Qt::Key_Return);
  QTest::newRow("error report, Escape") << 0 << int(Qt::Key_Escape);
  QTest::newRow("question at close, Escape") << 1 << int(Qt::Key_Escape);
  QTest::newRow("question at close, N") << 1 << int(Qt::Key_N);
}

void TestMessageBox::theWindowHasTheKeyboardBackAfterEachBox() {
  QFETCH(int, box);
  QFETCH(int, key);
  TForm1& f = *form_;
  f.Edit3->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), f.Edit3);

  bool answered = false;
  QTimer::singleShot(0, [&] {
    QWidget* shown = QApplication::activeModalWidget();
    QVERIFY(shown);
    // The box has the keyboard, as it has on a desktop, and is answered from there.
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QTRY_COMPARE(KeyboardWindow(), XWindow(shown));
    QTest::keyClick(shown, static_cast<Qt::Key>(key));
    answered = true;
  });
  if (box == 0) {
    kedrow::ShowErrorBox(&f, u"Kedrow"_s, u"浮動小数点数のオーバーフロー."_s);
  } else {
    QVERIFY(!kedrow::AskOverwrite(&f));
  }
  QVERIFY(answered);

  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTRY_COMPARE(KeyboardWindow(), XWindow(&f));
  QCOMPARE(QApplication::focusWidget(), f.Edit3);
  // Typing goes on where it was.
  QTest::keyClicks(QApplication::focusWidget(), u"x"_s);
  QCOMPARE(f.Edit3->text(), u"1.0mx"_s);
}

int main(int argc, char* argv[]) {
  kedrow::UseDesignPixels();
  QApplication application(argc, argv);
  kedrow::SetUpApplication();
  QApplication::setQuitOnLastWindowClosed(false);
  TestMessageBox test;
  return QTest::qExec(&test, argc, argv);
}

#include "message_box_test.moc"
