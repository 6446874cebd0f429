// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHideEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

namespace kedrow {

TMessageBox::TMessageBox(Icon icon, const QString& caption, const QString& text,
                         StandardButtons buttons, QWidget* owner)
    : QMessageBox(icon, caption, text, buttons, owner) {
  // The texts hold file names, which may look like markup: they are shown as they are.
  setTextFormat(Qt::PlainText);
}

void TMessageBox::showEvent(QShowEvent* event) {
  KeepLinesWhole();
  // QMessageBox gives itself its final size here, after any placement done before showing.
  QMessageBox::showEvent(event);
  CentreOnScreen();
}

void TMessageBox::hideEvent(QHideEvent* event) {
  QMessageBox::hideEvent(event);
  // A hide the window system reports (the desktop minimised) is not a dismissal.
  if (event->spontaneous()) return;
  QWidget* const owner = parentWidget();
  if (owner && owner->isVisible()) owner->window()->activateWindow();
}

void TMessageBox::KeepLinesWhole() {
  QScreen* const on = screen();
  if (!on) return;
  // The widest line in the font of the box's own label, up to two thirds of the screen: QMessageBox
  // keeps the label at least this wide when it decides to wrap.
  for (QLabel* label : findChildren<QLabel*>()) {
    if (label->text() != text()) continue;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : text().split(u'\n')) {
      widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const int limit = std::min(on->availableGeometry().width() * 2 / 3, 640);
    label->setMinimumWidth(std::min(widest, limit));
    return;
  }
}

void TMessageBox::CentreOnScreen() {
  QWidget* const owner = parentWidget();
  QScreen* const on = owner ? owner->screen() : screen();
  if (!on) return;
  const QRect screen = on->geometry();
  const QRect frame = frameGeometry();
  // A box larger than the screen keeps its title bar on it.
  move(std::max(screen.left(), screen.center().x() - frame.width() / 2),
       std::max(screen.top(), screen.center().y() - frame.height() / 2));
}

QString ElideForBox(const QString& text, int width) {
  return QFontMetrics(QApplication::font("QMessageBox")).elidedText(text, Qt::ElideMiddle, width);
}

}  // namespace kedrow
