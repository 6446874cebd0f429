// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/heading_label.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

#include "app/text_contrast.h"

namespace kedrow {

QColor HeadingBackground() {
  return {166, 202, 240};
}

// The fill must be on, or the label would not paint its Window colour and the strip would not
// show.
THeadingLabel::THeadingLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setAutoFillBackground(true);
  UpdateColours();
}

void THeadingLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // setPalette in UpdateColours sends a PaletteChange back here before it returns; without
  // updating_ the two would call each other again.
  if (event->type() == QEvent::PaletteChange && !updating_) UpdateColours();
}

// Starts from the parent's text colour, not the label's own: that one already holds an earlier
// choice, so a black picked under a dark theme would be judged again in place of the theme's
// colour.
void THeadingLabel::UpdateColours() {
  // The text colour the label would have of its own, before this label's choice.
  const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette();
  QPalette own = palette();
  own.setColor(QPalette::Window, HeadingBackground());
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    own.setColor(
        group, QPalette::WindowText,
        ReadableTextColour(inherited.color(group, QPalette::WindowText), HeadingBackground()));
  }
  updating_ = true;
  setPalette(own);
  updating_ = false;
}

}  // namespace kedrow
