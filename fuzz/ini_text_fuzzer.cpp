// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's text: read a key, write a key, read again.
//
// Input (FuzzedDataProvider): the section, the key and the value, each ended by a
// backslash and one more byte ("Form\|F1_X\|192\|"), then the file's text. After a
// write the key reads back as written, every other key of the text reads as before,
// and nothing but the old value of the one key line is gone.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reader_chars.h"
#include "files/ini_text.h"
#include "fuzz/fuzz_check.h"

namespace {

using kedrow::fuzz::Check;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Equal after folding every ASCII letter, trail bytes included: this says "equal"
// wherever the file layer does (and a little more often), so a pair it tells apart
// is surely another key.
bool LooselyEqual(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return fold(x) == fold(y); });
}

// Section and key names as a reader of the text sees them, at most 12 of each.
void CollectNames(std::string_view text, std::vector<std::string>& sections,
                  std::vector<std::string>& keys) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(at, end - at));
    if (line.starts_with("\xEF\xBB\xBF")) line = Trim(line.substr(3));
    if (line.starts_with('[')) {
      std::size_t close = 1;
      while (close < line.size() && line[close] != ']')
        close += kedrow::IsReaderLeadByte(static_cast<unsigned char>(line[close])) ? 2 : 1;
      if (sections.size() < 12)
        sections.emplace_back(Trim(line.substr(1, std::min(close, line.size()) - 1)));
    } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
      if (keys.size() < 12) keys.emplace_back(Trim(line.substr(0, eq)));
    }
    at = end + 1;
  }
}

bool Refused(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view breaks("\r\n\0", 3);
  const std::string_view s = Trim(section), k = Trim(key);
  return s.empty() || kedrow::IsReaderLeadByte(static_cast<unsigned char>(s.back())) || k.empty() ||
         section.find_first_of(breaks) != std::string_view::npos ||
         key.find_first_of(breaks) != std::string_view::npos ||
         value.find_first_of(breaks) != std::string_view::npos ||
         section.find(']') != std::string_view::npos || k.find('=') != std::string_view::npos ||
         k.front() == '[' || k.front() == ';' || k.front() == '#';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string section = provider.ConsumeRandomLengthString(24);
  const std::string key = provider.ConsumeRandomLengthString(24);
  const std::string value = provider.ConsumeRandomLengthString(48);
  const std::string text = provider.ConsumeRemainingBytesAsString();

  const std::optional<std::string> before = kedrow::FindIniValue(text, section, key);
  Check(before == kedrow::FindIniValue(text, section, key), "FindIniValue: same result twice");
  const std::optional<std::string> written = kedrow::SetIniValue(text, section, key, value);
  Check(written == kedrow::SetIniValue(text, section, key, value),
        "SetIniValue: same result twice");
  if (!written) {
    Check(Refused(section, key, value), "SetIniValue: refuses only what would not read back");
    return 0;
  }
  const std::string& after = *written;

  Check(kedrow::FindIniValue(after, section, key) == std::string(Trim(value)),
        "SetIniValue: the key reads back as written");
  Check(kedrow::SetIniValue(after, section, key, value) == after,
        "SetIniValue: writing the same value again changes nothing");
  const std::optional<std::string> other = kedrow::SetIniValue(after, section, key, "x");
  Check(other && kedrow::SetIniValue(*other, section, key, value) == after,
        "SetIniValue: writing another value and back restores the text");

  // Nothing is lost but the old value: what the write removed lies within one line.
  std::size_t prefix = 0;
  while (prefix < text.size() && prefix < after.size() && text[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < text.size() - prefix && suffix < after.size() - prefix &&
         text[text.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  const std::string_view removed =
      std::string_view(text).substr(prefix, text.size() - prefix - suffix);
  Check(removed.find_first_of("\r\n") == std::string_view::npos,
        "SetIniValue: only the old value of one line is replaced");

  // Every other key reads as before.
  std::vector<std::string> sections{section}, keys{key};
  CollectNames(text, sections, keys);
  for (const std::string& s : sections) {
    for (const std::string& k : keys) {
      if (LooselyEqual(s, section) && LooselyEqual(k, key)) continue;
      Check(kedrow::FindIniValue(text, s, k) == kedrow::FindIniValue(after, s, k),
            "SetIniValue: every other key reads as before");
    }
  }
  return 0;
}
