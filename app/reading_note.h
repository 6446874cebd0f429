// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar's note about a text a conversion read only in part: what it could not read and
// how it read the text instead. The result stays as the reading made it; the note only says so.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <string_view>

#include "core/conversion.h"
#include "core/reading_report.h"

namespace kedrow {

// Texts for ShowStatus, the most detailed first, and the tooltip that tells the whole story.
struct TReadingNote {
  QStringList texts;  // empty for a clean reading
  QString details;
};

// The note for the text of one of the first page's boxes, named `box` as screen readers name it.
// `cp932` is the text `report` was made of (by Convert with `direction`). Examples:
//   u"長さ（mm）", FromMm, ‹１２›  -> ‹長さ（mm）：「１２」の全角数字は読めないため、0
//   とみなしました› u"単位付きの長さ", ToMm, ‹1 尺› ->
//   ‹単位付きの長さ：空白の後の「尺」は単位にならないため、mm
//                                     とみなしました›
//   u"単位付きの長さ", ToMm, ‹1間半› -> ‹単位付きの長さ：「間半」は単位ではないため、mm
//   とみなしました›
// More problems in the text add ‹（ほか N か所）›.
TReadingNote BoxReadingNote(const QString& box, TDirection direction, std::string_view cp932,
                            const TReadingReport& report);

// The note after a selection conversion of `line_count` lines of which `misread` were read only
// in part, the first of them line `first_line` (from 1) with the text `cp932` and its `report`:
//   ‹行数：4　読めない部分のある行：2（3 行目：「間半」は単位ではないため、mm とみなしました）›,
// then shorter forms down to ‹行数：4　読めない部分のある行：2›.
TReadingNote SelectionReadingNote(std::size_t line_count, std::size_t misread,
                                  std::size_t first_line, TDirection direction,
                                  std::string_view cp932, const TReadingReport& report);

}  // namespace kedrow
