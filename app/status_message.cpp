// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status_message.h"

#include <QFontMetrics>
#include <QStatusBar>

namespace kedrow {

void ShowStatus(QStatusBar* bar, const QStringList& texts, const QString& details) {
  if (texts.isEmpty()) return;
  const QFontMetrics metrics(bar->font());
  QString shown = texts.back();
  for (const QString& text : texts) {
    if (metrics.horizontalAdvance(text) <= kStatusTextWidth) {
      shown = text;
      break;
    }
  }
  bar->showMessage(shown);
  bar->setToolTip(details);
  // Any later message, however it is shown, takes the details with it.
  if (!details.isEmpty()) {
    QObject::connect(
        bar, &QStatusBar::messageChanged, bar, [bar] { bar->setToolTip({}); },
        Qt::SingleShotConnection);
  }
}

}  // namespace kedrow
