// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's third page, 計算: an expression of lengths through the same line crossing as
// kedrow-cli calc, its result in the chosen notation and, in 一覧, in every notation.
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
#include "lines/line_crossing.h"

using namespace Qt::Literals::StringLiterals;

namespace kedrow {
namespace {

QString FromBytes(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A target's label as 一覧 shows it and a copied line carries it: without the list's leading
// blanks, as kedrow-cli targets prints it.
QString ListedLabel(int target) {
  return FromCp932(TargetUnits()[static_cast<std::size_t>(target)].label).trimmed();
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

  std::string result;
  TReadingNote note;
  std::string cp932;
  bool valued = false;
  // A box left blank is no expression yet: nothing to show and nothing to say.
  if (!IsBlank(Edit5->text())) {
    const QByteArray entry = Edit5->text().toUtf8();
    // The crossing of kedrow-cli calc, in its two steps, since the note quotes the text in CP932.
    TLineCrossing crossing(TConversion(TDirection::Calc, target, digits, rule, separator));
    bool lossy = false;
    cp932 = crossing.ToCp932(
        std::string_view(entry.constData(), static_cast<std::size_t>(entry.size())), nullptr,
        lossy);
    TReadingReport report;
    try {
      crossing.AppendConverted(cp932, result, &report);
      note = BoxReadingNote(Edit5->accessibleName(), TDirection::Calc, cp932, report);
      valued = true;
    } catch (const TExpressionError& error) {
      result.clear();
      note = BoxExpressionNote(Edit5->accessibleName(), error, cp932);
    } catch (const FloatOverflow& overflow) {
      // As an expression without a value: a box that answers at every key has no error box.
      result.clear();
      const QString said = Edit5->accessibleName() + u'：' + FromCp932(overflow.what());
      note = {{said}, said};
    }
  }
  Edit6->setText(FromBytes(result));

  // 一覧: every target, each through its own crossing of the same CP932 text; a target the value
  // overflows in stays empty, as in kedrow-cli calc --all.
  ListView1->clear();
  if (valued) {
    QList<QTreeWidgetItem*> rows;
    std::string shown;
    for (int t = 0; t < kTargetCount; ++t) {
      shown.clear();
      TLineCrossing one(TConversion(TDirection::Calc, t, digits, rule, separator));
      try {
        one.AppendConverted(cp932, shown, nullptr);
      } catch (const FloatOverflow&) {
        shown.clear();
      }
      rows << new QTreeWidgetItem(QStringList{ListedLabel(t), FromBytes(shown)});
    }
    ListView1->addTopLevelItems(rows);
    // Current again only if 一覧 has the keyboard (main_window.cpp: its focus takes it back).
    if (ListView1->hasFocus()) {
      ListView1->setCurrentItem(ListView1->topLevelItem(std::min(FCalcRow, kTargetCount - 1)));
    }
  }

  switch (when) {
    case TCalcNote::Now:
      ShowReadingNote(note);
      break;
    case TCalcNote::AfterPause:
      // A note that goes is taken away at once; a new one waits.
      FCalcNote = note;
      if (note.texts.isEmpty()) ShowReadingNote(note);
      if (!note.texts.isEmpty() || !result.empty()) FCalcPause->start();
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
