// SPDX-License-Identifier: GPL-3.0-or-later
// The captions, accessible names, descriptions and list labels the window and the browser page
// share, from words/control_words.def, the one place they are written.
#pragma once

#include <string_view>

namespace kedrow::control_words {

#define KEDROW_WORD(name, text) inline constexpr std::string_view name = text;
#include "words/control_words.def"
#undef KEDROW_WORD

// The rules' labels by TRoundMode (rmTruncate, rmRoundUp, rmHalfUp).
inline constexpr std::string_view kRules[] = {kRuleTruncate, kRuleRoundUp, kRuleHalfUp};

}  // namespace kedrow::control_words
