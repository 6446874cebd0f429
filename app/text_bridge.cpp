// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text_bridge.h"

#include <QByteArray>

#include "text/cp932_best_fit.h"

namespace kedrow {

QString FromUtf8(std::string_view utf8) {
  // The length is passed along because a string_view need not end in a zero byte.
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString FromCp932(std::string_view cp932) {
  const std::string utf8 = Cp932ToUtf8(cp932);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp932(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return Utf8ToCp932(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

std::string DecimalSeparator(const QLocale& locale) {
  // A separator can take several bytes in UTF-8, as U+066B takes two (D9 AB), so the whole text is
  // handed on, not a single char.
  const QByteArray utf8 = locale.decimalPoint().toUtf8();
  return DecimalSeparatorCp932(
      std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace kedrow
