// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form_accessibility.h"

#include <Qsci/qsciscintilla.h>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "app/announcer.h"
#include "app/main_window.h"
#include "app/text_bridge.h"
#include "words/control_words.h"

using namespace Qt::Literals::StringLiterals;
using namespace kedrow::control_words;

namespace kedrow {
namespace {

// A caption's words as a screen reader is to say them. speech-dispatcher 0.11 reads → by its
// symbol's name ("right arrow", symbols.dic), not as the から it stands for in these captions.
QString Spoken(QString words) {
  return words.replace(u'→', u"から"_s);
}

void Describe(QWidget* control, const QString& name, const QString& description = {}) {
  control->setAccessibleName(Spoken(name));
  control->setAccessibleDescription(Spoken(description));
}

// A list and the label beside it, which reads for it (Orca 43 names a control by its labels
// before its own name) and so carries the list's name, which says which converter it belongs to.
void DescribeList(QComboBox* list, QLabel* label, const QString& name, const QString& description) {
  Describe(list, name, description);
  label->setBuddy(list);
  label->setAccessibleName(Spoken(name));
}

}  // namespace

namespace {

// Orca 43 speaks an unnamed ancestor the focus enters unless it is mere layout
// (script_utilities.isLayoutOnly), and Qt 6.4 gives a tab widget's stack of pages the role of a
// layered pane, which is not: "layered pane" was heard on every way into a page. As a client
// area (an AT-SPI filler) it is layout.
QAccessibleInterface* PageStackAccessible(const QString& class_name, QObject* object) {
  if (class_name == "QStackedWidget"_L1 && qobject_cast<QTabWidget*>(object->parent())) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Client);
  }
  return nullptr;
}

}  // namespace

void ReadPageStackAsLayout() {
  QAccessible::installFactory(PageStackAccessible);
}

void NameControlsForScreenReaders(TForm1& form) {
  Describe(form.PageControl1, FromUtf8(kPages));
  for (int i = 0; i < form.PageControl1->count(); ++i) {
    form.PageControl1->tabBar()->setAccessibleTabName(i, Spoken(form.PageControl1->tabText(i)));
  }
  for (QLabel* heading : {form.Label1, form.Label6})
    heading->setAccessibleName(Spoken(heading->text()));
  // Qt names the tab bar's scroll buttons in English.
  for (auto* button : form.PageControl1->tabBar()->findChildren<QToolButton*>()) {
    button->setAccessibleName(button->arrowType() == Qt::LeftArrow ? u"前のタブへスクロール"_s
                                                                   : u"次のタブへスクロール"_s);
  }
  Describe(form.StatusBar1, FromUtf8(kStatusBar1Name));

  // 入力→変換: two sentences, each with its own decimals and rule.
  Describe(form.Edit1, FromUtf8(kEdit1Name), FromUtf8(kEdit1Description));
  // The target list has no label of its own: its name says what it is.
  Describe(form.ComboBox1, FromUtf8(kComboBox1Name), u"換算先の単位。選ぶとすぐに換算します"_s);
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

  // 計算: the expression, its three lists, the result and 一覧, each label reading for its control.
  Describe(form.Edit5, FromUtf8(kCalcEditName), FromUtf8(kCalcEditDescription));
  form.Label12->setBuddy(form.Edit5);
  DescribeList(form.ComboBox6, form.Label13, FromUtf8(kCalcTargetName),
               FromUtf8(kCalcTargetDescription));
  DescribeList(form.ComboBox7, form.Label14, FromUtf8(kCalcDigitsName),
               FromUtf8(kCalcDigitsDescription));
  DescribeList(form.ComboBox8, form.Label15, FromUtf8(kCalcRuleName),
               FromUtf8(kCalcRuleDescription));
  Describe(form.Edit6, FromUtf8(kCalcResultName), FromUtf8(kCalcResultDescription));
  form.Label16->setBuddy(form.Edit6);
  Describe(form.ListView1, FromUtf8(kCalcListName), FromUtf8(kCalcListDescription));
  form.Label17->setBuddy(form.ListView1);
  form.Label17->setAccessibleName(Spoken(FromUtf8(kCalcListName)));
  Describe(form.Button5, FromUtf8(kCalcCopyName), FromUtf8(kCalcCopyDescription));
}

void AnnounceResult(QLineEdit* result_box) {
  if (TAnnouncer* announcer = AnnouncerOf(result_box)) {
    announcer->Announce(result_box->accessibleName() + u'：' + result_box->text(),
                        TAnnouncer::TKind::Result);
  }
}

}  // namespace kedrow
