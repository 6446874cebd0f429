// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/drop_down_list.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "app/read_only_text.h"

namespace kedrow {
namespace {

// The list as a screen reader sees it. Qt 6.4's own interface names a list by its current entry
// on Linux (QAccessibleComboBox::text), so the name given in code never reached the user, and
// offers the entry through no interface Orca 43 reads for a list's value: Orca takes the
// selection interface, which Qt 6.4 does not give a list, and then the list's text
// (script_utilities.getComboBoxValue, displayedText), which it has none of, and says nothing.
// Here the name is the accessible name, and the current entry is the value and a read-only
// text; the open list is the one child, as in Qt's own.
class TDropDownListAccessible : public QAccessibleWidget, public TReadOnlyText {
 public:
  explicit TDropDownListAccessible(TDropDownList* list)
      : QAccessibleWidget(list, QAccessible::ComboBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text what) const override {
    if (what == QAccessible::Value) return Entry();
    if (what == QAccessible::Name && List()->accessibleName().isEmpty()) return Entry();
    return QAccessibleWidget::text(what);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = List()->view()->isVisible();
    s.collapsed = !s.expanded;
    return s;
  }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == List()->view() ? 0 : -1;
  }

  // Opening and closing the list (QAccessibleWidget is the action interface).
  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& name) override {
    if (name != showMenuAction() && name != pressAction()) return;
    if (List()->view()->isVisible()) {
      List()->hidePopup();
    } else {
      List()->showPopup();
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  TDropDownList* List() const { return static_cast<TDropDownList*>(widget()); }
  QString Entry() const { return List()->currentText(); }
  QString Shown() const override { return Entry(); }
};

QAccessibleInterface* DropDownListAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(TDropDownList::staticMetaObject.className())) {
    return new TDropDownListAccessible(static_cast<TDropDownList*>(object));
  }
  return nullptr;
}

}  // namespace

TDropDownList::TDropDownList(QWidget* parent) : QComboBox(parent) {
  // Before anything asks for the list's interface, which Qt then keeps for the list's life.
  QAccessible::installFactory(DropDownListAccessible);
  // After the open list's own filter, so before it in each event's way.
  view()->installEventFilter(this);
  // Not Qt::WheelFocus, the default: a wheel passing over the box must not take the focus.
  setFocusPolicy(Qt::StrongFocus);
}

void TDropDownList::showPopup() {
  QAbstractItemView* const list = view();
  int widest = 0;
  for (int row = 0; row < count(); ++row) {
    widest = std::max(widest, list->sizeHintForIndex(model()->index(row, modelColumn())).width());
  }
  const int needed =
      widest + 2 * list->frameWidth() +
      (count() > maxVisibleItems() ? list->verticalScrollBar()->sizeHint().width() : 0);
  const QRect area = screen()->availableGeometry();
  list->setMinimumWidth(std::min(needed, area.width()));
  QComboBox::showPopup();

  // Qt keeps the list on the screen by the box's width; a wider list may need moving left.
  QWidget* const popup = list->window();
  if (popup->frameGeometry().right() > area.right()) {
    popup->move(std::max(area.left(), area.right() + 1 - popup->frameGeometry().width()),
                popup->y());
  }
}

void TDropDownList::keyPressEvent(QKeyEvent* event) {
  const bool page_switch = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
                           (event->modifiers() & Qt::ControlModifier);
  if (page_switch) {
    event->ignore();  // on to the page container
    return;
  }
  QComboBox::keyPressEvent(event);
}

bool TDropDownList::eventFilter(QObject* watched, QEvent* event) {
  // Qt 6.4's open list takes its entry on the ShortcutOverride of Return or Enter
  // (QComboBoxPrivateContainer::eventFilter). With accessibility on, Qt's AT-SPI bridge holds
  // each key press until the screen reader's registry has seen it, and then posts it again
  // (QSpiApplicationAdaptor): a pick whose handler shows a message box is picked a second time,
  // once the box is gone, by the same key arriving at the list, hidden by then. A key for a
  // list that is not open has nothing to pick.
  if (watched == view() &&
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !view()->isVisible()) return true;
  }
  return QComboBox::eventFilter(watched, event);
}

void TDropDownList::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();  // on to the page
    return;
  }
  QComboBox::wheelEvent(event);
}

}  // namespace kedrow
