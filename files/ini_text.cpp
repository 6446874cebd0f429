// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ini_text.h"

#include <cstddef>

#include "core/reader_chars.h"
#include "lines/line_breaks.h"

namespace kedrow {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// ASCII letters match either case; a two-byte character matches only itself, so that its trail
// byte (which may look like an ASCII letter) is never folded.
bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ReaderCharLength(a, i) == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

// The first ']' that is a character of its own: 0x5D is also a trail byte.
std::size_t FindClosingBracket(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ']') return i;
    if (IsReaderLeadByte(static_cast<unsigned char>(s[i]))) ++i;
  }
  return std::string_view::npos;
}

enum class TLineKind { Other, Section, Key };

struct TLine {
  std::size_t begin = 0;  // first byte of the line
  std::size_t end = 0;    // first byte of its line break, or the end of the text
  std::size_t next = 0;   // first byte of the next line
  TLineKind kind = TLineKind::Other;
  std::string_view name;     // section or key name, trimmed
  std::size_t value_at = 0;  // key lines: where the value starts, blanks after "=" skipped
};

// Walks a text line by line; CR LF, LF and a lone CR each end a line.
class TLineReader {
 public:
  explicit TLineReader(std::string_view text) : text_(text) {}

  bool Next(TLine& line) {
    if (pos_ >= text_.size()) return false;
    line = TLine{};
    line.begin = pos_;
    const TFoundBreak found = FindLineBreak(text_.substr(pos_), true);
    line.end = pos_ + found.at;
    line.next = pos_ = line.end + found.size;
    Classify(line);
    return true;
  }

 private:
  void Classify(TLine& line) const {
    std::size_t at = line.begin;
    if (at == 0 && text_.substr(0, kUtf8Bom.size()) == kUtf8Bom) at = kUtf8Bom.size();
    while (at < line.end && IsBlank(text_[at])) ++at;
    const std::string_view content = text_.substr(at, line.end - at);
    if (content.empty() || content.front() == ';' || content.front() == '#') return;
    if (content.front() == '[') {
      const std::string_view inner = content.substr(1);
      line.kind = TLineKind::Section;
      line.name = Trim(inner.substr(0, FindClosingBracket(inner)));
      return;
    }
    const std::size_t eq = content.find('=');
    if (eq == std::string_view::npos) return;
    line.kind = TLineKind::Key;
    line.name = Trim(content.substr(0, eq));
    std::size_t value = at + eq + 1;
    while (value < line.end && IsBlank(text_[value])) ++value;
    line.value_at = value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The text's own line break, for a line added to it; LF when it has none.
std::string_view LineBreakOf(std::string_view text) {
  const std::string_view found = FirstLineBreak(text);
  return found.empty() ? "\n" : found;
}

bool HasLineBreakOrNul(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A lead byte as the last character, with no trail byte after it.
bool EndsInLeadByte(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!IsReaderLeadByte(static_cast<unsigned char>(s[i]))) continue;
    if (i + 1 == s.size()) return true;
    ++i;  // its trail byte
  }
  return false;
}

bool CanWrite(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view s = Trim(section), k = Trim(key);
  if (s.empty() || k.empty()) return false;
  if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value))
    return false;
  // A section that ends in a lead byte would take its closing "]" as the trail byte.
  if (FindClosingBracket(s) != std::string_view::npos || EndsInLeadByte(s)) return false;
  if (k.find('=') != std::string_view::npos) return false;
  return k.front() != '[' && k.front() != ';' && k.front() != '#';
}

}  // namespace

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
  section = Trim(section);
  key = Trim(key);
  TLineReader reader(text);
  TLine line;
  bool in_section = false;
  while (reader.Next(line)) {
    if (line.kind == TLineKind::Section) {
      if (in_section) return std::nullopt;  // only the first section of that name counts
      in_section = NamesEqual(line.name, section);
    } else if (in_section && line.kind == TLineKind::Key && NamesEqual(line.name, key)) {
      return std::string(Trim(text.substr(line.value_at, line.end - line.value_at)));
    }
  }
  return std::nullopt;
}

std::optional<std::string> SetIniValue(std::string_view text, std::string_view section,
                                       std::string_view key, std::string_view value) {
  if (!CanWrite(section, key, value)) return std::nullopt;
  const std::string_view section_name = Trim(section), key_name = Trim(key);
  // Blanks around a value do not count when it is read; written after the blanks that an
  // existing line keeps after "=", they would pile up with every write.
  value = Trim(value);
  const std::string_view line_break = LineBreakOf(text);

  TLineReader reader(text);
  TLine line;
  bool in_section = false;
  bool section_found = false;
  TLine last;  // the section's line or its last key line: a new key goes after it
  while (reader.Next(line)) {
    if (line.kind == TLineKind::Section) {
      if (in_section) break;
      in_section = NamesEqual(line.name, section_name);
      if (in_section) {
        section_found = true;
        last = line;
      }
    } else if (in_section && line.kind == TLineKind::Key) {
      if (NamesEqual(line.name, key_name)) {
        std::string out;
        out.reserve(text.size() + value.size());
        out.append(text.substr(0, line.value_at)).append(value).append(text.substr(line.end));
        return out;
      }
      last = line;
    }
  }

  std::string out;
  out.reserve(text.size() + section_name.size() + key_name.size() + value.size() + 8);
  std::size_t at = section_found ? last.next : text.size();
  out.append(text.substr(0, at));
  // The line before the new ones must end first.
  if (!out.empty() && out.back() != '\n' && out.back() != '\r') out.append(line_break);
  if (!section_found) out.append("[").append(section_name).append("]").append(line_break);
  out.append(key_name).append("=").append(value).append(line_break);
  out.append(text.substr(at));
  return out;
}

}  // namespace kedrow
