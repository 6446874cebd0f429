// SPDX-License-Identifier: GPL-3.0-or-later
// EvaluateQuantityText with a fuzzed entry, decimals and rule.
//
// Input: byte 0 picks the decimals (0 to 9), byte 1 the rule (one of the three: what a
// checked request carries); the rest is the entry. Besides the shape of the result, the checks
// compare the entry with texts that must mean the same: its full-width twin, the entry behind a
// minus, the result read once more, and the three rules side by side. Asking for the reading report
// changes no outcome.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/quantity_text.h"
#include "core/reader_chars.h"
#include "fuzz/fuzz_check.h"

namespace {

using kedrow::fuzz::Check;
using kedrow::fuzz::Outcome;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "-"? then digits with exactly d decimals, or the scientific form D[.DDD]E[-]X.
bool HasResultShape(std::string_view s, int d) {
  if (s.starts_with('-')) s.remove_prefix(1);
  const std::size_t e = s.find('E');
  if (e != std::string_view::npos) {
    std::string_view mantissa = s.substr(0, e), exponent = s.substr(e + 1);
    if (exponent.starts_with('-')) exponent.remove_prefix(1);
    if (exponent.empty() || exponent.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    if (mantissa.empty() || !IsDigit(mantissa[0]) || mantissa[0] == '0') return false;
    mantissa.remove_prefix(1);
    if (mantissa.empty()) return true;
    return mantissa.size() > 1 && mantissa[0] == '.' &&
           mantissa.find_first_not_of("0123456789", 1) == std::string_view::npos;
  }
  const std::size_t point = s.find('.');
  const std::string_view whole = s.substr(0, point);
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  if (whole.size() > 1 && whole[0] == '0') return false;
  if (d == 0) return point == std::string_view::npos;
  if (point == std::string_view::npos) return false;
  const std::string_view decimals = s.substr(point + 1);
  return decimals.size() == static_cast<std::size_t>(d) &&
         decimals.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsZeroText(std::string_view s) {
  return s.find_first_not_of("0.") == std::string_view::npos;
}

// The entry with every one-byte digit, full stop, space, slash, minus and quote in
// the full-width or typographic form a Japanese keyboard gives; characters are cut
// as the evaluation cuts them, so a trail byte is never taken for a character.
std::string FullWidthTwin(std::string_view entry) {
  std::string out;
  for (std::size_t i = 0; i < entry.size();) {
    const char c = entry[i];
    if (kedrow::ReaderCharLength(entry, i) == 2) {
      out.append(entry.substr(i, 2));
      i += 2;
      continue;
    }
    if (IsDigit(c)) {
      out += "\x82";
      out += static_cast<char>(0x4F + (c - '0'));
    } else if (c == '.') {
      out += "\x81\x44";
    } else if (c == ' ') {
      out += "\x81\x40";
    } else if (c == '/') {
      out += "\x81\x5E";
    } else if (c == '-') {
      out += "\x81\x7C";
    } else if (c == '\'') {
      out += "\x81\x66";
    } else if (c == '"') {
      out += "\x81\x68";
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

std::string WithComma(std::string s) {
  for (char& c : s) {
    if (c == '.') c = ',';
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int digits = data[0] % 10;
  const int rule_index = data[1] % 3;
  const auto rule = static_cast<kedrow::TRoundMode>(rule_index);
  const std::string_view entry(reinterpret_cast<const char*>(data) + 2, size - 2);

  auto eval = [&](std::string_view e, kedrow::TRoundMode r,
                  std::string_view separator = ".") -> std::optional<std::string> {
    return Outcome([&] { return kedrow::EvaluateQuantityText(e, digits, r, separator); });
  };
  const auto result = eval(entry, rule);
  Check(result == eval(entry, rule), "EvaluateQuantityText: same outcome on a second call");
  kedrow::TReadingReport report;
  Check(result == Outcome([&] {
          return kedrow::EvaluateQuantityText(entry, digits, rule, ".", &report);
        }),
        "EvaluateQuantityText: the reading report changes no outcome");
  Check(report.clean() ||
            (report.begin <= entry.size() && report.size <= entry.size() - report.begin),
        "EvaluateQuantityText: the report names bytes of the entry");
  Check(result == eval(FullWidthTwin(entry), rule),
        "EvaluateQuantityText: full-width forms read as their plain ones");
  const auto comma = eval(entry, rule, ",");
  Check(result.has_value() == comma.has_value() && (!result || WithComma(*result) == *comma),
        "EvaluateQuantityText: the separator is the only difference a separator makes");
  if (!result) return 0;
  Check(HasResultShape(*result, digits), "EvaluateQuantityText: a number with d decimals");

  // A minus in front of a number is a sign.
  if (!entry.empty() && (IsDigit(entry[0]) || entry[0] == '.')) {
    const auto negated = eval("-" + std::string(entry), rule);
    Check(negated.has_value(), "EvaluateQuantityText: a sign does not overflow");
    Check(*negated == (IsZeroText(*result) ? *result : "-" + *result),
          "EvaluateQuantityText: a leading minus negates");
  }

  // The three rules in order: cutting off never gives more than half up, nor half
  // up more than raising.
  const auto truncated = eval(entry, kedrow::rmTruncate);
  const auto half_up = eval(entry, kedrow::rmHalfUp);
  const auto round_up = eval(entry, kedrow::rmRoundUp);
  // Read in extended: 15 digits of a value next to the largest double may lie above it.
  auto magnitude = [](const std::string& s) {
    return std::strtold(s.c_str() + (s.starts_with('-') ? 1 : 0), nullptr);
  };
  // (Raising a value next to the largest double may overflow where cutting does not.)
  if (truncated && half_up && round_up) {
    Check(
        magnitude(*truncated) <= magnitude(*half_up) && magnitude(*half_up) <= magnitude(*round_up),
        "EvaluateQuantityText: truncate <= half up <= round up");
  }

  // A result is a quantity text of its own, and the rules that round to nearest or
  // up give it back unchanged.
  if (rule_index >= kedrow::rmRoundUp && result->find('E') == std::string::npos) {
    const auto again = eval(*result, rule);
    Check(again == result, "EvaluateQuantityText: a result reads back as itself");
  }
  return 0;
}
