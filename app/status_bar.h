// SPDX-License-Identifier: GPL-3.0-or-later
// The window's status bar, read by screen readers like any text on the screen.
#pragma once

#include <QStatusBar>
#include <QString>

namespace kedrow {

class TAnnouncer;

// A QStatusBar whose message reaches assistive technology. Qt paints a status bar's message and
// gives screen readers only the bar's fixed name, so 行数：3 or a note about the document was
// never heard. Here the message is the bar's accessible name (its fixed name, 状態, while it shows
// none) and its text, with the details of ShowStatus as its description; every change of message
// is reported as a change of name and of text, and announced (announcer.h), since a screen reader
// does not follow a bar without the focus.
class TStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  explicit TStatusBar(QWidget* parent);

 private:
  void ReportChange(const QString& message);

  QString spoken_;  // the message screen readers last heard of
  TAnnouncer* announcer_;
};

}  // namespace kedrow
