// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/line_crossing.h"

#include "text/cp932_best_fit.h"
#include "text/utf8_text.h"

namespace kedrow {

std::string_view TLineCrossing::ToCp932(std::string_view line, char* writable, bool& lossy) {
  if (!utf8_ || IsAscii(line)) return line;
  ascii_ = false;
  if (writable != nullptr) {
    return std::string_view(writable, Utf8ToCp932InPlace(writable, line.size(), &lossy));
  }
  // Emptied first because the crossing appends; the string is a member, so its memory can serve
  // the next line that is not ASCII.
  cp932_.clear();
  AppendUtf8ToCp932(cp932_, line, &lossy);
  return cp932_;
}

void TLineCrossing::AppendConverted(std::string_view cp932, std::string& out,
                                    TReadingReport* report) {
  // Marks where this line's result begins: earlier results in `out` are already UTF-8, so only the
  // bytes from here on cross back.
  const std::size_t size = out.size();
  AppendConvert(out, conversion_, cp932, report);  // on FloatOverflow, `out` as it was
  if (utf8_ && !Cp932TailToUtf8(out, size, result_)) ascii_ = false;
}

}  // namespace kedrow
