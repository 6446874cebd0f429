// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_error_text.h"

#include "files/whole_file.h"

using namespace Qt::Literals::StringLiterals;

namespace kedrow {

// The first match wins. Comparing with std::errc goes by the portable condition, not the raw
// number, so a system error code matches when its category maps it to that condition.
QString FileErrorText(std::error_code error) {
  if (error == TFileError::NotRegularFile) return u"通常のファイルではありません"_s;
  if (error == TFileError::NotRestored) return u"書き込みに失敗し、元の内容にも戻せませんでした"_s;
  if (error == TFileError::NoRecoveryCopy) return u"復元用のコピーを作成できませんでした"_s;
  if (error == std::errc::no_such_file_or_directory)
    return u"ファイルまたはフォルダーがありません"_s;
  // Two separate conditions, EACCES and EPERM on POSIX, share one sentence.
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
    return u"アクセス権がありません"_s;
  if (error == std::errc::is_a_directory) return u"フォルダーです"_s;
  if (error == std::errc::file_too_large) return u"ファイルが大きすぎます"_s;
  if (error == std::errc::no_space_on_device) return u"ディスクに空きがありません"_s;
  if (error == std::errc::read_only_file_system) return u"読み取り専用のファイルシステムです"_s;
  if (error == std::errc::io_error) return u"入出力エラーが起きました"_s;
  // Whatever matched nothing above keeps its category's own message, decoded from the locale's
  // 8-bit encoding, so its language may differ from the sentences above.
  return QString::fromLocal8Bit(error.message());
}

}  // namespace kedrow
