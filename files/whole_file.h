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
};
std::error_code make_error_code(TFileError e);

// Reads the regular file at `path` into `bytes`. Fails, leaving `bytes` empty, with
// no_such_file_or_directory when nothing is there, is_a_directory for a folder,
// NotRegularFile for anything else that is not a plain file (opening never blocks, even on
// a FIFO), file_too_large beyond `maxBytes`, or the system's error (permission_denied, io_error).
std::error_code ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes);

// Replaces the file at `path` with `bytes`: writes a new file in the same folder, flushes it to
// the disk and renames it over the old one, so that a crash, a full disk or a failed write leaves
// the old file as it was and no stray file behind. The new file keeps the permission bits (and,
// where the system allows, the owner) of the file it replaces; a file that did not exist gets
// 0666 less the umask. A symbolic link is followed and its target replaced. Refuses, touching
// nothing, a file the user may not write (permission_denied), a folder (is_a_directory) and
// anything else that is not a plain file (NotRegularFile).
std::error_code ReplaceWholeFile(const std::string& path, std::string_view bytes);

}  // namespace kedrow

template <>
struct std::is_error_code_enum<kedrow::TFileError> : std::true_type {};
