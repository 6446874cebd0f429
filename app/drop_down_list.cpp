// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/drop_down_list.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace kedrow {

TDropDownList::TDropDownList(QWidget* parent) : QComboBox(parent) {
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

void TDropDownList::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();  // on to the page
    return;
  }
  QComboBox::wheelEvent(event);
}

}  // namespace kedrow
