// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/limited_editor.h"

#include "app/editor_accessible.h"

#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <string_view>
#include <utility>

#include "app/editor_text.h"
#include "lines/line_breaks.h"
#include "text/utf8_text.h"

namespace kedrow {
namespace {

using Sci = QsciScintillaBase;

// A key whose text is only control characters (Backspace, Ctrl+V and the like) inserts nothing
// itself; Enter and Tab do.
bool InsertsText(const QString& text) {
  if (text.isEmpty()) return false;
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    return c == u'\r' || c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7F);
  });
}

// The UTF-16 length of a QString cut to `units`, a surrogate pair never split.
qsizetype CutUnits(const QString& text, std::int64_t units) {
  if (units <= 0) return 0;
  if (text.size() <= units) return text.size();
  qsizetype n = static_cast<qsizetype>(units);
  if (text.at(n - 1).isHighSurrogate()) --n;
  return n;
}

}  // namespace

TLimitedEditor::TLimitedEditor(QWidget* parent, std::int64_t limit)
    : QsciScintilla(parent), limit_(limit) {
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
            Modified(position, type, length);
          });
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { ViewUpdated(); });
  InstallEditorAccessibility();
  // QScintilla reports no insertion or deletion (SC_MOD_INSERTTEXT, SC_MOD_DELETETEXT) to anyone:
  // its own accessibility would count the characters before each, and its other listeners are
  // served here. A notification is sent when any of its bits is in the mask: the flags that come
  // with an insertion or deletion (who made it, undo steps) go too. The announcements before each
  // change (SC_MOD_BEFOREINSERT, SC_MOD_BEFOREDELETE) and every other kind of report stay; the
  // count and screen readers follow those.
  const long spared = Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT | Sci::SC_PERFORMED_USER |
                      Sci::SC_PERFORMED_UNDO | Sci::SC_PERFORMED_REDO | Sci::SC_MULTISTEPUNDOREDO |
                      Sci::SC_LASTSTEPINUNDOREDO | Sci::SC_MULTILINEUNDOREDO | Sci::SC_STARTACTION;
  const long mask = SendScintilla(Sci::SCI_GETMODEVENTMASK);
  SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask & ~spared));
  lines_ = SendScintilla(Sci::SCI_GETLINECOUNT);
}

void TLimitedEditor::CountPendingInsertion() const {
  if (pending_at_ < 0) return;
  const long at = std::exchange(pending_at_, -1);
  const auto* bytes = reinterpret_cast<const char*>(
      SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(at), pending_length_));
  if (bytes)
    count_ +=
        static_cast<std::int64_t>(Utf16Length({bytes, static_cast<std::size_t>(pending_length_)}));
  kept_.Inserted(at, pending_length_);
  if (in_input_method_) {
    // The committed text comes first, then the new pre-edit text, which is no news.
    if (commit_left_ < pending_length_) {
      if (new_preedit_at_ < 0) new_preedit_at_ = at;
      new_preedit_length_ += pending_length_;
      return;
    }
    commit_left_ -= pending_length_;
  }
  // Counting changes nothing a screen reader sees: the report is as good from a const editor.
  ReportInserted(const_cast<TLimitedEditor&>(*this), at, pending_length_, pending_typed_);
}

std::vector<TKeptCode> TLimitedEditor::KeptCodes() const {
  // An insertion not yet counted has not lost its marks yet either.
  CountPendingInsertion();
  return kept_.Codes();
}

std::int64_t TLimitedEditor::TextCount() const {
  CountPendingInsertion();
  return count_;
}

void TLimitedEditor::Modified(int position, int type, int length) {
  // Every change is announced before it is made: the one before has been made by now.
  CountPendingInsertion();
  if (type & Sci::SC_MOD_BEFOREINSERT) {
    // Its text is not handed over before it is in place: counted there.
    pending_at_ = position;
    pending_length_ = length;
    pending_typed_ = typing_;
    kept_.BeforeInsert(position, length, type);
    changed_ = true;
  } else if (type & Sci::SC_MOD_BEFOREDELETE) {
    kept_.BeforeDelete(position, length, type);
    // Still in place: a pointer into the editor's own buffer, no copy.
    const auto* bytes = reinterpret_cast<const char*>(SendScintilla(
        Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), static_cast<long>(length)));
    if (bytes)
      count_ -= static_cast<std::int64_t>(Utf16Length({bytes, static_cast<std::size_t>(length)}));
    // The old pre-edit text, taken out, is no news either.
    const bool preedit = in_input_method_ && preedit_at_ >= 0 && position >= preedit_at_ &&
                         position + length <= preedit_at_ + preedit_length_;
    if (preedit) {
      preedit_length_ -= length;
    } else {
      ReportRemoving(*this, position, length);
    }
    changed_ = true;
  }
}

void TLimitedEditor::ViewUpdated() {
  CountPendingInsertion();
  ReportCaret(*this);
  if (!changed_) return;
  changed_ = false;
  // What QsciScintilla says of the changes it reports, once they are made.
  emit textChanged();
  const long lines = SendScintilla(Sci::SCI_GETLINECOUNT);
  if (lines != lines_) emit linesChanged();
  lines_ = lines;
}

