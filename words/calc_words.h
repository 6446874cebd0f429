// SPDX-License-Identifier: GPL-3.0-or-later
// What the window and the page say when a calculation or a table of a range has no answer, in
// Japanese: kedrow-cli's Japanese catalogue says the same of an expression (tests/cli compares
// them), with the pieces quoted and cut as the notes quote theirs.
#pragma once

#include <string>
#include <string_view>

#include "core/length_expression.h"
#include "lines/range_table.h"

namespace kedrow {

// Why the expression `cp932` has no value, naming the piece the error is about.
//   ‹1尺 × 2尺›, LengthTimesLength at ‹×› ->
//   ‹「×」で長さどうしを掛けています（面積は長さではありません）›.
std::string ExpressionErrorText(const TExpressionError& error, std::string_view cp932);

// Why a table's bound or step, `utf8` typed in the box named `box`, has no clean value.
//   "表の開始", "abc" -> ‹表の開始：「abc」は、長さまたは式として最後まで読めません›.
std::string TableArgumentText(std::string_view box, std::string_view utf8);

// Why a range gives no table (not TTableFault::None).
//   StepNotPositive -> ‹刻みには 0 より大きい値を指定します›.
std::string TableFaultText(TTableFault fault);

}  // namespace kedrow
