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

#include "app/editor_text.h"
#include "app/limited_editor.h"
#include "app/main_window.h"
#include "app/text_bridge.h"
#include "core/conversion.h"
#include "core/float_store.h"
#include "lines/line_breaks.h"
#include "lines/selection_convert.h"

namespace kedrow {
namespace {

using namespace Qt::Literals::StringLiterals;
using Sci = QsciScintillaBase;

}  // namespace

void TForm1::Button3Click() {
  // The selection as the editor holds it, UTF-8 bytes: a piece that stays as it was goes back
  // byte for byte, even with characters CP932 cannot hold. A rectangular selection counts as
  // the stream between its corners, since the conversion works on whole lines.
  const long start = RichEdit1->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = RichEdit1->SendScintilla(Sci::SCI_GETSELECTIONEND);
  if (start >= end) return;
  // Read in place, no copy: nothing changes the editor's text before the replacement.
  const std::string_view selection(
      reinterpret_cast<const char*>(RichEdit1->SendScintilla(
          Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start)),
      static_cast<std::size_t>(end - start));

  // Only RadioButton2 is read.
  const bool to_mm = RadioButton2->isChecked();
  const TDirection direction = to_mm ? TDirection::ToMm : TDirection::FromMm;
  QLineEdit* const input = to_mm ? Edit3 : Edit1;

  // The pieces go straight to the conversion the handler calls, with the choices the handler
  // reads (a list with nothing selected counts as its first entry there too): a million lines
  // through the boxes would take many seconds for the same texts. Each result is appended to
  // the ones before it, with no string of its own, and a large selection is converted on every
  // core. Cut, count, convert and reassemble, once: the boxes and the notes are set from what
  // that one pass gives.
  const TSelectionConversion result = ConvertSelectionInParallel(
      selection, ChosenConversion(direction), LineBreakBytes(EditorLineBreak(*RichEdit1)),
      static_cast<int>(std::thread::hardware_concurrency()));

  // The first page as its handler leaves it on `piece`, with `converted` its result (nullptr
  // for a piece that overflowed) and `report` its reading.
  const auto show = [&](std::string_view piece, const QString* converted,
                        const TReadingReport& report) {
    input->setText(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
    // The piece's own note is not the run's: only the summary below is shown and spoken.
    const QScopedValueRollback hold(FHoldNotes, true);
    if (!PrepareConverter(direction)) return;
    if (converted == nullptr) {
      ShowReadingNote({});
      return;
    }
    ShowConverted(direction, *converted, ToCp932(input->text()), report);
  };
  const auto last_result = [&result] {
    const std::string_view bytes = result.LastResult();
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  };
  if (result.overflow) {
    // The run ended at the first piece that failed: the boxes as the handler leaves them on it
    // after converting the piece before (the input holds the failing piece, the result is as
    // the failure left it), and the editor as it was.
    if (!result.last.empty()) {
      const QString previous = last_result();
      show(result.last, &previous, result.last_report);
    }
    show(result.overflowing, nullptr, {});
    throw FloatOverflow();
  }
  // The first page shows the last line converted, and the lists as its handler leaves them.
  if (!result.last.empty()) {
    const QString last = last_result();
    show(result.last, &last, result.last_report);
  }
  // The note on the lines read only in part, made while the selection is still there to view.
  const TReadingNote note =
      result.misread == 0 ? TReadingNote{}
                          : SelectionReadingNote(
                                result.line_count, result.misread, result.first_misread_line,
                                direction, result.first_misread_cp932, result.first_misread_report);

  // One step of the editor's undo, so a conversion in the wrong direction or to the wrong unit
  // can be taken back.
  RichEdit1->beginUndoAction();
  // RichEdit1 is made as a TLimitedEditor (main_window.cpp), which keeps its count.
  // The selection is its pieces and line breaks, so it is ASCII when they all are. A line kept
  // as it was keeps the CP932 pairs it was loaded with.
  static_cast<TLimitedEditor*>(RichEdit1)->ReplaceBytes(
      start, end, result.text, result.ascii, LineBreakBytes(EditorLineBreak(*RichEdit1)));
  RichEdit1->endUndoAction();
  // As a typed replacement leaves it: the caret after the new text, nothing selected.
  RichEdit1->SendScintilla(Sci::SCI_GOTOPOS,
                           static_cast<unsigned long>(start) + result.text.size());

  // The line count, and the lines read only in part: how many, and the first of them.
  if (note.texts.isEmpty()) {
    StatusBar1->showMessage(u"行数："_s + QString::number(result.line_count));
    FReadingNote.clear();
    return;
  }
  FReadingNote.clear();  // said again after every run, since the line count may differ
  ShowReadingNote(note);
}

}  // namespace kedrow
