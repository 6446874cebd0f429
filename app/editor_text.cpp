// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editor_text.h"

#include <Qsci/qsciscintilla.h>

namespace kedrow {
namespace {

using Sci = QsciScintillaBase;

QsciScintilla::EolMode EolModeOf(TLineBreak line_break) {
  switch (line_break) {
    case TLineBreak::Lf:
      return QsciScintilla::EolUnix;
    case TLineBreak::Cr:
      return QsciScintilla::EolMac;
    case TLineBreak::CrLf:
      break;
  }
  return QsciScintilla::EolWindows;
}

}  // namespace

TLineBreak EditorLineBreak(const QsciScintilla& editor) {
  switch (editor.eolMode()) {
    case QsciScintilla::EolUnix:
      return TLineBreak::Lf;
    case QsciScintilla::EolMac:
      return TLineBreak::Cr;
    case QsciScintilla::EolWindows:
      break;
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
