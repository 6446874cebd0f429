#include "app/close_dialogs.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace kedrow {
namespace {

// Qt centres a box on its owner unless it has been placed already.
void CentreOnScreen(QMessageBox& box, QWidget* owner) {
  QScreen* screen = owner ? owner->screen() : box.screen();
  if (!screen) return;
  box.adjustSize();
  const QRect frame = box.frameGeometry();
  box.move(screen->geometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
}

bool AskYesNo(QWidget* owner, const QString& question, bool yesByDefault) {
  QMessageBox box(QMessageBox::Question, u"確認"_s, question, QMessageBox::NoButton, owner);
  QPushButton* yes = box.addButton(u"はい(&Y)"_s, QMessageBox::YesRole);
  QPushButton* no = box.addButton(u"いいえ(&N)"_s, QMessageBox::NoRole);
  box.setDefaultButton(yesByDefault ? yes : no);
  box.setEscapeButton(no);
  CentreOnScreen(box, owner);
  box.exec();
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

void ShowSaveFailure(QWidget* owner, const QString& message) {
  QMessageBox box(QMessageBox::Warning, u"Kedrow"_s, message, QMessageBox::Ok, owner);
  CentreOnScreen(box, owner);
  box.exec();
}

}  // namespace kedrow
