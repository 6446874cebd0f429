// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/reading_words.h"

#include <algorithm>

#include "core/integer_text.h"
#include "core/number_readers.h"
#include "core/reader_chars.h"
#include "core/reported_piece.h"
#include "text/cp932_best_fit.h"
#include "text/utf8_text.h"
#include "words/format_message.h"

namespace kedrow {
namespace {

// Words what a reader made of a text it could not read whole, as sentences in UTF-8 about a CP932
// input. ExplainReading turns a report into a full and a brief sentence, ExplainDash does so for a
// dash taken as a separator, and both show the piece through QuotedPiece, which cuts it with Cut
// and quotes it. The two note builders at the end combine these, in the Japanese words, into texts
// from the most detailed to the shortest, followed by the details. The words are passed in, so the
// explaining functions serve other languages too.
const char* JapaneseMoreProblems(unsigned long) {
  return "%1$s（ほか %2$s か所）";
}

// 「…」 around the piece, each control character (which the status bar would not show) as U+FFFD.
std::string JapaneseQuote(std::string_view utf8) {
  std::string out = "「";
  // Going byte by byte is enough: every byte of a multi-byte UTF-8 character is 0x80 or above, so
  // none can match a control code.
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += "\uFFFD";
    } else {
      out += c;
    }
  }
  out += "」";
  return out;
}

constexpr TReadingWords kJapanese{
    .no_number = "%sに数値がないため、0 とみなしました",
    .no_number_brief = "%sに数値がありません",
    .full_width_digits = "%sの全角数字は読めないため、0 とみなしました",
    .full_width_digits_brief = "%sの全角数字は読めません",
    .not_a_number = "%sは数値として読めないため、0 とみなしました",
    .not_a_number_brief = "%sは数値として読めません",
    .skipped_read_as = "%1$sを読み飛ばし、%2$s と読みました",
    .skipped = "%sを読み飛ばしました",
    .not_a_unit = "%sは単位ではないため、mm とみなしました",
    .not_a_unit_brief = "%sは単位ではありません",
    .spaced_unit = "空白の後の%sは単位にならないため、mm とみなしました",
    .spaced_unit_brief = "空白の後の%sは単位になりません",
    .unused_number = "数値%sは使われていません",
    .no_kujira_form = "%sには鯨尺の単位がないため、曲尺で読みました",
    .dash_adds =
        "%sは区切りとみなし、前後の長さを足しました（kedrow-cli calc では引き算になります）",
    .dash_adds_brief = "%sは区切りとみなし、長さを足しました",
    .more_problems = JapaneseMoreProblems,
    .ellipsis = "…",
    .quote = JapaneseQuote,
};

// `utf8` cut by the one rule; `more` when more of it follows that was not decoded.
std::string Cut(const TReadingWords& words, std::string_view utf8, bool more) {
  // Were kNoteChars 3, "abc" would end with at = 3 and come back whole, while "abcd" would stop
  // there with before_last = 2 and give "ab…". The ellipsis thus takes the place of the last
  // character allowed.
  std::size_t chars = 0;
  std::size_t at = 0;
  std::size_t before_last = 0;  // where the kNoteChars-th character begins
  while (at < utf8.size() && chars < kNoteChars) {
    char32_t c = 0;
    const std::size_t n = DecodeUtf8Char(utf8, at, c);
    before_last = at;
    // An undecodable byte, length 0, counts as one character, so the loop always moves on.
    at += n == 0 ? 1 : n;
    ++chars;
  }
  if (!more && at >= utf8.size()) return std::string(utf8);
  return std::string(utf8.substr(0, before_last)) + words.ellipsis;
}

// What the millimetre reader reads of a text: its one-byte digits and full stops.
std::string DigitsAndPointsRead(const TReadingWords& words, std::string_view cp932) {
  // Asking for one character more than a note shows lets Cut see by itself that the text is too
  // long, hence `more` is false.
  const std::string read = DigitsAndPoints(cp932, kNoteChars + 1);
  return Cut(words, read, false);
}

// A full-width digit, which the millimetre reader does not read.
bool HoldsFullWidthDigit(std::string_view cp932) {
  for (std::size_t i = 0; i < cp932.size();) {
    // Stepping by whole characters keeps a trail byte from being taken for the start of another
    // character.
    const std::size_t n = ReaderCharLength(cp932, i);
    if (n == 2 && FullWidthDigit(static_cast<unsigned char>(cp932[i]),
                                 static_cast<unsigned char>(cp932[i + 1])) >= 0) {
      return true;
    }
    i += n;
  }
  return false;
}

// The window's last words of the details: the result is kept, and the hint for full-width digits.
std::string Afterword(TDirection direction, std::string_view cp932, const TReadingReport& report) {
  std::string words = "換算結果は、このように読んだ値から求めたものです。";
  if (direction == TDirection::FromMm && report.issue == TReadingIssue::NoNumber &&
      HoldsFullWidthDigit(cp932)) {
    words += "\nmm の値は半角数字で入力して下さい。";
  }
  return words;
}

}  // namespace

const TReadingWords& JapaneseReadingWords() {
  return kJapanese;
}

std::string QuotedPiece(const TReadingWords& words, std::string_view cp932) {
  // Each character takes one or two bytes: this many hold one more than a note shows.
  constexpr std::size_t kDecoded = 2 * (kNoteChars + 1);
  // The cut at kDecoded bytes may split a double-byte character, but that half comes after at
  // least kNoteChars + 1 whole ones, so Cut drops it. Converting only this much also keeps a very
  // long input cheap.
  return words.quote(Cut(words, Cp932ToUtf8(cp932.substr(0, kDecoded)), cp932.size() > kDecoded));
}

