// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editor_theme.h"

#include <Qsci/qsciscintilla.h>
#include <QEvent>
#include <QObject>
#include <QPalette>

namespace kedrow {
namespace {

// The Active group is named explicitly, so the colours are the same whether or not the editor's
// window is the active one when this runs.
void ApplyColours(QsciScintilla& editor) {
  const QPalette palette = editor.palette();
  editor.setColor(palette.color(QPalette::Active, QPalette::Text));
  editor.setPaper(palette.color(QPalette::Active, QPalette::Base));
  editor.setSelectionForegroundColor(palette.color(QPalette::Active, QPalette::HighlightedText));
  editor.setSelectionBackgroundColor(palette.color(QPalette::Active, QPalette::Highlight));
  editor.setCaretForegroundColor(palette.color(QPalette::Active, QPalette::Text));
}

// A child of the editor it watches: Qt deletes it along with the editor, so nobody else has to
// keep or free it.
class TThemeFollower : public QObject {
 public:
  explicit TThemeFollower(QsciScintilla& editor) : QObject(&editor), FEditor(editor) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &FEditor && event->type() == QEvent::PaletteChange) ApplyColours(FEditor);
    // Returning false lets the event go on to the editor, whose own handling of a palette change
    // would otherwise be cut off.
    return false;
  }

 private:
  QsciScintilla& FEditor;
};

}  // namespace

void FollowThemeColours(QsciScintilla& editor) {
  // The filter only reacts to later changes, so the present palette has to be applied once by
  // hand.
  ApplyColours(editor);
  editor.installEventFilter(new TThemeFollower(editor));
}

}  // namespace kedrow
