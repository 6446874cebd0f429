// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy of a save in place: the old bytes of a file that is overwritten where it
// stands (hard links, a folder that takes no new file, a file the user cannot give a new owner),
// kept in the user's state folder until the new bytes are on the disk, so that a kill or a power
// loss half-way loses nothing.
//
// A copy is one file per document, named after the document's full path, holding a short header
// (the document's path, device and inode, the size and hash of the old bytes, the size of the new
// ones and a hash of each block of 512 of them) and the old bytes. The header tells the states a
// broken save can leave (each block the old bytes or the new ones) from later work, which the copy
// must never overwrite unasked. It is complete before the document is touched (written under a
// temporary name in a folder of the user's own, never through a link, with the document's
// permission bits, flushed, renamed, the rename flushed) and removed once the new bytes are
// flushed.
#pragma once

#include <sys/stat.h>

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

// Writes the recovery copy of `document` (already link-free), the file `st` holding `old_bytes`,
// before `new_bytes` are written over them in place, into `folder`, making the folder private to
// the user when it is missing. A folder that is a link, or that is not the user's own and closed
// to others, takes no copy (permission_denied); a link at the copy's name is replaced, never
// followed. The copy is on the disk when this returns without error.
std::error_code WriteRecoveryCopy(const std::string& folder, const std::string& document,
                                  const struct stat& st, std::string_view old_bytes,
                                  std::string_view new_bytes);

// Removes the copy of `document` in `folder`, and makes the removal durable.
void RemoveRecoveryCopy(const std::string& folder, const std::string& document);

enum class TRecoveryState {
  None,      // no copy, or one that is not whole or belongs to another file
  Finished,  // the document holds the old or the new bytes whole: the copy is no longer needed
  Torn,      // the save was cut off: each block is the old or the new bytes, none whole
  Changed,   // the file is another, or has been written since the save was cut off: later work
};

// What the copy of the document at `path` in `folder` means now. A Finished copy is removed here;
// a Changed one stays, for the user to decide.
TRecoveryState InspectRecoveryCopy(const std::string& folder, const std::string& path);

// Puts the copy's old bytes back into the document at `path` and removes the copy once they are
// on the disk. The copy stays when that fails.
std::error_code RestoreRecoveryCopy(const std::string& folder, const std::string& path);

// The hidden name a save by rename gives its new file beside the document for the moment between
// its naming and the rename, noted in the recovery folder before the name is taken: a save killed
// in between leaves the note, and RemoveLeftTemporaries removes that file later, and only that one.
class TTemporaryRecord {
 public:
  explicit TTemporaryRecord(std::string folder);  // empty: nothing is noted
  TTemporaryRecord(const TTemporaryRecord&) = delete;
  TTemporaryRecord& operator=(const TTemporaryRecord&) = delete;
  ~TTemporaryRecord();  // the note goes: the name has been renamed or removed

  // `path` is about to be the name of the file open as `fd`, or, with -1, of a file about to be
  // made there. Best effort: a note that cannot be written leaves the save as it was.
  void Note(const std::string& path, int fd);

 private:
  std::string folder_;
  int dir_fd_ = -1;
  int fd_ = -1;
  std::string name_;
};

// Removes each file that a save killed before its rename left under a hidden name beside its
// document, as noted in `folder`, and the notes: only a file that is still the very file noted
// (its device and inode; an empty file of the user's own for a name noted before the file was
// made), never another program's that looks alike, and only for notes no running save holds.
void RemoveLeftTemporaries(const std::string& folder);

}  // namespace kedrow
