// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1::Button3Click: every line of the editor's selection converted in place by the
// converter of the first page that the radio buttons choose.
#include <Qsci/qsciscintilla.h>
#include <QByteArray>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <string>
#include <string_view>

#include "app/main_window.h"
#include "app/text_bridge.h"
#include "core/conversion.h"
#include "core/float_store.h"
#include "editor/selection_convert.h"
#include "text/cp932_best_fit.h"

namespace kedrow {
namespace {

using namespace Qt::Literals::StringLiterals;
using Sci = QsciScintillaBase;

// The editor's lines end in the line break it writes; those lines are the pieces, and the
// converted lines end in it too.
std::string_view LineBreak(const QsciScintilla& editor) {
  switch (editor.eolMode()) {
    case QsciScintilla::EolUnix:
      return "\n";
    case QsciScintilla::EolMac:
      return "\r";
    case QsciScintilla::EolWindows:
      break;
  }
  return "\r\n";
}

std::string Utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

void TForm1::Button3Click() {
  // 1. The selection as the editor holds it, UTF-8 bytes: a piece that stays as it was goes
  //    back byte for byte, even with characters CP932 cannot hold. A rectangular selection
  //    counts as the stream between its corners, since the conversion works on whole lines.
  const long start = RichEdit1->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = RichEdit1->SendScintilla(Sci::SCI_GETSELECTIONEND);
  if (start >= end) return;
  std::string selection(static_cast<std::size_t>(end - start) + 1, '\0');  // + the NUL it adds
  RichEdit1->SendScintilla(Sci::SCI_GETTEXTRANGE, start, end, selection.data());
  selection.pop_back();

  // 2. Only RadioButton2 is read.
  const bool to_mm = RadioButton2->isChecked();
  QLineEdit* const input = to_mm ? Edit3 : Edit1;
  QLineEdit* const output = to_mm ? Edit4 : Edit2;
  void (TForm1::*const handler)() = to_mm ? &TForm1::Button1Click : &TForm1::ComboBox1Click;

  // A piece driven through the converter's own boxes, as a user's click would.
  const auto through_boxes = [&](std::string_view piece) {
    input->setText(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
    (this->*handler)();
    return Utf8(output->text());
  };

  // The pieces go straight to the conversion the handler calls, with the choices the handler
  // reads (a list with nothing selected counts as its first entry there too): a million lines
  // through the boxes would take many seconds for the same texts. The boxes are driven for the
  // last line converted, and for a failing one, so they show what the handler leaves.
  const TConversion conversion = ChosenConversion(to_mm ? TDirection::ToMm : TDirection::FromMm);
  const auto directly = [&](std::string_view piece) {
    return Cp932ToUtf8(Convert(conversion, Utf8ToCp932(piece)));
  };

  // 3.-9. Cut, count, convert and reassemble.
  std::string_view previous;  // the last non-empty piece converted so far
  const auto convert = [&](std::string_view piece) -> std::string {
    try {
      std::string converted = directly(piece);
      previous = piece;
      return converted;
    } catch (const FloatOverflow&) {
      // The run ends here. The boxes are left as the handler leaves them on this piece after
      // converting the ones before: the input holds it, the result is as the failure left it.
      if (!previous.empty()) through_boxes(previous);
      through_boxes(piece);
      throw;
    }
  };
  const TSelectionConversion result = ConvertSelection(selection, convert, LineBreak(*RichEdit1));
  // The first page shows the last line converted, and the lists as its handler leaves them.
  if (!previous.empty()) through_boxes(previous);

  // 10. One step of the editor's undo, so a conversion in the wrong direction or to the wrong
  //     unit can be taken back. The target takes the length, so NUL bytes survive.
  RichEdit1->beginUndoAction();
  RichEdit1->SendScintilla(Sci::SCI_SETTARGETSTART, start);
  RichEdit1->SendScintilla(Sci::SCI_SETTARGETEND, end);
  RichEdit1->SendScintilla(Sci::SCI_REPLACETARGET, result.text.size(), result.text.c_str());
  RichEdit1->endUndoAction();
  // As a typed replacement leaves it: the caret after the new text, nothing selected.
  RichEdit1->SendScintilla(Sci::SCI_GOTOPOS,
                           static_cast<unsigned long>(start) + result.text.size());

  // 11.
  StatusBar1->showMessage(u"行数："_s + QString::number(result.line_count));
}

}  // namespace kedrow
