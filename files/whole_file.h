// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file whole, and replacing a file whole so that it is never left half written.
//
// Paths are byte strings in the file system's own form, handed to the system unchanged.
// Errors come back as std::error_code: the system's errno, or TFileError below.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace kedrow {

struct TInPlaceRecovery;  // recovery_copy.h

enum class TFileError {
  NotRegularFile = 1,  // a FIFO, a socket or a device: not something to load or replace
  NotRestored,         // a write in place failed and the old bytes could not be put back
  NoRecoveryCopy,      // a write in place needs a recovery copy and none could be kept
};
std::error_code make_error_code(TFileError e);

// Reads the regular file at `path` into `bytes`. Fails, leaving `bytes` empty, with
// no_such_file_or_directory when nothing is there, is_a_directory for a folder,
// NotRegularFile for anything else that is not a plain file (opening never blocks, even on
// a FIFO), file_too_large beyond `max_bytes`, or the system's error (permission_denied, io_error).
std::error_code ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t max_bytes);

// As ReadWholeFile, for `name` in the folder open as `dir_fd`; a symbolic link there is never
// followed (too_many_symbolic_link_levels).
std::error_code ReadWholeFileAt(int dir_fd, const std::string& name, std::string& bytes,
                                std::uint64_t max_bytes);

// Whether the user may write the existing file at `path`: permission_denied when not. For root,
// who may write anything, the file's own write bits decide, as they do for everyone else.
std::error_code WriteAccess(const std::string& path);

// Replaces the file at `path` with `bytes`: writes a new file in the same folder, flushes it to
// the disk and renames it over the old one, so that a crash, a full disk or a failed write leaves
// the old file as it was. The new file has no name until it is complete (where the file system
// allows), so that a process killed half-way leaves no stray file behind either; with `recovery`,
// the hidden name it has for the moment between its naming and the rename is noted in the
// recovery folder before it is taken, and the next save or start removes the file a kill left
// there (RemoveLeftTemporaries). The new file takes the owner, the group, the extended attributes
// (ACLs among them) and the permission bits of the file it replaces; a file that did not exist
// gets 0666 less the umask. A symbolic link is followed and its target replaced, or created when
// it does not exist yet.
//
// A file with more than one name (hard links), in a folder that takes no new file, or whose owner,
// group or attributes the user cannot give a new file (bob may not give a file to alice), is
// written in place instead, so that it keeps its names and all the rest: its old bytes are kept
// in memory and put back when the write fails. Should that fail too, the result is NotRestored.
// With `recovery` (recovery_copy.h), the old bytes are also kept on the disk in a recovery copy
// for the time of the write, against a kill or a power loss; where no copy can be kept, the
// result is NoRecoveryCopy and nothing is touched, unless `recovery` allows a write without one.
// Refuses, touching nothing, a file the user may not write (WriteAccess), a folder
// (is_a_directory) and anything else that is not a plain file (NotRegularFile).
std::error_code ReplaceWholeFile(const std::string& path, std::string_view bytes,
                                 const TInPlaceRecovery* recovery = nullptr);

// Creates a file under exactly the name `path`, written whole first and given the name only while
// nothing is there: file_exists, touching nothing, when anything is at the name, a symbolic link
// included (never followed). 0666 less the umask. `recovery` as for ReplaceWholeFile: its
// folder keeps the hidden name until the new file has its own.
std::error_code CreateNewFile(const std::string& path, std::string_view bytes,
                              const TInPlaceRecovery* recovery = nullptr);

// Replaces `name` in the folder open as `dir_fd` (one of the program's own) with `bytes` and the
// permission bits `mode`: written whole under a fresh hidden name there, flushed, renamed over
// `name` and the rename flushed. Whatever is at `name`, a symbolic link included, is replaced and
// never followed.
std::error_code ReplaceFileAt(int dir_fd, const std::string& name, std::string_view bytes,
                              mode_t mode);

// The path a chain of symbolic links ends at. Unlike realpath, a last link that points at nothing
// yet is followed too, so that writing creates its target. As the kernel does for an open, a link
// in a shared folder that anyone may write and only owners may delete from (/tmp) is followed only
// when it belongs to the user or to the folder's owner: permission_denied for another's.
std::error_code FollowLinks(const std::string& path, std::string& target);

}  // namespace kedrow

template <>
struct std::is_error_code_enum<kedrow::TFileError> : std::true_type {};
