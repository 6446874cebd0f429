// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/error_report.h"

#include <QCoreApplication>

#include "app/message_box.h"
#include "app/text_bridge.h"
#include "core/reader_chars.h"

namespace kedrow {

void ShowErrorBox(QWidget* owner, const QString& caption, const QString& message) {
  TMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok, owner);
  box.exec();
}

std::string WithFullStop(std::string_view message) {
  // Walk by characters: only the last character decides, and a trail byte may look like ASCII.
  bool last_is_single_low = false;
  for (size_t i = 0; i < message.size(); ++i) {
    if (ReaderCharLength(message, i) == 2) {
      ++i;
      last_is_single_low = false;
    } else {
      // The cast matters where char is signed: a half-width katakana byte such as 0xB1 would
      // compare as negative, count as low and lose its full stop. A digit such as '5' (0x35) is
      // above 0x2E and gets one.
      last_is_single_low = static_cast<unsigned char>(message[i]) <= 0x2E;
    }
  }
  std::string text(message);
  // The flag is still false for an empty message, which would turn into a lone "." without the
  // first test.
  if (!message.empty() && !last_is_single_low) text += '.';
  return text;
}

// The full stop is added while the message is still CP932 bytes, since WithFullStop walks lead and
// trail bytes; only then is it converted for display.
void ReportFailure(const TErrorPresenter& present, QWidget* owner, const std::exception& failure) {
  present(owner, QCoreApplication::applicationName(), FromCp932(WithFullStop(failure.what())));
}

}  // namespace kedrow
