// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reading_note.h"

#include <QByteArray>

#include "app/text_bridge.h"

#include "words/expression_words.h"
#include "words/reading_words.h"

namespace kedrow {
namespace {

// The note's words, written once in words/ for the window and the page alike.
TReadingNote AsNote(const TReadingNoteText& note) {
  TReadingNote shown;
  // The order is kept because ShowStatus takes the first text that fits and falls back to the last
  // one; with no texts the list stays empty, and ShowStatus then returns without touching the bar.
  for (const std::string& text : note.texts) shown.texts << FromUtf8(text);
  shown.details = FromUtf8(note.details);
  return shown;
}

}  // namespace

TReadingNote BoxReadingNote(const QString& box, TDirection direction, std::string_view cp932,
                            const TReadingReport& report) {
  // The UTF-8 bytes need a named owner: the string_view passed below only points into them and
  // must not outlive them.
  const QByteArray name = box.toUtf8();
  return AsNote(
      BoxReadingNoteText(std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
                         direction, cp932, report));
}

TReadingNote BoxExpressionNote(const QString& box, const TExpressionError& error,
                               std::string_view cp932) {
  const QByteArray name = box.toUtf8();
  return AsNote(BoxExpressionNoteText(
      std::string_view(name.constData(), static_cast<std::size_t>(name.size())), error, cp932));
}

// Nothing is checked here: the counts, the first line's text and `report` go on as given, so the
// caller must take them all from the same selection.
TReadingNote SelectionReadingNote(std::size_t line_count, std::size_t misread,
                                  std::size_t first_line, TDirection direction,
                                  std::string_view cp932, const TReadingReport& report) {
  return AsNote(
      SelectionReadingNoteText(line_count, misread, first_line, direction, cp932, report));
}

}  // namespace kedrow
