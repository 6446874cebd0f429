// SPDX-License-Identifier: GPL-3.0-or-later
// What a reader could not use in a text, reported beside its result and never changing it.
//
// The readers stay lenient, as the window needs them: a text that is no number counts as 0, an
// unknown unit as millimetres. A caller that must know whether a result is a real reading (a
// script, a strict filter) asks for this report; the window never does.
#pragma once

#include <cstddef>

namespace kedrow {

enum class TReadingIssue {
  None,        // every character was read as written
  NoNumber,    // a text that is not empty holds no number at all (‹banana›); read as 0
  NotANumber,  // a number text that reads as 0 only because it is malformed (‹1.2.3›)
  Skipped,  // characters passed over without a word (‹-› of ‹-5›, ‹e› of ‹1e3›, a comma
            // that separates no thousands, as in ‹1,5›)
  UnknownUnit,   // a unit text that is no unit, read as millimetres (‹furlongs›)
  SpacedUnit,    // a unit written after a space, which makes it no unit (‹ m› of ‹1.5 m›)
  UnusedNumber,  // a number the evaluation reads and then drops (‹5› of ‹5  3in›)
  NoKujiraForm,  // a unit after 鯨 that has no 鯨尺 form, read as it stands (‹間› of ‹鯨2間›)
};

struct TReadingReport {
  TReadingIssue issue = TReadingIssue::None;  // the problem to name first
  std::size_t begin = 0;                      // its bytes in the text
  std::size_t size = 0;
  int count = 0;  // problems found in all, up to kMaxCount
  static constexpr int kMaxCount = 1 << 30;

  // Advice beside the problems, which it does not count (nothing was misread): a '-' between two
  // lengths, not feet and inches, that the reading takes as a separator, adding the lengths
  // (‹-› of ‹3間-2尺›). The first such '-'.
  bool dash_adds = false;
  std::size_t dash_at = 0;
  std::size_t dash_size = 0;

  bool clean() const { return count == 0; }

  void NoteDashAdds(std::size_t at, std::size_t length) {
    if (dash_adds) return;
    dash_adds = true;
    dash_at = at;
    dash_size = length;
  }

  // Counts a problem and keeps the one to name: one that leaves no number (the text then reads
  // as 0) before the others, then the leftmost.
  void Note(TReadingIssue what, std::size_t at, std::size_t length) {
    if (count < kMaxCount) ++count;
    const bool zeroes = LeavesNoNumber(what);
    const bool first_zeroes = LeavesNoNumber(issue);
    if (issue == TReadingIssue::None || (zeroes && !first_zeroes) ||
        (zeroes == first_zeroes && at < begin)) {
      issue = what;
      begin = at;
      size = length;
    }
  }

 private:
  static bool LeavesNoNumber(TReadingIssue what) {
    return what == TReadingIssue::NoNumber || what == TReadingIssue::NotANumber;
  }
};

}  // namespace kedrow
