// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStatusBar>
#include <QTimer>

namespace kedrow {
namespace {

// Texts to be spoken gather in two lists and go out together as the accessible name of a widget
// that is then shown. The first Announce queues a Flush on a zero timer, and later calls before it
// runs only add to the lists. The factory gives the widget its notification role, and AnnouncerOf
// reaches it through the window's status bar.
QAccessibleInterface* AnnouncerAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(TAnnouncer::staticMetaObject.className())) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
  }
  return nullptr;
}

}  // namespace

TAnnouncer::TAnnouncer(QWidget* status_bar) : QWidget(status_bar) {
  QAccessible::installFactory(AnnouncerAccessible);
  setObjectName(QStringLiteral("announcer"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Nothing to see: it is there only to be shown.
  setGeometry(0, 0, 0, 0);
  hide();
}

void TAnnouncer::Announce(const QString& text, TKind kind) {
  if (text.isEmpty()) return;
  QStringList& list = kind == TKind::Result ? results_ : notes_;
  if (!list.contains(text)) list << text;
  // One pending Flush serves the calls made before it: notes "A" and "B", then result "R", come
  // out as R, A, B.
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, &TAnnouncer::Flush);
}

void TAnnouncer::Flush() {
  scheduled_ = false;
  const QString text = (results_ + notes_).join(QStringLiteral("　"));
  results_.clear();
  notes_.clear();
  if (text.isEmpty()) return;
  setAccessibleName(text);
  // Hidden and shown again, so that the same text said twice is presented twice.
  hide();
  show();
  emit Said(text);
}

TAnnouncer* AnnouncerOf(QWidget* widget) {
  if (!widget) return nullptr;
  auto* bar = widget->window()->findChild<QStatusBar*>();
  // The bar is found at any depth, the announcer only as the bar's direct child.
  return bar ? bar->findChild<TAnnouncer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace kedrow
