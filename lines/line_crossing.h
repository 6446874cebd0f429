// SPDX-License-Identifier: GPL-3.0-or-later
// One line through a conversion. The conversions work on CP932; the front ends hold UTF-8 (the
// window's editor, kedrow-cli's streams, the browser page) or CP932 (kedrow-cli -e cp932). A
// line crosses into CP932, is converted by AppendConvert, and its result crosses back, appended
// to the output with no string of its own per line. Every front end calls this one crossing.
// No threads and no I/O: it builds for the browser too.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/conversion.h"
#include "core/exact_notation.h"
#include "text/utf8_text.h"

namespace kedrow {

enum class TLineEncoding { Utf8, Cp932 };

// `utf8` with each vulgar fraction (U+00BC-00BE, U+2150-215E), which CP932 cannot hold, spelled
// as the fraction it is, into `out`: directly after a digit it is added to the number
// (‹5′3½″› -> ‹5′3 1/2″›), elsewhere it is its value (‹½in› -> ‹1/2in›). Returns false, leaving
// `out` alone, for a text without one.
bool SpellVulgarFractions(std::string_view utf8, std::string& out);

class TLineCrossing {
 public:
  explicit TLineCrossing(TConversion conversion, TLineEncoding encoding = TLineEncoding::Utf8)
      : conversion_(std::move(conversion)),
        utf8_(encoding == TLineEncoding::Utf8),
        spells_(conversion_.direction() == TDirection::ToTarget ||
                conversion_.direction() == TDirection::Calc),
        units_in_utf8_(utf8_ && conversion_.direction() == TDirection::ToTarget &&
                       WritesUnitsInUtf8(conversion_.target()) &&
                       IsAscii(conversion_.decimal_separator())),
        written_(conversion_) {
    if (units_in_utf8_) written_.set_unit_bytes(TUnitBytes::Utf8);
  }

  // Appends to `out` exactly the bytes of Cp932ToUtf8(Convert(conversion, Utf8ToCp932(line)))
  // (in CP932, Convert(conversion, line); for ToTarget and Calc, of the line's vulgar fractions
  // spelled out by SpellVulgarFractions and its numerals by SpellJapaneseNumerals), with the best
  // fits and the '?' of text/cp932_best_fit.h. ASCII, the same in both encodings and most lines,
  // crosses neither way; other lines cross through two buffers kept from line to line. Throws
  // FloatOverflow as Convert does, leaving `out` as it was. It also counts the lines with a result
  // that the core's reading report finds read only in part, and keeps the first, so that the window
  // can say so; the results do not depend on it.
  void Append(std::string_view line, std::string& out) {
    bool lossy = false;
    const std::size_t size = out.size();
    const std::string_view cp932 = ToCp932(line, nullptr, lossy);
    AppendConverted(cp932, out, &report_);
    // A line without a result stays as it was: nothing of it was misread into the text.
    if (!report_.clean() && out.size() != size && misread_++ == 0) {
      first_misread_ = line;
      first_misread_cp932_ = cp932;
      first_misread_report_ = report_;
    }
  }

  // Append in its two steps, for a caller that acts between them (kedrow-cli warns of a line
  // read only in part). First the line in CP932: the line itself when it is ASCII or CP932
  // already; else written over the line's own bytes when `writable` points at them (no
  // character grows, so a line of a hundred megabytes needs no second hundred), or into a
  // buffer kept here, valid until the next call. `lossy` is set when a character CP932 cannot
  // hold became '?'. For convert and calc (ToTarget, Calc) a vulgar fraction (½, ⅜ …), which
  // CP932 cannot hold, is first spelled as the fraction it is: ‹5′3½″› crosses as ‹5′3 1/2″›;
  // and in either encoding the kanji numerals and 半 are spelled in digits and units
  // (SpellJapaneseNumerals): ‹三尺五寸› as ‹3尺5寸›.
  // ASCII, most lines, is decided here, inline: it is the whole work of the crossing for them.
  std::string_view ToCp932(std::string_view line, char* writable, bool& lossy) {
    // A CP932 line that nothing spells out is its own CP932 text, ASCII or not.
    if (!(utf8_ || spells_) || IsAscii(line)) return line;
    return NonAsciiToCp932(line, writable, lossy);
  }
  // Then the conversion of that CP932 text, appended to `out` in the line's encoding, with the
  // reading report when `report` is not nullptr. Throws FloatOverflow, `out` as it was.
  void AppendConverted(std::string_view cp932, std::string& out, TReadingReport* report) {
    const std::size_t size = out.size();
    AppendConvert(out, written_, cp932, report);  // on FloatOverflow, `out` as it was
    if (utf8_ && !IsAscii(std::string_view(out.data() + size, out.size() - size))) {
      ResultToUtf8(out, size);
    }
  }

  // Every line so far was ASCII, and so was every result: a character to a byte.
  bool ascii() const { return ascii_; }

  const TConversion& conversion() const { return conversion_; }

  // The reading report of the last line given to Append.
  const TReadingReport& report() const { return report_; }

  // The lines given to Append read only in part so far, and the first of them (a view of the
  // line given), in CP932 and its report.
  std::size_t misread() const { return misread_; }
  std::string_view first_misread() const { return first_misread_; }
  const std::string& first_misread_cp932() const { return first_misread_cp932_; }
  const TReadingReport& first_misread_report() const { return first_misread_report_; }

 private:
  std::string_view NonAsciiToCp932(std::string_view line, char* writable, bool& lossy);
  void ResultToUtf8(std::string& out, std::size_t from);

  TConversion conversion_;
  bool utf8_;
  bool spells_;            // convert and calc: vulgar fractions and kanji numerals are spelled out
  bool units_in_utf8_;     // convert to a Japanese compound in UTF-8: its units are written so
  TConversion written_;    // conversion_, with the compound's units in UTF-8 when units_in_utf8_
  std::string cp932_;      // a line that is not ASCII, in CP932
  std::string fractions_;  // a line with vulgar fractions spelled out, before it crosses
  std::string numerals_;   // a CP932 line with kanji numerals and 半 spelled out
  std::string result_;     // a result that is not ASCII, before it crosses back
  bool ascii_ = true;
  TReadingReport report_;
  std::size_t misread_ = 0;
  std::string_view first_misread_;
  std::string first_misread_cp932_;
  TReadingReport first_misread_report_;
};

}  // namespace kedrow
