// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy of a save in place: the old bytes of a file that is overwritten where it
// stands (hard links, a folder that takes no new file), kept in the user's state folder until the
// new bytes are on the disk, so that a kill or a power loss half-way loses nothing.
//
// A copy is one file per document, named after the document's full path, holding a short header
// (the document's path, the size and hash of the old and of the new bytes) and the old bytes.
// It is complete before the document is touched (written under a temporary name, flushed,
// renamed, the rename flushed) and removed once the new bytes are flushed.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "files/file_stamp.h"

namespace kedrow {

// Where recovery copies are kept: `xdg_state_home` + "/kedrow" when it is an absolute path, else
// `home` + "/.local/state/kedrow"; null stands for an unset variable. The empty text without
// either: no copy can be kept.
//   RecoveryFolder(nullptr, "/home/u") -> "/home/u/.local/state/kedrow"
std::string RecoveryFolder(const char* xdg_state_home, const char* home);

// What a save in place does about its recovery copy.
struct TInPlaceRecovery {
  std::string folder;         // RecoveryFolder; empty when there is none
  bool without_copy = false;  // the user has agreed to a save in place with no copy
};

// The copy's path in `folder` for the document at `path`: its links followed and its folder made
// absolute, so that every name of the same file gives the same copy. Empty when `folder` is
// empty or the document's folder cannot be resolved.
std::string RecoveryCopyPath(const std::string& folder, const std::string& path);

// Writes the recovery copy of `document` (already link-free) into `folder`, making the folder
// private to the user when it is missing; `new_stamp` is of the bytes about to be written. The
// copy is on the disk when this returns without error.
std::error_code WriteRecoveryCopy(const std::string& folder, const std::string& document,
                                  std::string_view old_bytes, const TFileStamp& new_stamp);

// Removes the copy of `document` in `folder`, and makes the removal durable.
void RemoveRecoveryCopy(const std::string& folder, const std::string& document);

enum class TRecoveryState {
  None,      // no copy, or one that is not whole or belongs to another file
  Finished,  // the document holds the old or the new bytes whole: the copy is no longer needed
  Torn,      // the document holds neither: the save was cut off, the copy holds the old bytes
};

// What the copy of the document at `path` in `folder` means now. A Finished copy is removed here.
TRecoveryState InspectRecoveryCopy(const std::string& folder, const std::string& path);

// Puts the copy's old bytes back into the document at `path` and removes the copy once they are
// on the disk. The copy stays when that fails.
std::error_code RestoreRecoveryCopy(const std::string& folder, const std::string& path);

}  // namespace kedrow
