// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editor_accessible.h"

#include <Qsci/qsciscintillabase.h>
#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>

#include "app/limited_editor.h"

namespace kedrow {
namespace {

using Sci = QsciScintillaBase;

// The characters of text above which one character typed is not reported as an insertion: two
// whole reads of this many cost a screen reader's client about 0.5 ms of the window's time.
constexpr long kTypedReportLimit = 200000;

// Shorthand for messages with numeric arguments and a numeric answer; an argument left out is sent
// as 0.
long Send(const QsciScintillaBase& editor, unsigned int message, unsigned long w = 0, long l = 0) {
  return editor.SendScintilla(message, w, l);
}

// Scintilla keeps the index once asked to, through every change of the text.
void EnsureIndex(const QsciScintillaBase& editor) {
  // Asked at each conversion but allocated once: Scintilla counts allocations, and a repeat would
  // only add a reference.
  if ((Send(editor, Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF32) == 0) {
    const_cast<QsciScintillaBase&>(editor).SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX,
                                                         Sci::SC_LINECHARACTERINDEX_UTF32);
  }
}

long LineOffset(const QsciScintillaBase& editor, long line) {
  return Send(editor, Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
              Sci::SC_LINECHARACTERINDEX_UTF32);
}

long Length(const QsciScintillaBase& editor) {
  return Send(editor, Sci::SCI_GETLENGTH);
}

// The bytes from `from` up to but not including `to`. Both must lie on character boundaries, or
// fromUtf8 puts replacement characters at the cut. An empty or reversed range gives an empty
// string.
QString Bytes(const QsciScintillaBase& editor, long from, long to) {
  if (to <= from) return {};
  // The pointer leads into Scintilla's own buffer and holds only until the text changes, so the
  // bytes are copied into the string at once.
  const auto* bytes = reinterpret_cast<const char*>(
      Send(editor, Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
  return bytes ? QString::fromUtf8(bytes, to - from) : QString();
}

// The editor's text, caret and selection, in characters. Role and states as QScintilla's own.
class TEditorAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TEditorAccessible(QsciScintillaBase* editor)
      : QAccessibleWidget(editor, QAccessible::EditableText) {
    // Offsets in this interface count characters, while Scintilla works in byte positions.
    // CharacterOffset and BytePosition convert between the two, and both rest on this index.
    EnsureIndex(*editor);
  }

  // QAccessibleWidget does not offer the text interface, so it is answered here. The cast matters:
  // with two base classes, the void pointer must point at the QAccessibleTextInterface part.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.selectableText = true;
    // Read from Scintilla at each request, so a switch to read-only needs no flag kept in step
    // here.
    s.editable = !Send(Editor(), Sci::SCI_GETREADONLY);
    s.readOnly = !s.editable;
    return s;
  }

  // Passed on unchanged: declaring text(int, int) alone would hide this overload.
  QString text(QAccessible::Text what) const override { return QAccessibleWidget::text(what); }

  QString text(int start, int end) const override {
    const long from = BytePosition(Editor(), start);
    // A negative end stands for the end of the text, so text(0, -1) is the whole of it.
    const long to = end < 0 ? Length(Editor()) : BytePosition(Editor(), end);
    return Bytes(Editor(), from, to);
  }

  // Comes from the index and a count within the last line, so a long document is not walked
  // through.
  int characterCount() const override {
    return static_cast<int>(CharacterOffset(Editor(), Length(Editor())));
  }

  int cursorPosition() const override {
    return static_cast<int>(CharacterOffset(Editor(), Send(Editor(), Sci::SCI_GETCURRENTPOS)));
  }
  void setCursorPosition(int offset) override {
    // GOTOPOS also drops the selection and scrolls the caret into view.
    Editor().SendScintilla(Sci::SCI_GOTOPOS,
                           static_cast<unsigned long>(BytePosition(Editor(), offset)));
  }

  int selectionCount() const override {
    return Send(Editor(), Sci::SCI_GETSELECTIONSTART) < Send(Editor(), Sci::SCI_GETSELECTIONEND)
               ? 1
               : 0;
  }
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || selectionCount() == 0) return;
    *start =
        static_cast<int>(CharacterOffset(Editor(), Send(Editor(), Sci::SCI_GETSELECTIONSTART)));
    *end = static_cast<int>(CharacterOffset(Editor(), Send(Editor(), Sci::SCI_GETSELECTIONEND)));
  }
  // At most one selection is reported, so adding one replaces what was selected.
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  // The selection collapses onto the caret, which stays where it is.
  void removeSelection(int) override {
    const long caret = Send(Editor(), Sci::SCI_GETCURRENTPOS);
    Editor().SendScintilla(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
  }
  // `start` becomes the anchor and `end` the caret. A negative offset arrives as 0, so SETSEL's
  // special meanings for negative positions do not come into play.
  void setSelection(int, int start, int end) override {
    Editor().SendScintilla(Sci::SCI_SETSEL,
                           static_cast<unsigned long>(BytePosition(Editor(), start)),
                           BytePosition(Editor(), end));
  }

  // Finds the piece around `offset` as a byte range, then gives its ends back as character
  // offsets. With the lines "ab\n" and "cd", a line boundary at offset 1 gives "ab\n" with 0 and
  // 3, and at offset 5, the end of the text, "cd" with 3 and 5.
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    const long count = characterCount();
    if (boundary == QAccessible::NoBoundary) {
      *start = 0;
      *end = static_cast<int>(count);
      return text(0, -1);
    }
    const long position = BytePosition(Editor(), offset);
    long from = position;
    long to = position;
    switch (boundary) {
      case QAccessible::CharBoundary:
        // At the end of the text, the position after is the end itself, and the piece is empty.
        to = Send(Editor(), Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
        break;
      case QAccessible::WordBoundary:
        // The 1 keeps both searches to word characters. In "ab  cd", offset 2 gives "ab", while
        // offset 3, between the two blanks, gives an empty piece.
        from = Send(Editor(), Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(position), 1);
        to = Send(Editor(), Sci::SCI_WORDENDPOSITION, static_cast<unsigned long>(position), 1);
        break;
      default: {  // a line, which is also the editor's sentence and paragraph
        const long line =
            Send(Editor(), Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
        from = Send(Editor(), Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        // The line ends where the next one starts, so its line break belongs to it and
        // neighbouring lines meet without a gap.
        to = Send(Editor(), Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
        if (to < from) to = Length(Editor());  // the last line
        break;
      }
    }
    *start = static_cast<int>(CharacterOffset(Editor(), from));
    *end = static_cast<int>(CharacterOffset(Editor(), to));
    return Bytes(Editor(), from, to);
  }
  // Takes the piece at `offset`, then the piece holding the character just before its start. With
  // the lines "ab\n" and "cd", offset 4 finds the line from 3, and offset 2 then gives "ab\n". A
  // piece starting at 0 has nothing before it.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    int at_start = 0;
    int at_end = 0;
    textAtOffset(offset, boundary, &at_start, &at_end);
    if (at_start <= 0 || boundary == QAccessible::NoBoundary) {
      *start = *end = 0;
      return {};
    }
    return textAtOffset(at_start - 1, boundary, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    int at_start = 0;
    int at_end = 0;
    textAtOffset(offset, boundary, &at_start, &at_end);
    // With nothing after the piece, start and end both become the character count: an empty range
    // at the end of the text.
    if (at_end >= characterCount() || boundary == QAccessible::NoBoundary) {
      *start = *end = characterCount();
      return {};
    }
    return textAtOffset(at_end, boundary, start, end);
  }

  QRect characterRect(int offset) const override {
    const long position = BytePosition(Editor(), offset);
    const int x = static_cast<int>(Send(Editor(), Sci::SCI_POINTXFROMPOSITION, 0, position));
    const int y = static_cast<int>(Send(Editor(), Sci::SCI_POINTYFROMPOSITION, 0, position));
    const long line =
        Send(Editor(), Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const int height =
        static_cast<int>(Send(Editor(), Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    const long next = Send(Editor(), Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
    int width = static_cast<int>(Send(Editor(), Sci::SCI_POINTXFROMPOSITION, 0, next)) - x;
    // The width is the distance to the next character. At a line's end that one starts the line
    // below, no further right, so the difference is zero or negative; 1 keeps the rectangle from
    // being empty.
    if (width <= 0) width = 1;
    // Scintilla's points count from the viewport's corner, the interface's from the screen's.
    const QWidget* view = Editor().viewport();
    return QRect(view->mapToGlobal(QPoint(x, y)), QSize(width, height));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Editor().viewport()->mapFromGlobal(point);
    // Answers -1 where no character is close to the point, such as the blank area beyond a line's
    // end, and that is passed on as no offset.
    const long position = Send(Editor(), Sci::SCI_POSITIONFROMPOINTCLOSE,
                               static_cast<unsigned long>(local.x()), local.y());
    return position < 0 ? -1 : static_cast<int>(CharacterOffset(Editor(), position));
  }
  // Scintilla gives priority to the second position, so a range too long for the view shows its
  // start rather than its end.
  void scrollToSubstring(int start, int end) override {
    Editor().SendScintilla(Sci::SCI_SCROLLRANGE,
                           static_cast<unsigned long>(BytePosition(Editor(), end)),
                           BytePosition(Editor(), start));
  }
  QString attributes(int offset, int* start, int* end) const override {
    // One run without attributes: the editor has no styles of its own.
    *start = 0;
    *end = std::max(characterCount(), offset);
    return {};
  }

 private:
  QsciScintillaBase& Editor() const { return *static_cast<QsciScintillaBase*>(widget()); }
};

// Tested with qobject_cast, not by class name, so that a class derived from TLimitedEditor, such
// as TDocumentEditor, gets this interface too. Null leaves other objects to the remaining
// factories.
QAccessibleInterface* EditorAccessible(const QString&, QObject* object) {
  if (auto* editor = qobject_cast<TLimitedEditor*>(object)) return new TEditorAccessible(editor);
  return nullptr;
}

}  // namespace

// To be called before anything asks for an editor's interface, since Qt keeps the one it first
// makes for an object.
void InstallEditorAccessibility() {
  QAccessible::installFactory(EditorAccessible);
}

// The characters before its line, from the index, plus those counted from the line's start, so the
// cost depends on the line's length and not the document's. With "あb\n" and "c", byte 3 gives 0 +
// 1 = 1 and byte 6 gives 3 + 1 = 4.
long CharacterOffset(const QsciScintillaBase& editor, long position) {
  EnsureIndex(editor);
  position = std::clamp(position, 0L, Length(editor));
  const long line = Send(editor, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
  const long line_start = Send(editor, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  return LineOffset(editor, line) +
         Send(editor, Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(line_start), position);
}

long BytePosition(const QsciScintillaBase& editor, long offset) {
  EnsureIndex(editor);
  if (offset <= 0) return 0;
  const long line = Send(editor, Sci::SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(offset),
                         Sci::SC_LINECHARACTERINDEX_UTF32);
  const long line_start = Send(editor, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long rest = offset - LineOffset(editor, line);
  // A line's start must return here: the test at the end takes a position not beyond line_start as
  // past the end, and would give the end of the text instead.
  if (rest <= 0) return line_start;
  const long position =
      Send(editor, Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(line_start), rest);
  // Past the end, Scintilla answers 0.
  return position <= line_start ? Length(editor) : position;
}

// Called once the text is in place, since the inserted bytes are read back from the editor.
// `position` and `length` count bytes; the event carries a character offset.
void ReportInserted(QsciScintillaBase& editor, long position, long length, bool typed) {
  if (!QAccessible::isActive() || length <= 0) return;
  // Orca 43 answers an insertion after a printable key by reading the whole text, twice
  // (script_utilities.isAutoTextEvent, from default.onTextInserted, asks for getText(0, -1) to
  // see whether the text ends with the insertion): 25 ms each at the end of a million lines,
  // nearly all of it the copy through Qt 6.4's AT-SPI bridge and D-Bus. It speaks the character
  // from the key itself (key echo), and the line from the caret's move, which is still
  // reported; what the insertion event alone gives (echo by character, word or sentence) is
  // kept for every text a read of which costs less than a key's budget.
  if (typed && CharacterOffset(editor, Length(editor)) > kTypedReportLimit) return;
  QAccessibleTextInsertEvent event(&editor, static_cast<int>(CharacterOffset(editor, position)),
                                   Bytes(editor, position, position + length));
  QAccessible::updateAccessibility(&event);
}

// Called while the text is still there: afterwards neither the removed bytes nor their offset
// could be read from the editor.
void ReportRemoving(QsciScintillaBase& editor, long position, long length) {
  if (!QAccessible::isActive() || length <= 0) return;
  QAccessibleTextRemoveEvent event(&editor, static_cast<int>(CharacterOffset(editor, position)),
                                   Bytes(editor, position, position + length));
  QAccessible::updateAccessibility(&event);
}

void ReportCaret(QsciScintillaBase& editor) {
  if (!QAccessible::isActive()) return;
  const long caret = Send(editor, Sci::SCI_GETCURRENTPOS);
  const long anchor = Send(editor, Sci::SCI_GETANCHOR);
  // The last caret and anchor reported, kept on the editor itself.
  const QVariant last = editor.property("kedrowReportedCaret");
  // Caret in x and anchor in y, a pair that a QVariant can hold.
  const QPoint now(static_cast<int>(caret), static_cast<int>(anchor));
  if (last.isValid() && last.toPoint() == now) return;
  editor.setProperty("kedrowReportedCaret", now);
  const int offset = static_cast<int>(CharacterOffset(editor, caret));
  // A selection that has just gone is reported as well: after caret 8 and anchor 3, a move to 8
  // and 8 sends an empty selection at 8, which a plain caret event would not tell.
  if (caret != anchor || (last.isValid() && last.toPoint().x() != last.toPoint().y())) {
    const int other = static_cast<int>(CharacterOffset(editor, anchor));
    QAccessibleTextSelectionEvent selection(&editor, std::min(offset, other),
                                            std::max(offset, other));
    // The event itself takes the end of the range as the cursor. Selected backwards, from 8 to 3,
    // the range is still 3 to 8 but the caret is at 3.
    selection.setCursorPosition(offset);
    QAccessible::updateAccessibility(&selection);
    return;
  }
  QAccessibleTextCursorEvent event(&editor, offset);
  QAccessible::updateAccessibility(&event);
}

}  // namespace kedrow
