// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's colours from the theme. The editor paints its text, paper, selection and caret
// itself, from the palette it was made with; it keeps those colours when the desktop switches
// themes, and its caret stays black, unseen on a dark theme's paper.
#pragma once

class QsciScintilla;

namespace kedrow {

// Paints `editor` in its palette's text, base, highlight and highlighted-text colours, caret in
// the text colour, now and again on every change of palette.
void FollowThemeColours(QsciScintilla& editor);

}  // namespace kedrow
