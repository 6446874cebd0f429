// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <cctype>
#include <optional>

#include "cli/terminal_text.h"
#include "core/reader_chars.h"
#include "core/target_units.h"
#include "messages/translation.h"
#include "text/ascii_case.h"
#include "text/cp932_best_fit.h"

namespace kedrow::cli {

using messages::FormatMessage;
using messages::Translate;

// Turns the arguments of kedrow-cli into options or a one-line fault. The first argument picks the
// command, and each later one is either kept as a text or looked up in kOptions and handed to that
// row's read function. The read functions share one TOptionReading: settled values go straight
// into the options, while names whose meaning depends on another option wait in it. Checks that
// span several options, and the lookup of target labels, therefore run after the loop, so the
// order of options does not matter to them. The first fault found ends the reading.
struct TOptionReading {
  explicit TOptionReading(TCliOptions& read_into) : options(read_into) {}

  // Refers to the options inside the result being built, so a read function's write lands in the
  // result directly.
  TCliOptions& options;
  bool options_ended = false;  // after "--" every argument is a TEXT
  // Resolved once every option is read, since the encoding decides how a label compares.
  std::optional<std::string_view> target_name;
  std::optional<std::string_view> source_name;
  // Presence has to be recorded apart from the value: "--delimiter tab" yields the same character
  // as the default.
  std::optional<std::string_view> delimiter_name;  // given, so --field must be too
};

namespace {

// The cast matters because isalpha is undefined for negative values, which bytes from 0x80 up
// become where char is signed.
bool IsLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// "-t", "-tcm", "--target", "--target=cm" are options; "-", "-5", "--5", "-.5mm"
// and "- 5mm" are texts a user converts.
bool LooksLikeOption(std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '-') return false;
  if (arg[1] != '-') return IsLetter(arg[1]);
  // A bare "--" counts as an option here so that the parsing loop gets to see it; the size test
  // also keeps arg[2] in range.
  return arg.size() == 2 || IsLetter(arg[2]);
}

// The one reader of a whole number in an argument: 1 to `max_digits` ASCII digits (a leading 0
// only when `leading_zero`), from `low` to `high`; nothing else, no sign, no blank.
std::optional<int> ParseBounded(std::string_view s, std::size_t max_digits, int low, int high,
                                bool leading_zero = true) {
  // The length limit also keeps the sum below from overflowing: the longest number allowed by a
  // caller here has 4 digits, so n stays at or below 9999.
  if (s.empty() || s.size() > max_digits || (!leading_zero && s[0] == '0')) return std::nullopt;
  int n = 0;
  for (const char c : s) {
    if (!IsAsciiDigit(c)) return std::nullopt;
    // "46" gives 4, then 4 * 10 + 6 = 46.
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return std::nullopt;
  return n;
}

// One character only, so "05" is refused for its length.
std::optional<int> ParseDigits(std::string_view s) {
  return ParseBounded(s, 1, 0, kMaxDigits);
}

// The message in ReadJobs spells this limit out, and ParseJobs allows three digits for it; all
// three have to change together.
constexpr int kMaxJobs = 256;

// 0 is a valid answer and leading zeros pass within three digits: "008" is 8, "0008" is refused.
std::optional<int> ParseJobs(std::string_view s) {
  return ParseBounded(s, 3, 0, kMaxJobs);
}

// Names match exactly, case included, unlike the encoding names.
std::optional<TRoundMode> ParseRule(std::string_view s) {
  if (s == "truncate" || s == "0") return rmTruncate;
  if (s == "roundup" || s == "1") return rmRoundUp;
  if (s == "halfup" || s == "2") return rmHalfUp;
  return std::nullopt;
}

// 1 to 9999: no file has more columns than that, and a small number keeps counting simple.
std::optional<int> ParseField(std::string_view s) {
  // Refusing a leading zero refuses "0" as well, which leaves field 0 free to mean that no field
  // was given.
  return ParseBounded(s, 4, 1, 9999, false);
}

// One ASCII character; "\t" (backslash, t) and "tab" name the tab, for shells that make a
// tab hard to type.
std::optional<char> ParseDelimiter(std::string_view s) {
  // Tested before the length, since both names of the tab are longer than one byte.
  if (s == "\\t" || s == "tab") return '\t';
  // Refuses an empty value ("--delimiter=") as well as a character that takes several bytes in
  // UTF-8.
  if (s.size() != 1) return std::nullopt;
  const auto c = static_cast<unsigned char>(s[0]);
  if (c >= 0x80 || c == '"' || c == '\r' || c == '\n') return std::nullopt;
  return s[0];
}

// Case is ignored for ASCII letters, so "UTF-8" and "Shift_JIS" are accepted too.
std::optional<TEncoding> ParseEncoding(std::string_view s) {
  for (const std::string_view name : {"utf-8", "utf8"}) {
    if (EqualsIgnoringAsciiCase(s, name)) return TEncoding::Utf8;
  }
  for (const std::string_view name : {"cp932", "windows-31j", "shift_jis", "sjis"}) {
    if (EqualsIgnoringAsciiCase(s, name)) return TEncoding::Cp932;
  }
  return std::nullopt;
}

// Help and version are recognised here only as the first argument; after a command, the same
// options go through kOptions to ShowHelp and ShowVersion.
std::optional<TCommand> ParseCommand(std::string_view s) {
  if (s == "from-mm") return TCommand::FromMm;
  if (s == "to-mm") return TCommand::ToMm;
  if (s == "convert") return TCommand::Convert;
  if (s == "calc") return TCommand::Calc;
  if (s == "table") return TCommand::Table;
  if (s == "targets") return TCommand::Targets;
  if (s == "--help" || s == "-h" || s == "help") return TCommand::Help;
  if (s == "--version") return TCommand::Version;
  return std::nullopt;
}

// A bad argument cannot move the cursor or end the message line on a terminal.
std::string Quoted(std::string_view s) {
  return QuotedForTerminal(s, 200);
}

// What each option does with its value; a message names the fault.

std::string ReadTarget(std::string_view value, TOptionReading& reading) {
  // Only the view is kept, pointing into the argument. A repeated option overwrites the earlier
  // one, so "-t cm -t mm" means mm. As with every read function, an empty return means success.
  reading.target_name = value;
  return {};
}

std::string ReadSource(std::string_view value, TOptionReading& reading) {
  reading.source_name = value;
  return {};
}

std::string ReadDigits(std::string_view value, TOptionReading& reading) {
  const auto digits = ParseDigits(value);
  if (!digits) return FormatMessage(Translate("DIGITS must be 0 to 9, not %s"), {Quoted(value)});
  reading.options.digits = *digits;
  return {};
}

std::string ReadRule(std::string_view value, TOptionReading& reading) {
  const auto rule = ParseRule(value);
  if (!rule) {
    return FormatMessage(Translate("RULE must be truncate, roundup or halfup (0, 1, 2), not %s"),
                         {Quoted(value)});
  }
  reading.options.rule = *rule;
  return {};
}

// Takes effect on labels even when it stands after -t or -s, because those names are resolved
// after the loop.
std::string ReadEncoding(std::string_view value, TOptionReading& reading) {
  const auto encoding = ParseEncoding(value);
  if (!encoding) {
    return FormatMessage(
        Translate("ENCODING must be utf-8 (or utf8) or cp932 (or windows-31j, shift_jis, sjis), "
                  "not %s"),
        {Quoted(value)});
  }
  reading.options.encoding = *encoding;
  return {};
}

std::string ReadField(std::string_view value, TOptionReading& reading) {
  const auto field = ParseField(value);
  if (!field)
    return FormatMessage(Translate("FIELD must be a number from 1, not %s"), {Quoted(value)});
  reading.options.field = *field;
  return {};
}

std::string ReadDelimiter(std::string_view value, TOptionReading& reading) {
  const auto delimiter = ParseDelimiter(value);
  if (!delimiter) {
    return FormatMessage(
        Translate("DELIMITER must be one ASCII character other than '\"', CR and LF, not %s"),
        {Quoted(value)});
  }
  // Stored only once the value has proved good; ParseCommandLine asks just whether it is set.
  reading.delimiter_name = value;
  reading.options.delimiter = *delimiter;
  return {};
}

// The value of a flag can be ignored: the parser refuses one that is given and passes an empty
// view.
std::string SetHeader(std::string_view, TOptionReading& reading) {
  reading.options.header = true;
  return {};
}

std::string SetQuiet(std::string_view, TOptionReading& reading) {
  reading.options.quiet = true;
  return {};
}

std::string SetStrict(std::string_view, TOptionReading& reading) {
  reading.options.strict = true;
  return {};
}

// Its conflicts with --target and --field are checked after the loop, so they are found in either
// order.
std::string SetAll(std::string_view, TOptionReading& reading) {
  reading.options.all = true;
  return {};
}

std::string ReadJobs(std::string_view value, TOptionReading& reading) {
  const auto jobs = ParseJobs(value);
  if (!jobs) return FormatMessage(Translate("JOBS must be 0 to 256, not %s"), {Quoted(value)});
  // 0 is stored as it is, not replaced here by a number of processors.
  reading.options.jobs = *jobs;
  return {};
}

// Replaces the command named first, so "from-mm --help" comes back as Help. EndsCommandLine
// recognises the option by this function's address.
std::string ShowHelp(std::string_view, TOptionReading& reading) {
  reading.options.command = TCommand::Help;
  return {};
}

std::string ShowVersion(std::string_view, TOptionReading& reading) {
  reading.options.command = TCommand::Version;
  return {};
}

// One bit per command, from its position in TCommand: 1 + 2 + 4 + 8 + 32 = 47. Table's bit (16) is
// not included, so a row that table accepts adds kTable. Help and Version need no bit, as the
// parser returns before it tests one.
constexpr unsigned kEveryCommand = TakenBy(TCommand::FromMm) | TakenBy(TCommand::ToMm) |
                                   TakenBy(TCommand::Convert) | TakenBy(TCommand::Calc) |
                                   TakenBy(TCommand::Targets);
// Clearing the bit of Targets (32) from 47 leaves 15: the four commands that convert texts.
constexpr unsigned kConverting = kEveryCommand & ~TakenBy(TCommand::Targets);
// to-mm is absent, so "to-mm -t cm" is refused with the message that the command takes no target.
constexpr unsigned kWithTarget =
    TakenBy(TCommand::FromMm) | TakenBy(TCommand::Convert) | TakenBy(TCommand::Calc);
// table takes the choices of a notation and the encoding, nothing of a filter of lines.
constexpr unsigned kTable = TakenBy(TCommand::Table);

// The help's text of each option is one literal, so that a translation replaces it whole; HelpText
// translates it.
constexpr TOption kOptions[] = {
    {'t', "target", "TARGET", kWithTarget | kTable,
     N_("index 0-46, label as 'targets' shows it (cm, \u2032-\u20331/16,\n"
        "\u5C3A\u5BF8\u5206\u5398\u6BDB) or ASCII alias (cm, ft-in-1/16, shaku-mo);\n"
        "default 0 (mm); from-mm, convert and calc only"),
     ReadTarget},
    {'s', "source", "SOURCE", kTable,
     N_("the notation of a table's first column, as TARGET;\n"
        "default 0 (mm); table only"),
     ReadSource},
    {'d', "digits", "DIGITS", kConverting | kTable, N_("decimals 0-9; default 0"), ReadDigits},
    {'r', "rule", "RULE", kConverting | kTable,
     N_("for the first dropped digit: truncate (0), roundup (1:\n"
        "raise when it is 1 or more), halfup (2: raise when it is\n"
        "5 or more); default truncate"),
     ReadRule},
    {'\0', "encoding", "ENC", kEveryCommand | kTable,
     N_("utf-8 (default; also utf8): texts are UTF-8 and cross\n"
        "into CP932 and back; cp932 (also windows-31j, shift_jis,\n"
        "sjis): texts are CP932 bytes, passed unchanged. Results\n"
        "are in ENC whatever the locale; messages are in the\n"
        "locale's character set (EUC-JP, Shift_JIS, ...)"),
     ReadEncoding},
    {'\0', "field", "N", kConverting,
     N_("convert field N (from 1) of each record of a delimited\n"
        "file and copy every other byte as it came"),
     ReadField},
    {'\0', "delimiter", "C", kConverting,
     N_("the field delimiter: one ASCII character, \"tab\" or \"\\t\";\n"
        "default tab (\",\" for CSV; with cp932 below '@')"),
     ReadDelimiter},
    {'\0', "header", "", kEveryCommand, N_("copy the first line (record) unchanged"), SetHeader},
    {'q', "quiet", "", kEveryCommand, N_("no warnings (errors are still shown)"), SetQuiet},
    {'\0', "strict", "", kEveryCommand,
     N_("a line read only in part gives an empty line and exit\n"
        "status 1, as an overflowing line does"),
     SetStrict},
    {'\0', "all", "", kWithTarget,
     N_("write the result in every target, a line each: the label\n"
        "as 'targets' shows it, a tab, the result; a block per\n"
        "text, the blocks separated by an empty line; not with\n"
        "--target or --field, and standard input on one thread"),
     SetAll},
    {'j', "jobs", "N", kConverting,
     N_("convert standard input on N threads (0: one per\n"
        "processor); the output, the messages and the exit\n"
        "status are those of one thread; default 1;\n"
        "ignored with --field, whose records are read in order"),
     ReadJobs},
    {'h', "help", "", kEveryCommand | kTable, N_("show this help"), ShowHelp},
    {'\0', "version", "", kEveryCommand | kTable, N_("show the version"), ShowVersion},
};

// "-t" or "--target"; nullptr for a name no option has.
const TOption* FindOption(std::string_view name) {
  for (const TOption& option : kOptions) {
    // A long-only option holds '\0' here, which matches nothing, because an argument is a C string
    // and has no NUL inside it.
    const bool is_short = name.size() == 2 && name[1] == option.short_name;
    // The whole name must match; abbreviations such as "--tar" are not found. substr(2) is reached
    // only after the prefix test has ensured two characters.
    const bool is_long = name.starts_with("--") && name.substr(2) == option.long_name;
    if (is_short || is_long) return &option;
  }
  return nullptr;
}

// These options stop the reading at once, so "from-mm --help --bogus" shows the help, whereas
// "from-mm --bogus --help" fails on the first unknown option.
bool EndsCommandLine(const TOption& option) {
  return option.read == ShowHelp || option.read == ShowVersion;
}

}  // namespace

// The parser searches this same table, so an option added to it is both read and listed.
std::span<const TOption> CommandLineOptions() {
  return kOptions;
}

// `target` must be from 0 to kEveryTargetCount - 1; it is used as an index unchecked.
std::string_view TargetName(int target) {
  std::string_view label = EveryTargetUnit()[static_cast<std::size_t>(target)].label;
  if (label.starts_with(kFullWidthSpace)) label.remove_prefix(kFullWidthSpace.size());
  return label;
}

// Tries an index, then a label, then an alias, and the first kind that fits decides.
int ResolveTarget(std::string_view name, TEncoding encoding) {
  if (name.empty()) return -1;

  // An index: one or two digits.
  if (name.size() <= 2 && name.find_first_not_of("0123456789") == std::string_view::npos) {
    // A name of one or two digits is settled here: "07" is 7, and a number past the last target
    // gives -1 without being tried as a label or alias.
    return ParseBounded(name, 2, 0, kEveryTargetCount - 1).value_or(-1);
  }

  // A label, compared as CP932 bytes; the full-width space the list shows may be typed too.
  std::string converted;
  // May come to point into `converted`, which is why that string is declared outside the block
  // that fills it.
  std::string_view label = name;
  if (encoding == TEncoding::Utf8) {
    bool lossy = false;
    converted = Utf8ToCp932(name, &lossy);
    // A name that does not survive the conversion whole must not be compared, or its altered form
    // might equal some label.
    if (lossy) return -1;
    label = converted;
  }
  if (label.starts_with(kFullWidthSpace)) label.remove_prefix(kFullWidthSpace.size());
  for (int i = 0; i < kEveryTargetCount; ++i) {
    // TargetName strips the same space from the label, so both sides are compared without it.
    if (TargetName(i) == label) return i;
  }
  // Aliases are ASCII, so the name is passed as typed, not in its converted form.
  return TargetOfAlias(name);
}

// The texts in the result are views into `args`, so the argument strings must outlive it. When
// `error` is set, the options may be only partly filled in.
TParsedCommandLine ParseCommandLine(std::span<const char* const> args) {
  TParsedCommandLine parsed;
  TCliOptions& o = parsed.options;
  auto fail = [&parsed](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };

  if (args.empty()) return fail(Translate("no command given"));
  const std::string_view first = args[0];
  const std::optional<TCommand> command = ParseCommand(first);
  if (!command) {
    // "--help=x": a command that takes no value, as the options --help and --version do.
    const std::string_view name = first.substr(0, first.find('='));
    // The sizes differ only if there was a '='. "from-mm=x" fails the "--" test and is reported as
    // an unknown command.
    if (name.size() < first.size() && name.starts_with("--") && ParseCommand(name))
      return fail(FormatMessage(Translate("option %s takes no value"), {Quoted(name)}));
    return fail(FormatMessage(
        LooksLikeOption(first) ? Translate("unknown option %s") : Translate("unknown command %s"),
        {Quoted(first)}));
  }
  o.command = *command;
  // Whatever follows help or version is left unread, so it cannot cause a fault.
  if (o.command == TCommand::Help || o.command == TCommand::Version) return parsed;

  TOptionReading reading(o);
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // options_ended is tested first, so after one "--" a second "--" is a text like any other.
    if (reading.options_ended || !LooksLikeOption(arg)) {
      o.texts.push_back(arg);
      continue;
    }
    if (arg == "--") {
      reading.options_ended = true;
      continue;
    }

    // Takes the option `name` stands for, with its value when it has one ("--target=cm", or
    // "cm" after "-t"), else the next argument when it needs one.
    std::string fault;
    bool ended = false;
    // Returns true when reading must stop, for a fault or for help or version. The tests run from
    // the name to its value to the command, and the option is read only after all of them pass.
    const auto take = [&](std::string_view name, std::optional<std::string_view> value) {
      const TOption* option = FindOption(name);
      if (option == nullptr) {
        fault = FormatMessage(Translate("unknown option %s"), {Quoted(name)});
      } else if (option->value_name.empty() && value) {
        fault = FormatMessage(Translate("option %s takes no value"), {Quoted(name)});
      } else if (!value && !option->value_name.empty() && i + 1 == args.size()) {
        // The next argument serves as the value whatever it looks like, so "-t -x" takes "-x" as
        // the target's name; only the end of the arguments is a fault here.
        fault = FormatMessage(Translate("option %s needs a value"), {Quoted(name)});
      } else if ((option->commands & TakenBy(o.command)) == 0) {
        fault = FormatMessage(Translate("%1$s takes no %2$s"), {Quoted(first), option->long_name});
      } else {
        // Advancing `i` makes the outer loop skip the argument used as the value. "--target=" has
        // a value, though an empty one, so it does not take the next argument.
        if (!value) value = option->value_name.empty() ? std::string_view() : args[++i];
        fault = option->read(*value, reading);
        ended = EndsCommandLine(*option);
      }
      return !fault.empty() || ended;
    };
    if (arg.starts_with("--")) {
      // Only the first '=' separates, so "--delimiter==" sets the delimiter to "=". Without one,
      // eq is npos and the substr below yields the whole argument.
      const std::size_t eq = arg.find('=');
      std::optional<std::string_view> value;
      if (eq != std::string_view::npos) value = arg.substr(eq + 1);
      // The return value is not needed, since `fault` and `ended` are tested after the branch.
      take(arg.substr(0, eq), value);
    } else {
      // Short options bundle as getopt reads them: "-qd1" is "-q -d1" and "-qd 1" "-q -d 1".
      // A flag followed by anything but a letter is given a value ("-q1").
      for (std::size_t at = 1; at < arg.size();) {
        const std::string name{'-', arg[at++]};
        const TOption* option = FindOption(name);
        // An unknown letter is not a flag, so the rest of the argument goes along as its value and
        // take reports the option as unknown.
        const bool flag = option != nullptr && option->value_name.empty();
        const bool more = at < arg.size();
        std::optional<std::string_view> value;
        // In "-qd1", q is a flag followed by a letter and gets no value; d then gets "1". In "-q1"
        // the flag gets "1", which take refuses.
        if (more && !(flag && IsLetter(arg[at]))) value = arg.substr(at);
        // A value uses up the rest of the argument, so no more letters are read from it.
        if (take(name, value) || value) break;
      }
    }
    if (!fault.empty()) return fail(std::move(fault));
    // Returns before the checks below, so "table --help" is not refused for its missing texts.
    if (ended) return parsed;
  }

