// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as a screen reader reads it, at a cost that does not grow with the text before the
// caret.
//
// QScintilla's own accessible text counts the characters from the start of the text for every
// insertion, deletion and caret move it reports, and for the length of the text on every
// question (SCI_COUNTCHARACTERS from 0): 90 ms a key at the end of a million lines with a screen
// reader listening. This one reads the same text, in the same units (characters, as
// QScintilla counts them), through Scintilla's index of the characters before each line
// (SCI_ALLOCATELINECHARACTERINDEX): a position's offset costs the characters of its own line.
// The editor reports its changes and caret moves through the functions here; QScintilla, which
// finds no interface of its own, reports none.
#pragma once

class QsciScintillaBase;

namespace kedrow {

// The interface for every editor made from now on.
void InstallEditorAccessibility();

// The character offset of a byte position, and the byte position of a character offset (clamped
// to the text).
long CharacterOffset(const QsciScintillaBase& editor, long position);
long BytePosition(const QsciScintillaBase& editor, long offset);

// Tell an active screen reader of `length` bytes inserted at `position` (once they are in), of
// `length` bytes about to go from `position`, and of the caret and selection, when they moved.
// An insertion `typed` is one character typed with its key: in a long text it goes untold, the
// caret's move alone reported (editor_accessible.cpp says why).
void ReportInserted(QsciScintillaBase& editor, long position, long length, bool typed = false);
void ReportRemoving(QsciScintillaBase& editor, long position, long length);
void ReportCaret(QsciScintillaBase& editor);

}  // namespace kedrow
