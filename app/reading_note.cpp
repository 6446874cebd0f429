// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reading_note.h"

#include <string>

#include "app/text_bridge.h"
#include "core/number_readers.h"
#include "core/reader_chars.h"
#include "core/reported_piece.h"

namespace kedrow {
namespace {

using namespace Qt::Literals::StringLiterals;

// The characters of a piece a note quotes, at most; a longer piece ends in "…".
constexpr qsizetype kShownChars = 16;

// A piece of the text as the note quotes it: control characters, which the bar would not show,
// as U+FFFD, and a long piece cut short.
QString Shown(std::string_view cp932) {
  QString text = FromCp932(cp932);
  for (QChar& c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QChar::ReplacementCharacter;
  }
  if (text.size() > kShownChars) {
    qsizetype cut = kShownChars - 1;
    if (text[cut - 1].isHighSurrogate()) --cut;
    text = text.left(cut) + u'…';
  }
  return u'「' + text + u'」';
}

// What the millimetre reader reads of a text: its one-byte digits and full stops.
std::string DigitsAndPointsRead(std::string_view cp932) {
  std::string read = DigitsAndPoints(cp932, kShownChars + 1);
  if (read.size() > kShownChars) read = read.substr(0, kShownChars - 1) + "…";
  return read;
}

// A full-width digit, ０ to ９, which the millimetre reader does not read.
bool HoldsFullWidthDigit(std::string_view cp932) {
  for (std::size_t i = 0; i < cp932.size();) {
    const std::size_t n = ReaderCharLength(cp932, i);
    if (n == 2 && static_cast<unsigned char>(cp932[i]) == 0x82 &&
        static_cast<unsigned char>(cp932[i + 1]) >= 0x4F &&
        static_cast<unsigned char>(cp932[i + 1]) <= 0x58) {
      return true;
    }
    i += n;
  }
  return false;
}

// One problem in two lengths: what was not read and how the text was read instead, and what
// was not read alone.
struct TExplanation {
  QString full;
  QString brief;
};

TExplanation Explain(TDirection direction, std::string_view cp932, const TReadingReport& report) {
  const std::string_view piece = cp932.substr(report.begin, report.size);
  TExplanation e;
  switch (report.issue) {
    case TReadingIssue::None:
      break;
    case TReadingIssue::NoNumber:
      if (direction == TDirection::FromMm && HoldsFullWidthDigit(piece)) {
        e.brief = Shown(piece) + u"の全角数字は読めません"_s;
        e.full = Shown(piece) + u"の全角数字は読めないため、0 とみなしました"_s;
      } else {
        e.brief = Shown(piece) + u"に数値がありません"_s;
        e.full = Shown(piece) + u"に数値がないため、0 とみなしました"_s;
      }
      break;
    case TReadingIssue::NotANumber:
      e.brief = Shown(piece) + u"は数値として読めません"_s;
      e.full = Shown(piece) + u"は数値として読めないため、0 とみなしました"_s;
      break;
    case TReadingIssue::Skipped:
      e.brief = Shown(piece) + u"を読み飛ばしました"_s;
      e.full = direction == TDirection::FromMm
                   ? Shown(piece) + u"を読み飛ばし、"_s +
                         QString::fromStdString(DigitsAndPointsRead(cp932)) + u" と読みました"_s
                   : e.brief;
      break;
    case TReadingIssue::UnknownUnit:
      e.brief = Shown(WithoutLeadingBlanks(piece)) + u"は単位ではありません"_s;
      e.full = Shown(WithoutLeadingBlanks(piece)) + u"は単位ではないため、mm とみなしました"_s;
      break;
    case TReadingIssue::SpacedUnit:
      e.brief = u"空白の後の"_s + Shown(WithoutLeadingBlanks(piece)) + u"は単位になりません"_s;
      e.full = u"空白の後の"_s + Shown(WithoutLeadingBlanks(piece)) +
               u"は単位にならないため、mm とみなしました"_s;
      break;
    case TReadingIssue::UnusedNumber:
      e.brief = u"数値"_s + Shown(piece) + u"は使われていません"_s;
      e.full = e.brief;
      break;
  }
  if (report.count > 1) e.full += u"（ほか %1 か所）"_s.arg(report.count - 1);
  return e;
}

// The tooltip's last words: the result is kept, and the hint for full-width digits.
QString Afterword(TDirection direction, std::string_view cp932, const TReadingReport& report) {
  QString words = u"換算結果は、このように読んだ値から求めたものです。"_s;
  if (direction == TDirection::FromMm && report.issue == TReadingIssue::NoNumber &&
      HoldsFullWidthDigit(cp932)) {
    words += u"\nmm の値は半角数字で入力して下さい。"_s;
  }
  return words;
}

}  // namespace

TReadingNote BoxReadingNote(const QString& box, TDirection direction, std::string_view cp932,
                            const TReadingReport& report) {
  if (report.clean()) return {};
  const TExplanation e = Explain(direction, cp932, report);
  const QString named = box + u'：';
  return {
      {named + e.full, named + e.brief, e.brief},
      named + Shown(cp932) + u"\n"_s + e.full + u"。\n"_s + Afterword(direction, cp932, report)};
}

TReadingNote SelectionReadingNote(std::size_t line_count, std::size_t misread,
                                  std::size_t first_line, TDirection direction,
                                  std::string_view cp932, const TReadingReport& report) {
  const QString count = u"行数："_s + QString::number(line_count) + u"　読めない部分のある行："_s +
                        QString::number(misread);
  const QString line = QString::number(first_line) + u" 行目"_s;
  const TExplanation e = Explain(direction, cp932, report);
  return {{count + u'（' + line + u'：' + e.full + u'）',
           count + u'（' + line + u'：' + e.brief + u'）', count + u"（最初は "_s + line + u'）',
           count},
          u"行数："_s + QString::number(line_count) +
              u"\n読めない部分のある行が %1 行あります。"_s
              u"最初は %2 です。\n"_s.arg(misread)
                  .arg(line) +
              line + Shown(cp932) + u"：\n"_s + e.full + u"。\n"_s +
              Afterword(direction, cp932, report)};
}

}  // namespace kedrow