  if (o.command == TCommand::Targets && !o.texts.empty()) {
    return fail(
        FormatMessage(Translate("'targets' takes no TEXT, got %s"), {Quoted(o.texts.front())}));
  }
  if (reading.delimiter_name && o.field == 0) return fail(Translate("--delimiter needs --field"));
  // CP932 uses the bytes from 0x40 up as the second byte of its characters.
  if (o.field > 0 && o.encoding == TEncoding::Cp932 &&
      static_cast<unsigned char>(o.delimiter) >= 0x40) {
    // With cp932, ':' (0x3A) passes and '|' (0x7C) is refused; with utf-8 both are accepted.
    return fail(
        FormatMessage(Translate("with cp932 the delimiter must be below '@' (0x40), not %s"),
                      {Quoted(std::string(1, o.delimiter))}));
  }
  if (o.all && reading.target_name) return fail(Translate("--all takes no --target"));
  if (o.all && o.field > 0) return fail(Translate("--all takes no --field"));
  // The encoding decides how a label is compared, so the target is resolved last.
  if (reading.target_name) {
    o.target = ResolveTarget(*reading.target_name, o.encoding);
    // Sets an explicit "-t mm" apart from the default, as both leave index 0; 'table' insists on
    // the explicit one.
    o.target_given = true;
    if (o.target < 0) {
      return fail(FormatMessage(Translate("unknown target %s (see 'kedrow-cli targets')"),
                                {Quoted(*reading.target_name)}));
    }
  }
  if (reading.source_name) {
    o.source = ResolveTarget(*reading.source_name, o.encoding);
    if (o.source < 0) {
      return fail(FormatMessage(Translate("unknown target %s (see 'kedrow-cli targets')"),
                                {Quoted(*reading.source_name)}));
    }
  }
  if (o.command == TCommand::Table) {
    if (!o.target_given) return fail(Translate("'table' needs -t TARGET"));
    // Exactly three, and negative bounds count: "table -t cm -5 5 1" has the texts "-5", "5" and
    // "1".
    if (o.texts.size() != 3) return fail(Translate("'table' needs FROM, TO and STEP"));
  }
  return parsed;
}

}  // namespace kedrow::cli
