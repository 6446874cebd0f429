// SPDX-License-Identifier: GPL-3.0-or-later
// What a file held when it was read, to tell later whether another program has changed it since.
//
// The bytes decide: a file rewritten with the very same bytes (touched, or saved unchanged by
// another editor) is still the file that was read, and a change within the same tick of a coarse
// file-system clock is still a change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kedrow {

struct TFileStamp {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;  // XXH3 (64 bits) over every byte
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// The stamp of `bytes` as read from a file.
TFileStamp StampOf(std::string_view bytes);

// The stamp of what the regular file at `path` holds now, read a piece at a time; nullopt when
// nothing is there, it cannot be read or it is no plain file.
std::optional<TFileStamp> StampFile(const std::string& path);

// The stamp of what the open regular file `fd` holds from where it is read to its end, read a
// piece at a time; nullopt when it cannot be read or is no plain file. `expected_size`, when
// given, is the only size worth reading: a file of another size gives nullopt at once.
std::optional<TFileStamp> StampOpenFile(int fd,
                                        std::optional<std::uint64_t> expected_size = std::nullopt);

// True when a regular file is at `path` and holds the bytes `stamp` was made of. A file of
// another size is told without reading it; one of the same size is read again, a piece at a time.
// Gone, unreadable or no longer a plain file counts as changed.
bool IsFileAsStamped(const std::string& path, const TFileStamp& stamp);

}  // namespace kedrow
