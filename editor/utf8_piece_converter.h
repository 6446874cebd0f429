// SPDX-License-Identifier: GPL-3.0-or-later
// One line of the editor, which holds UTF-8, through a conversion, which works on CP932: across,
// converted and back, appended to the selection's result.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/conversion.h"

namespace kedrow {

// Appends to `out` exactly the bytes of Cp932ToUtf8(Convert(conversion, Utf8ToCp932(piece))),
// with the best fits and the '?' of text/cp932_best_fit.h, without a string of its own per line:
// ASCII, the same in both encodings and most lines, crosses neither way, and other lines cross
// through two buffers kept from line to line. Throws FloatOverflow as Convert does, leaving `out`
// as it was. It also counts the pieces with a result that the core's reading report finds read
// only in part, and keeps the first, so that the window can say so; the results do not depend
// on it.
class TUtf8PieceConverter {
 public:
  explicit TUtf8PieceConverter(TConversion conversion) : conversion_(std::move(conversion)) {}

  void operator()(std::string_view piece, std::string& out);

  // Every piece so far was ASCII, and so was every result: a character to a byte.
  bool ascii() const { return ascii_; }
  // The pieces read only in part so far, and the first of them (a view of the piece given).
  std::size_t misread() const { return misread_; }
  std::string_view first_misread() const { return first_misread_; }

 private:
  TConversion conversion_;
  std::string cp932_;   // a piece that is not ASCII, in CP932
  std::string result_;  // a result that is not ASCII, before it crosses back
  bool ascii_ = true;
  TReadingReport report_;
  std::size_t misread_ = 0;
  std::string_view first_misread_;
};

}  // namespace kedrow
