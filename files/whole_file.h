// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file whole, and replacing a file whole so that it is never left half written.
//
// Paths are byte strings in the file system's own form, handed to the system unchanged.
// Errors come back as std::error_code: the system's errno, or TFileError below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace kedrow {

enum class TFileError {
  NotRegularFile = 1,  // a FIFO, a socket or a device: not something to load or replace
  NotRestored,         // a write in place failed and the old bytes could not be put back
};
std::error_code make_error_code(TFileError e);

// Reads the regular file at `path` into `bytes`. Fails, leaving `bytes` empty, with
// no_such_file_or_directory when nothing is there, is_a_directory for a folder,
// NotRegularFile for anything else that is not a plain file (opening never blocks, even on
// a FIFO), file_too_large beyond `maxBytes`, or the system's error (permission_denied, io_error).
std::error_code ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes);

// Whether the user may write the existing file at `path`: permission_denied when not. For root,
// who may write anything, the file's own write bits decide, as they do for everyone else.
std::error_code WriteAccess(const std::string& path);

// Replaces the file at `path` with `bytes`: writes a new file in the same folder, flushes it to
// the disk and renames it over the old one, so that a crash, a full disk or a failed write leaves
// the old file as it was. The new file has no name until it is complete (where the file system
// allows), so that a process killed half-way leaves no stray file behind either. The new file
// keeps the permission bits (and, where the system allows, the owner) of the file it replaces; a
// file that did not exist gets 0666 less the umask. A symbolic link is followed and its target
// replaced, or created when it does not exist yet.
//
// A file with more than one name (hard links), or in a folder that takes no new file, is written
// in place instead, so that it keeps its names and can be saved at all: its old bytes are kept in
// memory and put back when the write fails. Should that fail too, the result is NotRestored.
// Refuses, touching nothing, a file the user may not write (WriteAccess), a folder
// (is_a_directory) and anything else that is not a plain file (NotRegularFile).
std::error_code ReplaceWholeFile(const std::string& path, std::string_view bytes);

}  // namespace kedrow

template <>
struct std::is_error_code_enum<kedrow::TFileError> : std::true_type {};
