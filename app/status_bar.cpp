// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "app/announcer.h"
#include "app/read_only_text.h"

namespace kedrow {
namespace {

// The bar as a screen reader sees it: a status bar named by its message, with that message as a
// read-only text without caret or selection.
class TStatusBarAccessible : public QAccessibleWidget, public TReadOnlyText {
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

 private:
  QString Message() const { return static_cast<QStatusBar*>(widget())->currentMessage(); }
  QString Shown() const override { return Message(); }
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
