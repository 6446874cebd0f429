// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form_accessibility.h"

#include <Qsci/qsciscintilla.h>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>

#include "app/main_window.h"
#include "app/text_bridge.h"
#include "words/control_words.h"

using namespace Qt::Literals::StringLiterals;
using namespace kedrow::control_words;

namespace kedrow {
namespace {

void Describe(QWidget* control, const QString& name, const QString& description = {}) {
  control->setAccessibleName(name);
  control->setAccessibleDescription(description);
}

// A list and the label it is read by. Where Qt speaks a list's current entry as its name, as it
// does on Linux, a screen reader names the list by its label: the label takes the list's name,
// which says which converter it belongs to.
void DescribeList(QComboBox* list, QLabel* label, const QString& name, const QString& description) {
  Describe(list, name, description);
  label->setBuddy(list);
  label->setAccessibleName(name);
}

}  // namespace

void NameControlsForScreenReaders(TForm1& form) {
  Describe(form.PageControl1, FromUtf8(kPages));
  Describe(form.StatusBar1, FromUtf8(kStatusBar1Name));

  // 入力→変換: two sentences, each with its own decimals and rule.
  Describe(form.Edit1, FromUtf8(kEdit1Name), FromUtf8(kEdit1Description));
  // The target list has no label of its own; the heading of its converter reads for it.
  Describe(form.ComboBox1, FromUtf8(kComboBox1Name), u"換算先の単位。選ぶとすぐに換算します"_s);
  form.Label1->setBuddy(form.ComboBox1);
  Describe(form.Edit2, FromUtf8(kEdit2Name), u"mm→各種単位の結果"_s);
  DescribeList(form.ComboBox2, form.Label3, FromUtf8(kComboBox2Name),
               u"丸めて残す小数点以下の桁数。選ぶとすぐに換算します"_s);
  DescribeList(form.ComboBox3, form.Label4, FromUtf8(kComboBox3Name),
               u"切り捨て・切り上げ・四捨五入。選ぶとすぐに換算します"_s);
  Describe(form.Edit3, FromUtf8(kEdit3Name), FromUtf8(kEdit3Description));
  Describe(form.Button1, FromUtf8(kButton1Name), u"単位付きの長さをミリメートルに換算します"_s);
  Describe(form.Edit4, FromUtf8(kEdit4Name), u"各種単位→mmの結果"_s);
  DescribeList(form.ComboBox4, form.Label9, FromUtf8(kComboBox4Name),
               u"丸めて残す小数点以下の桁数。選ぶとすぐに換算します"_s);
  DescribeList(form.ComboBox5, form.Label10, FromUtf8(kComboBox5Name),
               u"切り捨て・切り上げ・四捨五入。選ぶとすぐに換算します"_s);
  Describe(form.Button2, u"閉じる"_s);

  // エディタ→変換: the direction, the two buttons and the document.
  Describe(form.RadioButton1, FromUtf8(kRadioButton1),
           u"選択した各行のミリメートル値を前頁の単位に換算します"_s);
  Describe(form.RadioButton2, FromUtf8(kRadioButton2),
           u"選択した各行の単位付きの長さをミリメートルに換算します"_s);
  Describe(form.Button3, FromUtf8(kButton3Name), FromUtf8(kButton3Description));
  Describe(form.Button4, u"閉じる"_s);
  Describe(form.RichEdit1, FromUtf8(kRichEdit1Name), FromUtf8(kRichEdit1Description));
}

namespace {

// The control that describes itself with a result, and its own description, for when the focus
// leaves it. One per window; it lives as long as the window.
class TResultSpeaker : public QObject {
  Q_OBJECT

 public:
  explicit TResultSpeaker(QWidget* window) : QObject(window) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
      if (old && old == speaking_) Restore();
    });
  }

  void Speak(QWidget* control, const QString& result) {
    if (control != speaking_) {
      Restore();
      speaking_ = control;
      own_description_ = control->accessibleDescription();
    }
    // The change of description is what reaches the screen reader.
    control->setAccessibleDescription(result);
  }

 private:
  // The control has lost the focus: what it says of itself is no news now.
  void Restore() {
    if (speaking_) speaking_->setAccessibleDescription(own_description_);
    speaking_ = nullptr;
  }

  QPointer<QWidget> speaking_;
  QString own_description_;
};

}  // namespace

void AnnounceResult(QLineEdit* result_box) {
  QWidget* const window = result_box->window();
  QWidget* const focus = window->focusWidget();
  if (!focus || focus == result_box) return;
  auto* speaker = window->findChild<TResultSpeaker*>(QString(), Qt::FindDirectChildrenOnly);
  if (!speaker) speaker = new TResultSpeaker(window);
  speaker->Speak(focus, result_box->accessibleName() + u'：' + result_box->text());
}

}  // namespace kedrow

#include "form_accessibility.moc"
