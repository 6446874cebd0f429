// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/save_words.h"

#include "core/integer_text.h"
#include "text/utf8_text.h"

namespace kedrow {

std::string CharacterText(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string code = "U+";
  int digits = 4;
  while (digits < 8 && (c >> (4 * digits)) != 0) ++digits;
  for (int i = digits - 1; i >= 0; --i) code += kHex[(c >> (4 * i)) & 0xF];
  if (c < 0x20 || c == 0x7F || c == 0xFFFD) return code;
  // The browser's editor may hold half of a pair (a paste, a script); no encoding holds it.
  if (c >= 0xD800 && c <= 0xDFFF) return "対になっていないサロゲート (" + code + ")";
  std::string text = "「";
  AppendUtf8(text, c);
  return text + "」(" + code + ")";
}

std::string UnencodableText(bool utf8, std::size_t count, std::size_t line, char32_t first) {
  return std::string(utf8 ? kUtf8Name : kCp932Name) + " で保存できない文字が " +
         IntegerText(static_cast<long long>(count)) + " 文字あります。\n最初は " +
         IntegerText(static_cast<long long>(line)) + " 行目の " + CharacterText(first) + " です。";
}

}  // namespace kedrow
