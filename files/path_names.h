// SPDX-License-Identifier: GPL-3.0-or-later
// The folder and the last name of a path, as text: no file is looked at. Its own small library,
// so that what needs only these (messages/, finding the catalogue beside the program) links no
// file I/O.
#pragma once

#include <string>

namespace kedrow {

// The folder and the last name of a path: "/a/b" -> "/a", "b"; "/b" -> "/", "b"; "b" -> ".", "b".
std::string DirOf(const std::string& path);
std::string BaseOf(const std::string& path);

}  // namespace kedrow
