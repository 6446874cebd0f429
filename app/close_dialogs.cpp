#include "app/close_dialogs.h"

#include <QPushButton>

#include "app/message_box.h"

using namespace Qt::Literals::StringLiterals;

namespace kedrow {

bool AskOverwrite(QWidget* owner) {
  TMessageBox box(QMessageBox::Question, u"確認"_s,
                  u"開いたファイルに上書き保存します。よろしいですか？"_s, QMessageBox::NoButton,
                  owner);
  QPushButton* yes = box.addButton(u"はい(&Y)"_s, QMessageBox::YesRole);
  QPushButton* no = box.addButton(u"いいえ(&N)"_s, QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

void ShowSaveFailure(QWidget* owner, const QString& message) {
  TMessageBox box(QMessageBox::Warning, u"Kedrow"_s, message, QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace kedrow
