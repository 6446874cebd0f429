// SPDX-License-Identifier: GPL-3.0-or-later
// Where Qt's Unicode texts meet the CP932 byte strings of the conversions.
//
// Decoding and encoding go through text/cp932_best_fit.h (the Windows table, taken from iconv
// at build time, and the usual best fits), never through Qt's Shift_JIS codec, which rotates
// control bytes.
#pragma once

#include <QLocale>
#include <QString>
#include <string>
#include <string_view>

namespace kedrow {

// UTF-8 bytes as a QString: the shared words (words/control_words.h) and notes.
QString FromUtf8(std::string_view utf8);

// CP932 bytes as a QString; a byte CP932 does not define shows as U+FFFD.
//   FromCp932("\x81\x40""cm") -> u"　cm".
QString FromCp932(std::string_view cp932);

// A QString as CP932 bytes; micro sign, Å and minus sign take their Windows best fits, and a
// character CP932 cannot hold becomes '?'.  ToCp932(u"5µm") -> "5\x83\xCA""m".
std::string ToCp932(const QString& text);

// The decimal separator results are written with: the locale's, in CP932 bytes; "." when the
// locale gives none or one that CP932 cannot hold.
//   DecimalSeparator(QLocale::c()) -> ".";  DecimalSeparator(QLocale(QLocale::German)) -> ",".
std::string DecimalSeparator(const QLocale& locale);

}  // namespace kedrow
