// SPDX-License-Identifier: GPL-3.0-or-later
// StrToIntOrZero, StrToFloatOrZero, DeleteSpaces and DigitsAndPoints on any bytes.
//
// The integer reader is checked against std::from_chars, the float reader's syntax
// against a matcher of its own and its value against strtold where the digits are
// few enough for the result to be the correctly rounded one.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/number_readers.h"
#include "core/reader_chars.h"
#include "fuzz/fuzz_check.h"

namespace {

using kedrow::fuzz::Check;
using kedrow::fuzz::Outcome;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Blanks, a sign, then decimal digits within int32 or a hexadecimal number of at
// most 32 bits taken as signed; 0 for anything else.
std::int32_t ExpectedInt(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::string_view rest = t.substr(i);
  int base = 10;
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    base = 16;
    rest.remove_prefix(2);
  } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    base = 16;
    rest.remove_prefix(1);
  }
  if (rest.empty() || rest[0] == '-' || rest[0] == '+') return 0;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v, base);
  if (ec != std::errc{} || end != rest.data() + rest.size()) return 0;
  if (base == 16) {
    if (v > 0xFFFFFFFFu) return 0;
    const std::uint32_t bits = static_cast<std::uint32_t>(v);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  if (negative)
    return v <= 2147483648u ? static_cast<std::int32_t>(-static_cast<std::int64_t>(v)) : 0;
  return v <= 2147483647u ? static_cast<std::int32_t>(v) : 0;
}

// The float syntax. `plain` tells whether the text is digits with at most one full
// stop (no exponent), and `significant`/`fraction` count its digits.
struct TFloatSyntax {
  bool matches = false;
  bool plain = false;
  std::size_t significant = 0;
  std::size_t fraction = 0;
};

TFloatSyntax ReadFloatSyntax(std::string_view t) {
  TFloatSyntax s;
  std::size_t i = 0;
  const std::size_t n = t.size();
  while (i < n && t[i] == ' ') ++i;
  if (i < n && (t[i] == '+' || t[i] == '-')) {
    if (++i == n) return s;
  }
  bool leading = true;
  auto digit = [&](char c) {
    if (c != '0') leading = false;
    if (!leading) ++s.significant;
  };
  while (i < n && IsDigit(t[i])) digit(t[i++]);
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && IsDigit(t[i])) {
      digit(t[i++]);
      ++s.fraction;
    }
  }
  s.plain = true;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < n && IsDigit(t[j])) {
      while (j < n && IsDigit(t[j])) ++j;
      i = j;
      s.plain = false;
    }
  }
  s.matches = i == n;
  return s;
}

bool SameDouble(const std::optional<double>& a, const std::optional<double>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || *a == *b;
}

void CheckInt(std::string_view text) {
  const std::int32_t v = kedrow::StrToIntOrZero(text);
  Check(v == kedrow::StrToIntOrZero(text), "StrToIntOrZero: same result on a second call");
  Check(v == ExpectedInt(text), "StrToIntOrZero agrees with from_chars");
  Check(kedrow::StrToIntOrZero(" " + std::string(text)) == v,
        "StrToIntOrZero: a leading blank changes nothing");
}

void CheckFloat(std::string_view text) {
  const auto read = [](std::string_view t) {
    return Outcome([&] { return kedrow::StrToFloatOrZero(t); });
  };
  const std::optional<double> v = read(text);
  Check(SameDouble(v, read(text)), "StrToFloatOrZero: same outcome on a second call");
  Check(SameDouble(v, read(" " + std::string(text))),
        "StrToFloatOrZero: a leading blank changes nothing");
  if (!v) return;  // overflow, decided on the digits read so far
  Check(std::isfinite(*v), "StrToFloatOrZero: a finite result");

  const TFloatSyntax syntax = ReadFloatSyntax(text);
  if (!syntax.matches) {
    Check(*v == 0.0, "StrToFloatOrZero: a text that is no number gives 0");
    return;
  }
  // Up to 19 significant and 27 fraction digits the value is the decimal rounded to
  // extended, then to double: what strtold and a cast give.
  if (syntax.plain && syntax.significant <= 19 && syntax.fraction <= 27) {
    const std::string s(text);
    const double expected = static_cast<double>(std::strtold(s.c_str(), nullptr));
    Check(*v == expected, "StrToFloatOrZero: the correctly rounded value for few digits");
  }
  // The sign negates whatever follows it.
  const std::size_t first = text.find_first_not_of(' ');
  if (first != std::string_view::npos && (IsDigit(text[first]) || text[first] == '.')) {
    const std::string body(text.substr(first));
    const std::optional<double> minus = read("-" + body);
    const std::optional<double> plus = read("+" + body);
    Check(minus && *minus == -*v && std::signbit(*minus), "StrToFloatOrZero: '-' negates");
    Check(plus && *plus == *v, "StrToFloatOrZero: '+' changes nothing");
  }
}

void CheckCleaners(std::string_view text) {
  const std::string spaces = kedrow::DeleteSpaces(text);
  Check(spaces.size() <= text.size(), "DeleteSpaces: never longer");
  Check(kedrow::DeleteSpaces(spaces) == spaces, "DeleteSpaces: a second pass changes nothing");
  for (std::size_t i = 0; i < spaces.size(); ++i) {
    const auto b = static_cast<unsigned char>(spaces[i]);
    if (kedrow::ReaderCharLength(spaces, i) == 2) {
      Check(!(b == 0x81 && spaces[i + 1] == '\x40'), "DeleteSpaces: no full-width space left");
      ++i;
    } else {
      Check(b > 0x20, "DeleteSpaces: no blank or control byte left");
    }
  }

  const std::string digits = kedrow::DigitsAndPoints(text);
  Check(digits.size() <= text.size(), "DigitsAndPoints: never longer");
  Check(digits.find_first_not_of("0123456789.") == std::string::npos,
        "DigitsAndPoints: digits and full stops only");
  Check(kedrow::DigitsAndPoints(digits) == digits,
        "DigitsAndPoints: a second pass changes nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckInt(text);
  CheckFloat(text);
  CheckCleaners(text);
  return 0;
}
