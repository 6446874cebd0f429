// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's third page, 計算: an expression of lengths through the same line crossing and every
// notation as kedrow-cli calc, its result in the chosen notation and, in 一覧, in every one.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <string>
#include <string_view>

#include "app/main_window.h"
#include "app/status_message.h"
#include "app/text_bridge.h"
#include "core/float_store.h"
#include "core/length_expression.h"
#include "core/target_units.h"
#include "lines/every_notation.h"
#include "lines/line_crossing.h"

using namespace Qt::Literals::StringLiterals;

namespace kedrow {
namespace {

// A target's label as 一覧 shows it and a copied line carries it: without the list's leading
// blanks, as kedrow-cli targets prints it.
QString ListedLabel(int target) {
  return FromCp932(EveryTargetUnit()[static_cast<std::size_t>(target)].label).trimmed();
}

bool IsBlank(const QString& text) {
  return text.trimmed().isEmpty();
}

}  // namespace

void TForm1::Edit5Change() {
  Calculate(TCalcNote::AfterPause);
}

void TForm1::CalcNow() {
  Calculate(TCalcNote::Now);
  if (!Edit6->text().isEmpty()) emit ResultShown(Edit6);
}

void TForm1::Calculate(TCalcNote when) {
  FCalcPause->stop();
  for (QComboBox* list : {ComboBox6, ComboBox7, ComboBox8}) {
    if (list->currentIndex() == -1) list->setCurrentIndex(0);
  }
  const int target = ComboBox6->currentIndex();
  const int digits = ComboBox7->currentIndex();
  const int rule = ComboBox8->currentIndex();
  const std::string separator = DecimalSeparator(QLocale());

  QString result;
  TReadingNote note;
  ListView1->clear();
  // A box left blank is no expression yet: nothing to show and nothing to say.
  if (!IsBlank(Edit5->text())) {
    const QByteArray entry = Edit5->text().toUtf8();
    // Into CP932 as kedrow-cli calc's lines cross, vulgar fractions and numerals spelled.
    TLineCrossing crossing(TConversion(TDirection::Calc, target, digits, rule, separator));
    bool lossy = false;
    const std::string_view cp932 = crossing.ToCp932(
        std::string_view(entry.constData(), static_cast<std::size_t>(entry.size())), nullptr,
        lossy);
    // One pass for the result and 一覧: the chosen target is one of every target.
    TReadingReport report;
    const TEveryNotation all = ConvertInEveryTarget(crossing.conversion(), cp932, &report);
    const TNotationResult& chosen = all.results[static_cast<std::size_t>(target)];
    if (all.error) {
      note = BoxExpressionNote(Edit5->accessibleName(), *all.error, cp932);
    } else if (chosen.overflow) {
      // As an expression without a value: a box that answers at every key has no error box.
      const QString said = Edit5->accessibleName() + u'：' + FromCp932(FloatOverflow().what());
      note = {{said}, said};
    } else {
      result = FromCp932(chosen.text);
      note = BoxReadingNote(Edit5->accessibleName(), TDirection::Calc, cp932, report);
    }
    // 一覧: every target's line; one the value overflows in stays empty, as in calc --all.
    if (!all.error) {
      QList<QTreeWidgetItem*> rows;
      for (int t = 0; t < kEveryNotationTargets; ++t) {
        rows << new QTreeWidgetItem(
            QStringList{ListedLabel(t), FromCp932(all.results[static_cast<std::size_t>(t)].text)});
      }
      ListView1->addTopLevelItems(rows);
      // Current again only if 一覧 has the keyboard (main_window.cpp: its focus takes it back).
      if (ListView1->hasFocus()) {
        ListView1->setCurrentItem(
            ListView1->topLevelItem(std::min(FCalcRow, kEveryNotationTargets - 1)));
      }
    }
  }
  Edit6->setText(result);

  switch (when) {
    case TCalcNote::Now:
      ShowReadingNote(note);
      break;
    case TCalcNote::AfterPause:
      // A note that goes is taken away at once; a new one waits.
      FCalcNote = note;
      if (note.texts.isEmpty()) ShowReadingNote(note);
      if (!note.texts.isEmpty() || !result.isEmpty()) FCalcPause->start();
      break;
    case TCalcNote::None:
      break;
  }
}

void TForm1::Button5Click() {
  const QTreeWidgetItem* row = ListView1->currentItem() != nullptr
                                   ? ListView1->currentItem()
                                   : ListView1->topLevelItem(FCalcRow);
  if (row == nullptr) {
    ShowStatus(StatusBar1, {u"一覧に結果がありません"_s});
    return;
  }
  const QString line = row->text(0) + u'\t' + row->text(1);
  QApplication::clipboard()->setText(line);
  ShowStatus(StatusBar1,
             {u"コピーしました："_s + row->text(0) + u'　' + row->text(1), u"コピーしました"_s});
}

}  // namespace kedrow
