// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes of closing: the questions before the document is written, and the message when it
// could not be; and the one question of starting, about a save that was cut off.
#pragma once

#include <QString>

class QWidget;

namespace kedrow {

// The modal question, centred on the screen of `owner`: caption "確認", a question icon,
// "開いたファイルに上書き保存します。よろしいですか？", "はい(&Y)" (the default, Enter) and
// "いいえ(&N)" (Esc, also closing the box). True for "はい(&Y)".
bool AskOverwrite(QWidget* owner);

// As AskOverwrite, when the file on disk is no longer the one that was opened: "いいえ(&N)" is
// the default, so that Enter keeps what another program wrote.
bool AskOverwriteChanged(QWidget* owner);

// As AskOverwrite, for a document named on the command line that does not exist yet.
bool AskCreate(QWidget* owner);

// As AskOverwrite, when the file must be written in place (hard links, a folder that takes no new
// file) and no recovery copy of its old bytes can be kept: "復元用のコピーを作成できないため、…
// このまま上書き保存しますか？". "はい(&Y)" is the default.
bool AskOverwriteWithoutCopy(QWidget* owner);

// At start, as AskOverwrite, when the document's last save in place was cut off and its recovery
// copy holds the old bytes: "前回の上書き保存が途中で中断されたため、…保存前の内容に戻しますか？".
// "はい(&Y)" is the default.
bool AskRestore(QWidget* owner);

// As AskRestore, when the file has been changed since the save was cut off (written again, or
// another file in its place), so that restoring would overwrite later work: "前回の上書き保存は
// 途中で中断されましたが、ファイルはその後に変更されています。…戻しますか？". "いいえ(&N)" is the
// default.
bool AskRestoreChanged(QWidget* owner);

// A modal warning with one OK button, caption "Kedrow", centred on the screen of `owner`.
void ShowSaveFailure(QWidget* owner, const QString& message);

}  // namespace kedrow
