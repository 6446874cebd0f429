// The boxes of closing: the question before the document is overwritten, and the message when
// it could not be.
#pragma once

#include <QString>

class QWidget;

namespace kedrow {

// The modal question, centred on the screen of `owner`: caption "確認", a question icon,
// "開いたファイルに上書き保存します。よろしいですか？", "はい(&Y)" (the default, Enter) and
// "いいえ(&N)" (Esc, also closing the box). True for "はい(&Y)".
bool AskOverwrite(QWidget* owner);

// A modal warning with one OK button, caption "Kedrow", centred on the screen of `owner`.
void ShowSaveFailure(QWidget* owner, const QString& message);

}  // namespace kedrow
