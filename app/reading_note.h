// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar's note about a text a conversion read only in part, as Qt texts: the words are
// words/reading_words.h's, which the browser page shows too.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <string_view>

#include "core/conversion.h"
#include "core/length_expression.h"
#include "core/reading_report.h"

namespace kedrow {

// Texts for ShowStatus, the most detailed first, and the tooltip that tells the whole story.
struct TReadingNote {
  QStringList texts;  // empty for a clean reading
  QString details;
};

// BoxReadingNoteText for the text of one of the first page's boxes, named `box` as screen
// readers name it; `cp932` is the text `report` was made of (by a conversion with `direction`).
TReadingNote BoxReadingNote(const QString& box, TDirection direction, std::string_view cp932,
                            const TReadingReport& report);

// BoxExpressionNoteText: the note for the expression `cp932` of the box named `box`, which has no
// value for `error`.
TReadingNote BoxExpressionNote(const QString& box, const TExpressionError& error,
                               std::string_view cp932);

// SelectionReadingNoteText: after a selection conversion of `line_count` lines of which
// `misread` were read only in part, the first of them line `first_line` with the text `cp932`.
TReadingNote SelectionReadingNote(std::size_t line_count, std::size_t misread,
                                  std::size_t first_line, TDirection direction,
                                  std::string_view cp932, const TReadingReport& report);

}  // namespace kedrow