void TLimitedEditor::ReplaceBytes(long start, long end, std::string_view text, bool ascii,
                                  std::string_view line_break) {
  const auto replace = [&] {
    SendScintilla(Sci::SCI_SETTARGETSTART, start);
    SendScintilla(Sci::SCI_SETTARGETEND, end);
    // The target takes the length, so NUL bytes survive.
    SendScintilla(Sci::SCI_REPLACETARGET, text.size(), text.data());
  };
  CountPendingInsertion();
  // SCN_MODIFIED, whose only listener is the count, would copy both texts: the change goes
  // unreported and is counted here, and told to a screen reader, if one listens.
  const auto units = [ascii](std::string_view bytes) {
    return static_cast<std::int64_t>(ascii ? bytes.size() : Utf16Length(bytes));
  };
  const auto* removed = reinterpret_cast<const char*>(
      SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
  const std::int64_t removed_units =
      removed && end > start ? units({removed, static_cast<std::size_t>(end - start)}) : 0;
  const long mask = SendScintilla(Sci::SCI_GETMODEVENTMASK);
  const long lines = SendScintilla(Sci::SCI_GETLINECOUNT);
  ReportRemoving(*this, start, end - start);
  kept_.BeforeReplace(start, end, text, line_break);
  SendScintilla(Sci::SCI_SETMODEVENTMASK, 0L);
  replace();
  SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
  kept_.AfterReplace(start);
  ReportInserted(*this, start, static_cast<long>(text.size()));
  count_ += units(text) - removed_units;
  // What QsciScintilla says of a change it reports.
  emit textChanged();
  if (SendScintilla(Sci::SCI_GETLINECOUNT) != lines) emit linesChanged();
}

std::int64_t TLimitedEditor::Selections() const {
  std::int64_t units = 0;
  const long n = SendScintilla(Sci::SCI_GETSELECTIONS);
  for (long i = 0; i < n; ++i) {
    const long start = SendScintilla(Sci::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i));
    const long end = SendScintilla(Sci::SCI_GETSELECTIONNEND, static_cast<unsigned long>(i));
    const auto* bytes = reinterpret_cast<const char*>(
        SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    if (bytes && end > start)
      units +=
          static_cast<std::int64_t>(Utf16Length({bytes, static_cast<std::size_t>(end - start)}));
  }
  return units;
}

std::int64_t TLimitedEditor::Room() const {
  return limit_ - TextCount() + Selections();
}

void TLimitedEditor::mousePressEvent(QMouseEvent* event) {
  QsciScintilla::mousePressEvent(event);
}

void TLimitedEditor::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (InsertsText(text) && !isReadOnly()) {
    // Enter inserts the editor's line break; each selection gets its own copy.
    const std::int64_t each =
        text == QStringLiteral("\r")
            ? static_cast<std::int64_t>(LineBreakBytes(EditorLineBreak(*this)).size())
            : text.size();
    const std::int64_t copies = std::max<long>(SendScintilla(Sci::SCI_GETSELECTIONS), 1);
    if (each * copies > Room()) {
      event->accept();
      return;
    }
  }
  // One printable character, which a screen reader speaks as the key itself.
  typing_ = InsertsText(text) && text != QStringLiteral("\r") && text != QStringLiteral("\t") &&
            text.size() == (text.at(0).isHighSurrogate() ? 2 : 1);
  QsciScintilla::keyPressEvent(event);
  typing_ = false;
}

void TLimitedEditor::inputMethodEvent(QInputMethodEvent* event) {
  // QScintilla puts an input method's pre-edit text into the document as text, and takes it out
  // again at the next step: a screen reader would echo every step. Only the committed text, and
  // a selection it replaces, are reported; the pre-edit text's own insertion and deletion not.
  const QString commit = event->commitString();
  const std::int64_t room = Room();
  CountPendingInsertion();
  in_input_method_ = true;
  new_preedit_at_ = -1;
  new_preedit_length_ = 0;
  if (commit.size() <= room) {
    commit_left_ = commit.toUtf8().size();
    QsciScintilla::inputMethodEvent(event);
  } else {
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(commit.left(CutUnits(commit, room)), event->replacementStart(),
                        event->replacementLength());
    commit_left_ = cut.commitString().toUtf8().size();
    QsciScintilla::inputMethodEvent(&cut);
    event->accept();
  }
  CountPendingInsertion();
  in_input_method_ = false;
  preedit_at_ = new_preedit_length_ > 0 ? new_preedit_at_ : -1;
  preedit_length_ = new_preedit_length_;
}

void TLimitedEditor::dropEvent(QDropEvent* event) {
  drag_within_ = event->source() == this || event->source() == viewport();
  QsciScintilla::dropEvent(event);
  drag_within_ = false;
}

QByteArray TLimitedEditor::fromMimeData(const QMimeData* source, bool& rectangular) const {
  QByteArray bytes = QsciScintilla::fromMimeData(source, rectangular);
  if (drag_within_) return bytes;
  // A paste takes the editor's line break for each of its own: count each at that length.
  const bool convert = SendScintilla(Sci::SCI_GETPASTECONVERTENDINGS) != 0;
  const auto line_break = static_cast<std::int64_t>(LineBreakBytes(EditorLineBreak(*this)).size());
  std::int64_t room = Room();
  qsizetype i = 0;
  const qsizetype n = bytes.size();
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    qsizetype length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    std::int64_t units = length == 4 ? 2 : 1;
    if (convert && (b == '\r' || b == '\n')) {
      if (b == '\r' && i + 1 < n && bytes[i + 1] == '\n') length = 2;
      units = line_break;
    }
    if (units > room || length > n - i) break;
    room -= units;
    i += length;
  }
  bytes.truncate(i);
  return bytes;
}

}  // namespace kedrow
