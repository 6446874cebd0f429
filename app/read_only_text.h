// SPDX-License-Identifier: GPL-3.0-or-later
// A short text a screen reader reads from a control that shows it without caret or selection:
// the status bar's message, a list's current entry.
#pragma once

#include <QAccessible>
#include <QString>

namespace kedrow {

class TReadOnlyText : public QAccessibleTextInterface {
 public:
  QString text(int start, int end) const override { return Shown().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Shown().size()); }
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

 protected:
  // The text, whole.
  virtual QString Shown() const = 0;
};

}  // namespace kedrow
