// SPDX-License-Identifier: GPL-3.0-or-later
// Why a file could not be read or written, in the window's language.
#pragma once

#include <QString>
#include <system_error>

namespace kedrow {

// The usual reasons in Japanese; any other in the system's own words.
//   FileErrorText(std::make_error_code(std::errc::permission_denied)) -> "アクセス権がありません"
QString FileErrorText(std::error_code error);

}  // namespace kedrow
