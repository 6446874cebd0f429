// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/table_words.h"

#include "core/integer_text.h"
#include "text/cp932_best_fit.h"
#include "words/control_words.h"
#include "words/format_message.h"
#include "words/reading_words.h"

namespace kedrow {

std::string TableArgumentText(std::string_view box, std::string_view utf8) {
  // Quoted as a note quotes a piece, and only as much crosses as it shows: a text of a million
  // digits is no message of a million. A character cut in two lies past what is shown.
  constexpr std::size_t kCrossed = 4 * (kNoteChars + 1);
  const std::string piece =
      QuotedPiece(JapaneseReadingWords(), Utf8ToCp932(utf8.substr(0, kCrossed)));
  return FormatMessage("%1$s：%2$sは、長さまたは式として最後まで読めません", {box, piece});
}

std::string TableFaultText(TTableFault fault) {
  namespace w = control_words;
  switch (fault) {
    case TTableFault::None:
      break;
    case TTableFault::StepNotPositive:
      return FormatMessage("%sには 0 より大きい値を指定します", {w::kTableStepName});
    case TTableFault::ToBeforeFrom:
      return FormatMessage("%1$sには%2$s以上の値を指定します",
                           {w::kTableToName, w::kTableFromName});
    case TTableFault::TooManyRows:
      return FormatMessage("表の行数が %s を超えます（刻みを大きくするか、範囲を狭めてください）",
                           {IntegerText(kMaxTableRows)});
  }
  return {};
}

}  // namespace kedrow
