// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's whole text as UTF-8 bytes, in and out, with nothing changed on the way: NUL bytes,
// line breaks of every kind and a missing final line break pass as they are.
#pragma once

#include <string_view>

#include "files/document_codec.h"

class QsciScintilla;

namespace kedrow {

// Replaces the editor's text with a loaded document: no undo step back to the empty editor, the
// caret at the start, and the line break that Enter inserts the document's own.
void LoadEditorText(QsciScintilla& editor, std::string_view utf8, TLineBreak line_break);

// The editor's text, valid until the next change of it.
std::string_view EditorText(QsciScintilla& editor);

// The line break the editor writes (its EOL mode), which LoadEditorText set.
TLineBreak EditorLineBreak(const QsciScintilla& editor);

}  // namespace kedrow
