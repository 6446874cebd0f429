// SPDX-License-Identifier: GPL-3.0-or-later
// Which file the command-line argument names.
#pragma once

#include <string>

#include "files/path_names.h"

namespace kedrow {

// True when something that is not a folder is at `path` (a relative path is taken against the
// working folder). What kind of file it is, and whether it can be read, loading finds out.
bool IsExistingFile(const std::string& path);

// True when nothing at all, not even a symbolic link, is at `path`.
bool IsNameFree(const std::string& path);

// The argument as given when it names a file; else, for a relative argument, `exe_dir` followed
// by it when that names a file; else the empty text. The argument is only ever a path: nothing
// in it is run, expanded or interpreted. A folder and the empty argument name no file, and an
// absolute path is never put under the executable's folder.
//   ResolveDocumentPath("a.txt", "/opt/k/") -> "a.txt" when ./a.txt exists,
//                                              "/opt/k/a.txt" when only that exists, else ""
std::string ResolveDocumentPath(const std::string& argument, const std::string& exe_dir);

// Where the document an argument names is created when ResolveDocumentPath finds no file: the
// argument as given (a relative one in the working folder), or the empty text when it cannot name
// a new file: empty, ending in '/', or naming something that is there (a folder).
//   NewDocumentPath("new.txt") -> "new.txt" when nothing is at ./new.txt
//   NewDocumentPath("sub/")    -> ""
std::string NewDocumentPath(const std::string& argument);

}  // namespace kedrow
