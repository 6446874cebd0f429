// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/error_report.h"

#include <QCoreApplication>

#include "app/message_box.h"
#include "app/text_bridge.h"

namespace kedrow {

void ShowErrorBox(QWidget* owner, const QString& caption, const QString& message) {
  TMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok, owner);
  // exec() runs its own event loop, so the box can live on the stack.
  box.exec();
}

void ReportFailure(const TErrorPresenter& present, QWidget* owner, const std::exception& failure) {
  // The full stop goes on while the message is still CP932 bytes; decoding comes last.
  present(owner, QCoreApplication::applicationName(), FromCp932(WithFullStop(failure.what())));
}

}  // namespace kedrow
