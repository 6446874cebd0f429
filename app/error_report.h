// SPDX-License-Identifier: GPL-3.0-or-later
// The default error report: how a failure that ends a handler reaches the user.
#pragma once

#include "words/failure_text.h"

#include <QString>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace kedrow {

// Shows one failure to the user: caption and message. The window takes one of these so that a
// test can read the report without a modal loop; the program uses ShowErrorBox.
using TErrorPresenter =
    std::function<void(QWidget* owner, const QString& caption, const QString& message)>;

// The application's modal message box: the caption, an error icon, the message, one OK button,
// centred on the screen like every box of the window. Returns when the user has dismissed it.
void ShowErrorBox(QWidget* owner, const QString& caption, const QString& message);

// WithFullStop (words/failure_text.h) makes the message of the report from a failure's.

// Reports a failure that ended a handler: the application's title as caption, the failure's
// message (CP932 bytes, as every failure of the conversions carries) with its full stop.
void ReportFailure(const TErrorPresenter& present, QWidget* owner, const std::exception& failure);

}  // namespace kedrow
