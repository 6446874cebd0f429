// SPDX-License-Identifier: GPL-3.0-or-later
// The editor of the second page: a QScintilla editor held to a number of characters, counted
// in UTF-16 code units as Qt counts a text's length.
//
// What the user types, enters through an input method, pastes or drops is cut to what fits
// (nothing, when the editor is full), as a limited edit box does; the text it would replace is
// counted as room. Text dragged within the editor is never cut: a move deletes its source. Text put
// in by the program itself (a loaded document, converted lines) is not held back. The count follows
// each change of the text, so a keystroke or a paste costs the length of what it inserts or
// removes, never that of the whole text.
//
// Screen readers read it through an accessible text of the project's own (editor_accessible.h):
// QScintilla's counts the characters from the start of the text for every change and caret move
// it reports, tens of milliseconds a key at the end of a million lines.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "app/kept_codes.h"

namespace kedrow {

// The window's editor as it is built, and once a document has loaded.
inline constexpr std::int64_t kEditorTextLimit = 4096000;
inline constexpr std::int64_t kDocumentTextLimit = 2147483632;

class TLimitedEditor : public QsciScintilla {
  Q_OBJECT

 public:
  TLimitedEditor(QWidget* parent, std::int64_t limit);

  void SetTextLimit(std::int64_t limit) { limit_ = limit; }
  std::int64_t TextLimit() const { return limit_; }
  // The characters in the editor now.
  std::int64_t TextCount() const;

  // Puts `text` in place of the bytes [start, end) as the program's own change, never held back
  // by the limit (within an undo action the caller opened, if it is to be one step). The change
  // goes unreported to the editor's listeners (SCN_MODIFIED), which for a million lines would
  // cost copies of both texts, and is counted here. `ascii` says that
  // both texts are ASCII, a character to a byte, which spares counting them. A piece between
  // `line_break`s that comes back as it was keeps the CP932 pairs of its characters (TKeptCodes).
  void ReplaceBytes(long start, long end, std::string_view text, bool ascii = false,
                    std::string_view line_break = {});

  // The CP932 pairs of a document just loaded (LoadEditorText), kept through the edits, and the
  // pairs of the marked characters now, for its save.
  void KeepCodes(std::span<const TKeptCode> kept) { kept_.Load(kept); }
  std::vector<TKeptCode> KeptCodes() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;

 private:
  void Modified(int position, int type, int length);
  // Counts an insertion announced before it was made, once its text is in the editor.
  void CountPendingInsertion() const;
  void ViewUpdated();
  // The characters that may still come in, with the selections they would replace.
  std::int64_t Room() const;
  std::int64_t Selections() const;

  std::int64_t limit_;
  mutable TKeptCodes kept_{*this};
  mutable std::int64_t count_ = 0;
  mutable long pending_at_ = -1;  // an insertion announced and not yet counted: its bytes
  mutable long pending_length_ = 0;
  bool changed_ = false;      // unreported changes since the last update of the view
  long lines_ = 1;            // the line count at the last textChanged
  bool drag_within_ = false;  // a drop of text dragged inside the editor is under way
  // A key typing one character is under way, and the insertion announced came from one.
  bool typing_ = false;
  mutable bool pending_typed_ = false;
  // An input method's step is under way, with these bytes of committed text still to come in;
  // the pre-edit text in the document, never reported to screen readers, at these bytes, and
  // the new one this step puts in.
  bool in_input_method_ = false;
  mutable long commit_left_ = 0;
  long preedit_at_ = -1;
  long preedit_length_ = 0;
  mutable long new_preedit_at_ = -1;
  mutable long new_preedit_length_ = 0;
};

}  // namespace kedrow