TReadingExplanation ExplainReading(const TReadingWords& words, TDirection direction,
                                   std::string_view cp932, const TReadingReport& report) {
  // The start is clamped because substr throws past the end; too large a size is simply cut short.
  const std::string_view piece = cp932.substr(std::min(report.begin, cp932.size()), report.size);
  // Makes both sentences from one quoted piece; where a language has no brief format (null), the
  // full one serves for both.
  const auto both = [&](const char* full, const char* brief, std::string_view quoted) {
    const std::string q = QuotedPiece(words, quoted);
    return TReadingExplanation{FormatMessage(full, {q}),
                               FormatMessage(brief != nullptr ? brief : full, {q})};
  };
  TReadingExplanation e;
  switch (report.issue) {
    case TReadingIssue::None:
      break;
    case TReadingIssue::NoNumber:
      // Full-width digits get their own sentence only from mm, and only when they are in the
      // reported piece; Afterword looks for them in the whole text.
      e = direction == TDirection::FromMm && HoldsFullWidthDigit(piece)
              ? both(words.full_width_digits, words.full_width_digits_brief, piece)
              : both(words.no_number, words.no_number_brief, piece);
      break;
    case TReadingIssue::NotANumber:
      e = both(words.not_a_number, words.not_a_number_brief, piece);
      break;
    case TReadingIssue::Skipped:
      e = both(words.skipped, words.skipped, piece);
      // From mm the full sentence also tells what number was left: for "1,234" with the piece ","
      // it says that 「,」 was skipped and 1234 read. The brief one stays as set above.
      if (direction == TDirection::FromMm) {
        e.full = FormatMessage(words.skipped_read_as,
                               {QuotedPiece(words, piece), DigitsAndPointsRead(words, cp932)});
      }
      break;
    case TReadingIssue::UnknownUnit:
      // Blanks before the unit are dropped so that the quotes hold only the unit itself.
      e = both(words.not_a_unit, words.not_a_unit_brief, WithoutLeadingBlanks(piece));
      break;
    case TReadingIssue::SpacedUnit:
      e = both(words.spaced_unit, words.spaced_unit_brief, WithoutLeadingBlanks(piece));
      break;
    case TReadingIssue::UnusedNumber:
      e = both(words.unused_number, words.unused_number, piece);
      break;
    case TReadingIssue::NoKujiraForm:
      e = both(words.no_kujira_form, words.no_kujira_form, piece);
      break;
  }
  // The report describes one problem and counts them all: a count of 3 adds （ほか 2 か所）. Only the
  // full sentence gets this. The number also goes to more_problems, so that a language can choose
  // its wording by it; the Japanese one ignores it.
  if (report.count > 1) {
    const auto more = static_cast<unsigned long>(report.count - 1);
    e.full = FormatMessage(words.more_problems(more), {e.full, IntegerText(report.count - 1)});
  }
  return e;
}

TReadingExplanation ExplainDash(const TReadingWords& words, std::string_view cp932,
                                const TReadingReport& report) {
  // Empty sentences mean no such dash; BoxReadingNoteText tests `full` for that.
  if (!report.dash_adds) return {};
  const std::string q =
      QuotedPiece(words, cp932.substr(std::min(report.dash_at, cp932.size()), report.dash_size));
  const char* brief = words.dash_adds_brief != nullptr ? words.dash_adds_brief : words.dash_adds;
  return {FormatMessage(words.dash_adds, {q}), FormatMessage(brief, {q})};
}

TReadingNoteText BoxReadingNoteText(std::string_view box, TDirection direction,
                                    std::string_view cp932, const TReadingReport& report) {
  const TReadingExplanation dash = ExplainDash(kJapanese, cp932, report);
  const std::string named = std::string(box) + "：";
  // A text read whole can still need a note, for its dash alone. With neither, the empty result
  // stands for no note.
  if (report.clean()) {
    if (dash.full.empty()) return {};
    return {{named + dash.full, named + dash.brief, dash.brief},
            named + QuotedPiece(kJapanese, cp932) + "\n" + dash.full + "。"};
  }
  const TReadingExplanation e = ExplainReading(kJapanese, direction, cp932, report);
  // When there is a misread piece too, the dash is told only in the details, and the short texts
  // keep to the misreading.
  std::string details = named + QuotedPiece(kJapanese, cp932) + "\n" + e.full + "。\n";
  if (!dash.full.empty()) details += dash.full + "。\n";
  return {{named + e.full, named + e.brief, e.brief},
          details + Afterword(direction, cp932, report)};
}

TReadingNoteText SelectionReadingNoteText(std::size_t line_count, std::size_t misread,
                                          std::size_t first_line, TDirection direction,
                                          std::string_view cp932, const TReadingReport& report) {
  const std::string lines = IntegerText(static_cast<long long>(line_count));
  const std::string count =
      "行数：" + lines + "　読めない部分のある行：" + IntegerText(static_cast<long long>(misread));
  const std::string line = IntegerText(static_cast<long long>(first_line)) + " 行目";
  // The report's offsets count from the start of cp932, so both must belong to the line numbered
  // first_line, not to the whole selection.
  const TReadingExplanation e = ExplainReading(kJapanese, direction, cp932, report);
  return {{count + "（" + line + "：" + e.full + "）", count + "（" + line + "：" + e.brief + "）",
           count + "（最初は " + line + "）", count},
          "行数：" + lines + "\n読めない部分のある行が " +
              IntegerText(static_cast<long long>(misread)) + " 行あります。最初は " + line +
              " です。\n" + line + QuotedPiece(kJapanese, cp932) + "：\n" + e.full + "。\n" +
              Afterword(direction, cp932, report)};
}

}  // namespace kedrow
