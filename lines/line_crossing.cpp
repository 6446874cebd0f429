// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/line_crossing.h"

#include "text/cp932_best_fit.h"

namespace kedrow {

std::string_view TLineCrossing::Utf8LineToCp932(std::string_view line, char* writable,
                                                bool& lossy) {
  ascii_ = false;
  if (writable != nullptr) {
    return std::string_view(writable, Utf8ToCp932InPlace(writable, line.size(), &lossy));
  }
  cp932_.clear();
  AppendUtf8ToCp932(cp932_, line, &lossy);
  return cp932_;
}

void TLineCrossing::ResultToUtf8(std::string& out, std::size_t from) {
  if (!Cp932TailToUtf8(out, from, result_)) ascii_ = false;
}

}  // namespace kedrow
