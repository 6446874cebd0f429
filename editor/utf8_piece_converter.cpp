// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/utf8_piece_converter.h"

#include "text/cp932_best_fit.h"
#include "text/utf8_text.h"

namespace kedrow {

void TUtf8PieceConverter::operator()(std::string_view piece, std::string& out) {
  std::string_view cp932 = piece;
  if (!IsAscii(piece)) {
    ascii_ = false;
    cp932_.clear();
    AppendUtf8ToCp932(cp932_, piece);
    cp932 = cp932_;
  }
  const std::size_t size = out.size();
  try {
    AppendConvert(out, conversion_, cp932, &report_);
  } catch (...) {
    out.resize(size);  // nothing of a failed line
    throw;
  }
  // A piece without a result stays as it was: nothing of it was misread into the text.
  if (!report_.clean() && out.size() != size && misread_++ == 0) first_misread_ = piece;
  if (!Cp932TailToUtf8(out, size, result_)) ascii_ = false;
}

}  // namespace kedrow
