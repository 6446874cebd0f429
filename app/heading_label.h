// SPDX-License-Identifier: GPL-3.0-or-later
// A heading of the first page: large type on an opaque sky-blue strip, the same under every
// theme. The text takes the window's text colour while that stays readable on the blue, and
// black when it does not, as under a dark theme whose text is near-white.
#pragma once

#include <QLabel>

namespace kedrow {

// The headings' background: red 166, green 202, blue 240.
QColor HeadingBackground();

class THeadingLabel : public QLabel {
  Q_OBJECT

 public:
  THeadingLabel(const QString& caption, QWidget* parent);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // Follows the palette the label inherits, on every change of theme.
  void UpdateColours();

  bool updating_ = false;
};

}  // namespace kedrow
