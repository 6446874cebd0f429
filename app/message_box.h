// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes of the window, all placed and sized by one rule.
#pragma once

#include <QMessageBox>

class QHideEvent;
class QShowEvent;

namespace kedrow {

// A modal message box as every box of the program shows it: centred on the screen its owner is on
// (the screen under the box without an owner), with the size it has once shown, and with each
// line of its text kept whole. A text is written line by line with '\n', each line a sentence or
// two short enough for a small screen; Qt would otherwise rewrap the whole text at about half the
// screen's width, wherever that falls. Only a line wider than two thirds of the screen (at most
// 640 pixels) wraps, by the usual rules for Japanese text (no line starts with 。、」). The text is
// plain text, never markup.
//
// Once dismissed, the box hands the keyboard back to its owner, as a window manager would: without
// one, nothing else would, and keys would go on to wherever the pointer happens to be.
//
// Construct it and call exec(), as a QMessageBox; every box of the window must be one of these.
class TMessageBox : public QMessageBox {
  Q_OBJECT

 public:
  TMessageBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons,
              QWidget* owner);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void KeepLinesWhole();
  void CentreOnScreen();
};

// `text` cut in the middle with "…" to at most `width` pixels in the box's font, for a path or a
// name whose length the program does not choose; text that fits comes back unchanged.
QString ElideForBox(const QString& text, int width);

}  // namespace kedrow
