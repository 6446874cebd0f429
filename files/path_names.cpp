// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/path_names.h"

namespace kedrow {

// A slash at index 0 is kept, since cutting there would leave an empty folder.
std::string DirOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// "a/" gives "": substr may start at the end.
std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace kedrow
