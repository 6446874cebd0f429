// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow-cli table: the lengths of a range, each in two notations.
#pragma once

#include <string>

#include "cli/command_line.h"
#include "cli/output.h"
#include "lines/range_table.h"

namespace kedrow::cli {

// Writes the rows k = 0, 1, ... while FROM + k·STEP ≤ TO (options.texts, each a length or an
// expression as calc reads it, compared exactly): the row's value in options.source, a tab, and
// the same value in options.target, with the same decimals and rule. Returns the exit status. A
// FROM, TO or STEP without a clean value, STEP ≤ 0, TO < FROM or more than kMaxTableRows rows is
// bad usage: nothing is written, `usage_error` names the fault, and the status is kExitUsage.
// A row that overflows in a notation leaves that field empty, with a message and status 1.
//   table -t mm -d 1 1尺 1丈 1尺 -> ‹303.0mm\t303.0mm› … ‹3030.3mm\t3030.3mm›, 10 rows.
int WriteTable(const TCliOptions& options, TOutput& out, std::string& usage_error);

}  // namespace kedrow::cli
