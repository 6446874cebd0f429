// SPDX-License-Identifier: GPL-3.0-or-later
// Whole sentences with their pieces put in, for every front end and every language.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kedrow {

// `format` with its "%s" replaced by the texts of `args` in order, "%N$s" by the N-th (from 1),
// for a language that puts them in another order, and "%%" by "%". Numbers are given as texts,
// written by the caller, so that no locale can change a digit. A directive without its text
// gives nothing and any other '%' stands as it is: a faulty catalogue gives a wrong sentence,
// never a crash or a read of memory it does not own.
//   FormatMessage("option %s needs a value", {"'-t'"}) -> "option '-t' needs a value"
//   FormatMessage("%2$s, %1$s", {"a", "b"})            -> "b, a"
std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace kedrow
