// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: one key of one section read at a time; one key, or all of them at once,
// written.
//
// Every call reads the whole file; a write replaces it whole (whole_file.h), so that a crash
// or a full disk never leaves it cut short. The syntax is that of ini_text.h. Texts are CP932
// bytes; the path is in the file system's own form.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kedrow {

// Sets `value` to the value of `key` in `section` of the file at `path`, cut to at most
// buffer_size - 1 bytes (a two-byte character is not split, and a NUL byte ends the value), and
// returns true when at least one byte came back. A missing file, section or key, an empty value,
// a file that cannot be read and a buffer_size below 2 all give the empty text and false.
//   file "[Comb]\nC1=43\n": IniReadStr("Comb", "C1", v, path, 22) -> true, v == "43"
//   IniReadStr("Comb", "C1", v, path, 2) -> true, v == "4"
bool IniReadStr(std::string_view section, std::string_view key, std::string& value,
                const std::string& path, int buffer_size);

// Sets `key` of `section` in the file at `path` to `value`, creating the file (not its folder),
// the section and the key as needed and keeping everything else of the file as it was. Returns
// true when the file now holds the value. A file that cannot be read (other than a missing one)
// is left untouched and gives false, as do a name or value that would not read back
// (ini_text.h) and a failed write.
bool IniWriteStr(std::string_view section, std::string_view key, std::string_view value,
                 const std::string& path);

struct TIniValue {
  std::string_view section;
  std::string_view key;
  std::string_view value;
};

// Every value of `values`, in their order, as that many IniWriteStr calls would leave the file,
// byte for byte, but read once and written once, atomically: one new file, flushed and renamed
// over the old one, and none when the file holds every value already. A name or value that would
// not read back is left out, as IniWriteStr refuses it, and the others are still written. Returns
// true when the file now holds every value; a file that cannot be read (other than a missing one)
// is left untouched and gives false.
bool IniWriteValues(std::span<const TIniValue> values, const std::string& path);

}  // namespace kedrow
