// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ini_file.h"

#include <cstdint>
#include <optional>
#include <system_error>

#include "core/reader_chars.h"
#include "files/ini_text.h"
#include "files/whole_file.h"

namespace kedrow {
namespace {

// A settings file is a few hundred bytes; anything beyond this is not ours to parse or rewrite.
constexpr std::uint64_t kMaxSettingsBytes = 16 * 1024 * 1024;

}  // namespace

bool IniReadStr(std::string_view section, std::string_view key, std::string& value,
                const std::string& path, int buffer_size) {
  value.clear();
  std::string text;
  if (ReadWholeFile(path, text, kMaxSettingsBytes)) return false;
  const std::optional<std::string> found = FindIniValue(text, section, key);
  if (!found || buffer_size < 2) return false;

  const std::string_view v = *found;
  const std::size_t limit = static_cast<std::size_t>(buffer_size) - 1;
  std::size_t end = 0;
  while (end < v.size() && v[end] != '\0') {
    const std::size_t width = ReaderCharLength(v, end);
    if (end + width > limit) break;
    end += width;
  }
  value.assign(v.substr(0, end));
  return !value.empty();
}

bool IniWriteStr(std::string_view section, std::string_view key, std::string_view value,
                 const std::string& path) {
  const TIniValue one[] = {{section, key, value}};
  return IniWriteValues(one, path);
}

bool IniWriteValues(std::span<const TIniValue> values, const std::string& path) {
  std::string text;
  const std::error_code error = ReadWholeFile(path, text, kMaxSettingsBytes);
  if (error && error != std::errc::no_such_file_or_directory) return false;
  std::string updated = text;
  bool all = true;
  for (const TIniValue& v : values) {
    if (std::optional<std::string> next = SetIniValue(updated, v.section, v.key, v.value))
      updated = std::move(*next);
    else
      all = false;
  }
  // Nothing to write when the file holds the values already, as at most closes; nothing to
  // create when not one value could be set.
  if ((!error && updated == text) || (error && !all && updated.empty())) return all;
  return !ReplaceWholeFile(path, updated) && all;
}

}  // namespace kedrow
