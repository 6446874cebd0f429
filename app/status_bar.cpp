// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status_bar.h"

#include "app/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace kedrow {
namespace {

// The bar as a screen reader sees it: a status bar named by its message, with that message as a
// read-only text without caret or selection.
class TStatusBarAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TStatusBarAccessible(QStatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text what) const override {
    if (what == QAccessible::Name && !Message().isEmpty()) return Message();
    return QAccessibleWidget::text(what);
  }

  QString text(int start, int end) const override { return Message().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Message().size()); }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  QString Message() const { return static_cast<QStatusBar*>(widget())->currentMessage(); }
};

QAccessibleInterface* StatusBarAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(TStatusBar::staticMetaObject.className())) {
    return new TStatusBarAccessible(static_cast<QStatusBar*>(object));
  }
  return nullptr;
}

}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
  // Before anything asks for the bar's interface, which Qt then keeps for the bar's life.
  QAccessible::installFactory(StatusBarAccessible);
  announcer_ = new TAnnouncer(this);
  connect(this, &QStatusBar::messageChanged, this, &TStatusBar::ReportChange);
}

void TStatusBar::ReportChange(const QString& message) {
  // QStatusBar reports the change of name itself; the text changes with it.
  if (message == spoken_) return;
  QAccessibleTextUpdateEvent event(this, 0, spoken_, message);
  spoken_ = message;
  QAccessible::updateAccessibility(&event);
  // Orca 43 ignores both changes of a bar without the focus ("object other than the
  // locusOfFocus"): the message is announced.
  announcer_->Announce(message, TAnnouncer::TKind::Note);
}

}  // namespace kedrow
