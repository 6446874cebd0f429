// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <cctype>
#include <optional>

#include "cli/terminal_text.h"
#include "core/target_units.h"
#include "text/cp932_best_fit.h"

namespace kedrow::cli {
namespace {

constexpr std::string_view kFullWidthSpace = "\x81\x40";

bool IsLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// "-t", "-tcm", "--target", "--target=cm" are options; "-", "-5", "--5", "-.5mm"
// and "- 5mm" are texts a user converts.
bool LooksLikeOption(std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '-') return false;
  if (arg[1] != '-') return IsLetter(arg[1]);
  return arg.size() == 2 || IsLetter(arg[2]);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::optional<int> ParseDigits(std::string_view s) {
  if (s.size() == 1 && s[0] >= '0' && s[0] <= '9') return s[0] - '0';
  return std::nullopt;
}

constexpr int kMaxJobs = 256;

std::optional<int> ParseJobs(std::string_view s) {
  if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  int n = 0;
  for (const char c : s) n = n * 10 + (c - '0');
  if (n > kMaxJobs) return std::nullopt;
  return n;
}

std::optional<TRoundMode> ParseRule(std::string_view s) {
  if (s == "truncate" || s == "0") return rmTruncate;
  if (s == "roundup" || s == "1") return rmRoundUp;
  if (s == "halfup" || s == "2") return rmHalfUp;
  return std::nullopt;
}

// 1 to 9999: no file has more columns than that, and a small number keeps counting simple.
std::optional<int> ParseField(std::string_view s) {
  if (s.empty() || s.size() > 4 || s[0] == '0' ||
      s.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int field = 0;
  for (const char c : s) field = field * 10 + (c - '0');
  return field;
}

// One ASCII character; "\t" (backslash, t) and "tab" name the tab, for shells that make a
// tab hard to type.
std::optional<char> ParseDelimiter(std::string_view s) {
  if (s == "\\t" || s == "tab") return '\t';
  if (s.size() != 1) return std::nullopt;
  const auto c = static_cast<unsigned char>(s[0]);
  if (c >= 0x80 || c == '"' || c == '\r' || c == '\n') return std::nullopt;
  return s[0];
}

std::optional<TEncoding> ParseEncoding(std::string_view s) {
  for (const std::string_view name : {"utf-8", "utf8"}) {
    if (EqualsIgnoringCase(s, name)) return TEncoding::Utf8;
  }
  for (const std::string_view name : {"cp932", "windows-31j", "shift_jis", "sjis"}) {
    if (EqualsIgnoringCase(s, name)) return TEncoding::Cp932;
  }
  return std::nullopt;
}

std::optional<TCommand> ParseCommand(std::string_view s) {
  if (s == "from-mm") return TCommand::FromMm;
  if (s == "to-mm") return TCommand::ToMm;
  if (s == "convert") return TCommand::Convert;
  if (s == "targets") return TCommand::Targets;
  if (s == "--help" || s == "-h" || s == "help") return TCommand::Help;
  if (s == "--version") return TCommand::Version;
  return std::nullopt;
}

// A bad argument cannot move the cursor or end the message line on a terminal.
std::string Quoted(std::string_view s) {
  return QuotedForTerminal(s, 200);
}

}  // namespace

std::string_view TargetName(int target) {
  std::string_view label = TargetUnits()[static_cast<std::size_t>(target)].label;
  if (label.starts_with(kFullWidthSpace)) label.remove_prefix(kFullWidthSpace.size());
  return label;
}

int ResolveTarget(std::string_view name, TEncoding encoding) {
  if (name.empty()) return -1;

  // An index: one or two digits.
  if (name.size() <= 2 && name.find_first_not_of("0123456789") == std::string_view::npos) {
    int index = 0;
    for (const char c : name) index = index * 10 + (c - '0');
    return index < kTargetCount ? index : -1;
  }

  // A label, compared as CP932 bytes; the full-width space the list shows may be typed too.
  std::string converted;
  std::string_view label = name;
  if (encoding == TEncoding::Utf8) {
    bool lossy = false;
    converted = Utf8ToCp932(name, &lossy);
    if (lossy) return -1;
    label = converted;
  }
  if (label.starts_with(kFullWidthSpace)) label.remove_prefix(kFullWidthSpace.size());
  for (int i = 0; i < kTargetCount; ++i) {
    if (TargetName(i) == label) return i;
  }
  for (int i = 0; i < kTargetCount; ++i) {
    if (TargetUnits()[static_cast<std::size_t>(i)].alias == name) return i;
  }
  return -1;
}

TParsedCommandLine ParseCommandLine(std::span<const char* const> args) {
  TParsedCommandLine parsed;
  TCliOptions& o = parsed.options;
  auto fail = [&parsed](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };

  if (args.empty()) return fail("no command given");
  const std::string_view first = args[0];
  const std::optional<TCommand> command = ParseCommand(first);
  if (!command) {
    return fail(LooksLikeOption(first) ? "unknown option " + Quoted(first)
                                       : "unknown command " + Quoted(first));
  }
  o.command = *command;
  if (o.command == TCommand::Help || o.command == TCommand::Version) return parsed;

  std::optional<std::string_view> target_name;
  std::optional<std::string_view> delimiter_name;
  bool options_ended = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || !LooksLikeOption(arg)) {
      o.texts.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      o.command = TCommand::Help;
      return parsed;
    }
    if (arg == "--version") {
      o.command = TCommand::Version;
      return parsed;
    }

