// SPDX-License-Identifier: GPL-3.0-or-later
// What the page says when a table of a range has none, in Japanese, with the pieces quoted and
// cut as the notes quote theirs: kedrow-cli table's refusals, in the page's words.
#pragma once

#include <string>
#include <string_view>

#include "lines/range_table.h"

namespace kedrow {

// Why a table's bound or step, `utf8` typed in the box named `box`, has no clean value.
//   "表の開始", "abc" -> ‹表の開始：「abc」は、長さまたは式として最後まで読めません›.
std::string TableArgumentText(std::string_view box, std::string_view utf8);

// Why a range gives no table (not TTableFault::None).
//   StepNotPositive -> ‹表の刻みには 0 より大きい値を指定します›.
std::string TableFaultText(TTableFault fault);

}  // namespace kedrow
