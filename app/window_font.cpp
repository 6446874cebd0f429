// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_font.h"

#include <QString>
#include <QStringList>

namespace kedrow {

void MapDesignFontFamily() {
  QFont::insertSubstitutions(QString::fromUtf16(kDesignFontFamily), {QStringLiteral("IPAGothic")});
}

QFont DesignFont(int pixel_size) {
  QFont font(QString::fromUtf16(kDesignFontFamily));
  font.setPixelSize(pixel_size);
  // Without the family or a stand-in, a monospaced face keeps the columns closest to the design.
  font.setStyleHint(QFont::Monospace);
  return font;
}

}  // namespace kedrow
