// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editor_text.h"

#include <Qsci/qsciscintilla.h>

namespace kedrow {
namespace {

using Sci = QsciScintillaBase;

// Each line break and the editor's EOL mode that writes it.
struct TEolMode {
  TLineBreak line_break;
  QsciScintilla::EolMode mode;
};
constexpr TEolMode kEolModes[] = {{TLineBreak::CrLf, QsciScintilla::EolWindows},
                                  {TLineBreak::Lf, QsciScintilla::EolUnix},
                                  {TLineBreak::Cr, QsciScintilla::EolMac}};

QsciScintilla::EolMode EolModeOf(TLineBreak line_break) {
  for (const TEolMode& each : kEolModes) {
    if (each.line_break == line_break) return each.mode;
  }
  return QsciScintilla::EolWindows;
}

}  // namespace

TLineBreak EditorLineBreak(const QsciScintilla& editor) {
  for (const TEolMode& each : kEolModes) {
    if (each.mode == editor.eolMode()) return each.line_break;
  }
  return TLineBreak::CrLf;
}

void LoadEditorText(QsciScintilla& editor, std::string_view utf8, TLineBreak line_break) {
  // setText() stops at a NUL byte; an append takes a length. No undo record of 20 MB either.
  editor.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
  editor.SendScintilla(Sci::SCI_CLEARALL);
  editor.SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
  editor.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL);
  editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
  editor.SendScintilla(Sci::SCI_SETSAVEPOINT);
  // The caret at the start without scrolling to it: scrolling lays out the caret's line, and the
  // editor lays out a line whole, which takes seconds for a line of megabytes (minified data, a
  // binary file) and would hold up the window before it appears. The view starts there anyway.
  editor.SendScintilla(Sci::SCI_SETEMPTYSELECTION, 0UL);
  editor.setEolMode(EolModeOf(line_break));
}

std::string_view EditorText(QsciScintilla& editor) {
  const auto length = static_cast<std::size_t>(editor.SendScintilla(Sci::SCI_GETLENGTH));
  const auto* bytes =
      static_cast<const char*>(editor.SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
  return bytes ? std::string_view(bytes, length) : std::string_view();
}

}  // namespace kedrow
