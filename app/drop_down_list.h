// SPDX-License-Identifier: GPL-3.0-or-later
// The drop-down lists of the first page: a fixed box whose open list shows every item whole, and
// that the mouse wheel only turns once the user has chosen to work with it.
#pragma once

#include <QComboBox>

class QKeyEvent;
class QWheelEvent;

namespace kedrow {

// A QComboBox with two habits of current desktops:
// - The closed box keeps the width it is given; the open list is as wide as its widest item
//   needs (with its scroll bar), up to the width of the screen, and stays on the screen.
// - The wheel picks only while the list has the keyboard focus (clicked or reached with Tab). A
//   wheel turned over a box without focus goes on to the page and changes nothing, so that
//   scrolling past a list never changes a conversion or the setting stored at close. The wheel
//   alone does not give it the focus.
// - Ctrl+Tab and Ctrl+Shift+Tab switch pages from the box too, as from every other control; a
//   QComboBox would take them as a keyboard search for a tab character.
// - An entry picked from the open list with Return is picked once, also with a screen reader
//   running.
// - A screen reader names the list by its accessible name and reads its current entry as its
//   value.
class TDropDownList : public QComboBox {
  Q_OBJECT

 public:
  explicit TDropDownList(QWidget* parent);

  void showPopup() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
};

}  // namespace kedrow
