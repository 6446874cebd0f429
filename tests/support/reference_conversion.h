// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions by their defining steps alone: the reference the fast paths are checked
// against. Test support: the tests, the fuzzers and the benchmarks link it (kedrow_reference),
// the program never does.
//
// Every step is taken as written, with no shortcut: each product, quotient and sum in
// extended, whole parts by std::trunc, each count of a compound text by its own extended
// division, numbers written from their 18 significant digits (FormatFixedByDigits). Slow
// on purpose; what it shows is what the conversions must write, byte for byte, and where
// they must fail with FloatOverflow.
#pragma once

#include <string>
#include <string_view>

#include "core/rounding.h"

namespace kedrow {

// RoundToDigits, step by step.
double ReferenceRoundToDigits(double x, int d, TRoundMode rule);

// ConvertFromMm of a millimetre text (decimal separator '.'), for digits 0..9 and the three rules.
std::string ReferenceConvertFromMm(std::string_view mm_text, int target, int digits,
                                   TRoundMode rule);

// EvaluateQuantityText of an entry (decimal separator '.'): the reading itself is the
// quantity reader's, the rounding and the writing are the reference's.
std::string ReferenceEvaluateQuantityText(std::string_view entry, int digits, TRoundMode rule);

}  // namespace kedrow
