// SPDX-License-Identifier: GPL-3.0-or-later
// The piece of a text a reading report names (reading_report.h), as a front end quotes it.
#pragma once

#include <string_view>

namespace kedrow {

// A unit piece without the blanks that set it apart from its number: the spaces and full-width
// spaces before it. A tab is kept, since it is what made the unit unknown. The window's note and
// kedrow-cli's message both quote the unit this way.
//   ‹ m› -> ‹m›;  ‹　 in› -> ‹in›;  ‹\tm› -> ‹\tm›;  ‹  › -> ‹›.
std::string_view WithoutLeadingBlanks(std::string_view cp932);

}  // namespace kedrow
