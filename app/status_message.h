// SPDX-License-Identifier: GPL-3.0-or-later
// Messages in the status bar that are never cut off where the bar ends.
#pragma once

#include <QString>
#include <QStringList>

class QStatusBar;

namespace kedrow {

// The width a message has in the status bar of the window at its designed size (649 pixels, less
// the margins QStatusBar keeps on the left and for the size grip on the right).
inline constexpr int kStatusTextWidth = 649 - 6 - 12;

// Shows the first of `texts` that fits kStatusTextWidth in the bar's font: the most detailed one
// first, the last short enough to fit whatever the values it holds. `details` (the whole story:
// paths, reasons, what the program does about it) is the bar's tooltip until the next message.
//   ShowStatus(bar, {"… （アクセス権がありません）: name.txt", "… （アクセス権がありません）"},
//              "…\n/very/long/folder/name.txt")
void ShowStatus(QStatusBar* bar, const QStringList& texts, const QString& details = {});

}  // namespace kedrow