    // Split "-tcm", "-t cm", "--target=cm" and "--target cm" into name and value.
    std::string_view option;
    std::optional<std::string_view> value;
    if (arg.starts_with("--")) {
      const std::size_t eq = arg.find('=');
      option = arg.substr(0, eq);
      if (eq != std::string_view::npos) value = arg.substr(eq + 1);
    } else {
      option = arg.substr(0, 2);
      if (arg.size() > 2) value = arg.substr(2);
    }
    const bool quiet = option == "-q" || option == "--quiet";
    if (quiet || option == "--strict" || option == "--header") {
      if (value) return fail("option " + Quoted(option) + " takes no value");
      (quiet ? o.quiet : option == "--strict" ? o.strict : o.header) = true;
      continue;
    }
    char key = 0;
    if (option == "-t" || option == "--target") key = 't';
    if (option == "-d" || option == "--digits") key = 'd';
    if (option == "-r" || option == "--rule") key = 'r';
    if (option == "--encoding") key = 'e';
    if (option == "--field") key = 'f';
    if (option == "--delimiter") key = 'l';
    if (option == "-j" || option == "--jobs") key = 'j';
    if (key == 0) return fail("unknown option " + Quoted(option));
    if (!value) {
      if (i + 1 == args.size()) return fail("option " + Quoted(option) + " needs a value");
      value = args[++i];
    }

    if (key == 't') {
      if (o.command != TCommand::FromMm && o.command != TCommand::Convert)
        return fail(Quoted(first) + " takes no target");
      target_name = *value;
    } else if (key == 'd') {
      if (o.command == TCommand::Targets) return fail("'targets' takes no digits");
      const auto digits = ParseDigits(*value);
      if (!digits) return fail("DIGITS must be 0 to 9, not " + Quoted(*value));
      o.digits = *digits;
    } else if (key == 'r') {
      if (o.command == TCommand::Targets) return fail("'targets' takes no rule");
      const auto rule = ParseRule(*value);
      if (!rule)
        return fail("RULE must be truncate, roundup or halfup (0, 1, 2), not " + Quoted(*value));
      o.rule = *rule;
    } else if (key == 'f') {
      const auto field = ParseField(*value);
      if (!field) return fail("FIELD must be a number from 1, not " + Quoted(*value));
      o.field = *field;
    } else if (key == 'l') {
      const auto delimiter = ParseDelimiter(*value);
      if (!delimiter) {
        return fail("DELIMITER must be one ASCII character other than '\"', CR and LF, not " +
                    Quoted(*value));
      }
      delimiter_name = *value;
      o.delimiter = *delimiter;
    } else if (key == 'j') {
      if (o.command == TCommand::Targets) return fail("'targets' takes no jobs");
      const auto jobs = ParseJobs(*value);
      if (!jobs) return fail("JOBS must be 0 to 256, not " + Quoted(*value));
      o.jobs = *jobs;
    } else {
      const auto encoding = ParseEncoding(*value);
      if (!encoding) return fail("ENCODING must be utf-8 or cp932, not " + Quoted(*value));
      o.encoding = *encoding;
    }
  }

  if (o.command == TCommand::Targets && !o.texts.empty()) {
    return fail("'targets' takes no TEXT, got " + Quoted(o.texts.front()));
  }
  if (o.field > 0 && o.command == TCommand::Targets) return fail("'targets' takes no field");
  if (delimiter_name && o.field == 0) return fail("--delimiter needs --field");
  // CP932 uses the bytes from 0x40 up as the second byte of its characters.
  if (o.field > 0 && o.encoding == TEncoding::Cp932 &&
      static_cast<unsigned char>(o.delimiter) >= 0x40) {
    return fail("with cp932 the delimiter must be below '@' (0x40), not " +
                Quoted(std::string(1, o.delimiter)));
  }
  // The encoding decides how a label is compared, so the target is resolved last.
  if (target_name) {
    o.target = ResolveTarget(*target_name, o.encoding);
    if (o.target < 0)
      return fail("unknown target " + Quoted(*target_name) + " (see 'kedrow-cli targets')");
  }
  return parsed;
}

}  // namespace kedrow::cli
