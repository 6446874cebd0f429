// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/close_dialogs.h"

#include <QPushButton>

#include "app/message_box.h"

using namespace Qt::Literals::StringLiterals;

namespace kedrow {
namespace {

// Modal questions about saving and restoring a document, and a warning for a save that failed.
// Each question hands its wording and its default to one shared helper, which runs the box and
// turns the clicked button into a bool. The default is yes where going on is the expected case,
// and no where it would overwrite changes made in the meantime.
bool AskYesNo(QWidget* owner, const QString& question, bool yes_by_default) {
  TMessageBox box(QMessageBox::Question, u"確認"_s, question, QMessageBox::NoButton, owner);
  QPushButton* yes = box.addButton(u"はい(&Y)"_s, QMessageBox::YesRole);
  QPushButton* no = box.addButton(u"いいえ(&N)"_s, QMessageBox::NoRole);
  box.setDefaultButton(yes_by_default ? yes : no);
  // Esc or closing the box counts as this button, so a question left unanswered gives false.
  box.setEscapeButton(no);
  box.exec();
  // The buttons are compared by pointer, since exec() returns an opaque value for buttons added
  // with their own text.
  return box.clickedButton() == yes;
}

}  // namespace

bool AskOverwrite(QWidget* owner) {
  return AskYesNo(owner, u"開いたファイルに上書き保存します。よろしいですか？"_s, true);
}

bool AskOverwriteChanged(QWidget* owner) {
  return AskYesNo(owner, u"ファイルは他のプログラムによって変更されています。上書きしますか？"_s,
                  false);
}

bool AskCreate(QWidget* owner) {
  return AskYesNo(owner, u"ファイルがないため、新しく作成して保存します。よろしいですか？"_s, true);
}

bool AskOverwriteWithoutCopy(QWidget* owner) {
  return AskYesNo(owner,
                  u"復元用のコピーを作成できないため、保存が途中で中断されるとファイルが壊れる"
                  u"可能性があります。このまま上書き保存しますか？"_s,
                  true);
}

bool AskRestore(QWidget* owner) {
  return AskYesNo(owner,
                  u"前回の上書き保存が途中で中断されたため、ファイルが壊れている可能性があります。"
                  u"復元用のコピーから保存前の内容に戻しますか？"_s,
                  true);
}

bool AskRestoreChanged(QWidget* owner) {
  return AskYesNo(owner,
                  u"前回の上書き保存は途中で中断されましたが、ファイルはその後に変更されています。"
                  u"復元用のコピーから保存前の内容に戻すと、その後の変更は失われます。"
                  u"戻しますか？"_s,
                  false);
}

void ShowSaveFailure(QWidget* owner, const QString& message) {
  TMessageBox box(QMessageBox::Warning, u"Kedrow"_s, message, QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace kedrow
