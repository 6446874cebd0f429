// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1::Button3Click: every line of the editor's selection converted in place by the
// converter of the first page that the radio buttons choose.
#include <Qsci/qsciscintilla.h>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <string>
#include <string_view>
#include <thread>

#include "app/limited_editor.h"
#include "app/main_window.h"
#include "core/conversion.h"
#include "core/float_store.h"
#include "lines/line_crossing.h"
#include "lines/selection_convert.h"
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

// The note for a selection with lines read only in part: the first such line is found and
// read again, once.
TReadingNote SelectionMisreadNote(std::string_view selection, std::string_view line_break,
                                  const TConversion& conversion,
                                  const TSelectionConversion& result) {
  std::size_t first_line = 1;
  const auto before = static_cast<std::size_t>(result.first_misread.data() - selection.data());
  for (std::size_t at = line_break.empty() ? before : selection.find(line_break); at < before;
       at = selection.find(line_break, at + line_break.size())) {
    ++first_line;
  }
  const std::string cp932 = Utf8ToCp932(result.first_misread);
  TReadingReport report;
  Convert(conversion, cp932, &report);
  return SelectionReadingNote(result.line_count, result.misread, first_line, conversion.direction(),
                              cp932, report);
}

}  // namespace

void TForm1::Button3Click() {
  // 1. The selection as the editor holds it, UTF-8 bytes: a piece that stays as it was goes
  //    back byte for byte, even with characters CP932 cannot hold. A rectangular selection
  //    counts as the stream between its corners, since the conversion works on whole lines.
  const long start = RichEdit1->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = RichEdit1->SendScintilla(Sci::SCI_GETSELECTIONEND);
  if (start >= end) return;
  // Read in place, no copy: nothing changes the editor's text before the replacement.
  const std::string_view selection(
      reinterpret_cast<const char*>(RichEdit1->SendScintilla(
          Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start)),
      static_cast<std::size_t>(end - start));

  // 2. Only RadioButton2 is read.
  const bool to_mm = RadioButton2->isChecked();
  QLineEdit* const input = to_mm ? Edit3 : Edit1;
  void (TForm1::*const handler)() = to_mm ? &TForm1::Button1Click : &TForm1::ComboBox1Click;

  // A piece driven through the converter's own boxes, as a user's click would.
  const auto through_boxes = [&](std::string_view piece) {
    input->setText(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
    const QScopedValueRollback hold(FHoldNotes, true);
    (this->*handler)();
  };

  // The pieces go straight to the conversion the handler calls, with the choices the handler
  // reads (a list with nothing selected counts as its first entry there too): a million lines
  // through the boxes would take many seconds for the same texts. The boxes are driven for the
  // last line converted, and for a failing one, so they show what the handler leaves. Each
  // result is appended to the ones before it, with no string of its own, and a large selection
  // is converted on every core.
  const TConversion conversion = ChosenConversion(to_mm ? TDirection::ToMm : TDirection::FromMm);
  const std::string_view line_break = LineBreak(*RichEdit1);

  // 3.-9. Cut, count, convert and reassemble.
  TSelectionConversion result{};
  bool ascii = false;
  try {
    result =
        ConvertSelectionInParallel(selection, conversion, line_break,
                                   static_cast<int>(std::thread::hardware_concurrency()), ascii);
  } catch (const FloatOverflow&) {
    // The run ends at the first piece that fails. Converted again one piece after another, up
    // to that piece, the boxes are left as the handler leaves them on it after converting the
    // ones before: the input holds it, the result is as the failure left it.
    TLineCrossing directly(conversion);
    std::string_view previous;  // the last non-empty piece converted so far
    const auto convert = [&](std::string_view piece, std::string& out) {
      try {
        directly.Append(piece, out);
        previous = piece;
      } catch (const FloatOverflow&) {
        if (!previous.empty()) through_boxes(previous);
        through_boxes(piece);
        throw;
      }
    };
    ConvertSelection(selection, convert, line_break);
    throw;  // not reached: the same piece fails again
  }
  // The first page shows the last line converted, and the lists as its handler leaves them.
  if (!result.last.empty()) through_boxes(result.last);
  // The note on the lines read only in part, made while the selection is still there to view.
  const TReadingNote note = result.misread == 0
                                ? TReadingNote{}
                                : SelectionMisreadNote(selection, line_break, conversion, result);

  // 10. One step of the editor's undo, so a conversion in the wrong direction or to the wrong
  //     unit can be taken back.
  RichEdit1->beginUndoAction();
  // RichEdit1 is made as a TLimitedEditor (main_window.cpp), which keeps its count.
  // The selection is its pieces and line breaks, so it is ASCII when they all are.
  static_cast<TLimitedEditor*>(RichEdit1)->ReplaceBytes(start, end, result.text, ascii);
  RichEdit1->endUndoAction();
  // As a typed replacement leaves it: the caret after the new text, nothing selected.
  RichEdit1->SendScintilla(Sci::SCI_GOTOPOS,
                           static_cast<unsigned long>(start) + result.text.size());

  // 11. The line count, and the lines read only in part: how many, and the first of them.
  if (note.texts.isEmpty()) {
    StatusBar1->showMessage(u"行数："_s + QString::number(result.line_count));
    FReadingNote.clear();
    return;
  }
  FReadingNote.clear();  // said again after every run, since the line count may differ
  ShowReadingNote(note);
}

}  // namespace kedrow
