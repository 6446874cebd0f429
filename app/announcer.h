// SPDX-License-Identifier: GPL-3.0-or-later
// What the window says to a screen reader of its own accord: a result, a note, a line count.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace kedrow {

// An invisible notification inside the status bar, shown again for each announcement. Orca 43
// presents a notification as it is shown (object:state-changed:showing, default script's
// onShowingChanged), wherever the focus is, and speaks one inside a status bar by its name
// alone, without a role word (isStatusBarNotification). Qt 6.4 reports QWidget::show as that
// event and names the AT-SPI object by the accessible name. Qt 6.4 has no announcement event
// (QAccessibleAnnouncementEvent comes with 6.8); Orca drops a name change of a control without
// the focus, and a description change reaches it with an object in place of the text.
//
// What one action announces is said as one text, the result before the notes, once control
// returns to the event loop: Orca keeps only the last of two showings it has not yet handled,
// and a second utterance would cut the first short.
class TAnnouncer : public QWidget {
  Q_OBJECT

 public:
  enum class TKind { Result, Note };

  explicit TAnnouncer(QWidget* status_bar);

  void Announce(const QString& text, TKind kind);
  // What the last announcement said; empty before the first.
  QString LastSaid() const { return accessibleName(); }

 signals:
  void Said(const QString& text);

 private:
  void Flush();

  QStringList results_;
  QStringList notes_;
  bool scheduled_ = false;
};

// The window's announcer, in its status bar; null for a widget outside such a window.
TAnnouncer* AnnouncerOf(QWidget* widget);

}  // namespace kedrow
