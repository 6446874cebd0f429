// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments of kedrow-cli, read into one value before anything is converted,
// so that bad usage writes nothing to standard output.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/rounding.h"

namespace kedrow::cli {

enum class TCommand { FromMm, ToMm, Convert, Calc, Table, Targets, Help, Version };

// How texts cross the program's boundary: UTF-8 converted to CP932 and back, or
// CP932 bytes passed through unchanged.
enum class TEncoding { Utf8, Cp932 };

struct TCliOptions {
  TCommand command = TCommand::Help;
  int target = 0;  // index into TargetUnits(); the window starts with 0 (mm)
  int digits = 0;
  TRoundMode rule = rmTruncate;
  TEncoding encoding = TEncoding::Utf8;
  bool quiet = false;     // no warnings (errors are still shown)
  bool strict = false;    // a line read only in part fails like an overflowing one
  bool header = false;    // the first line (record) is copied unchanged
  int field = 0;          // 1-based field of a delimited record to convert; 0: the whole line
  char delimiter = '\t';  // between the fields of a record
  int jobs = 1;           // threads converting standard input; 0: one per processor
  bool all = false;       // every target, one line each (from-mm, convert, calc)
  int source = 0;         // table: the notation of the first column
  bool target_given = false;
  std::vector<std::string_view> texts;  // TEXT arguments; none: read standard input
};

// Either the options or, for bad usage, a one-line message naming the fault.
struct TParsedCommandLine {
  TCliOptions options;
  std::string error;  // empty when the arguments are good
};

struct TOptionReading;  // the parser's state while it reads one command line

// One option of kedrow-cli, as the parser reads it and the help shows it.
struct TOption {
  char short_name;              // "-t"; '\0' when the option has a long name only
  std::string_view long_name;   // "--target" without its "--"
  std::string_view value_name;  // what the help calls its value; empty for a flag
  unsigned commands;            // TakenBy(...) of the commands that take it; others refuse it
  // The help beside its names, in English with '\n' between its lines; the catalogue's key.
  const char* help;
  // Reads the value (empty for a flag) into the options, or returns the fault's message.
  std::string (*read)(std::string_view value, TOptionReading& reading);
};

constexpr unsigned TakenBy(TCommand command) {
  return 1U << static_cast<unsigned>(command);
}

// Every option, in the order the help lists them.
std::span<const TOption> CommandLineOptions();

// Reads the arguments after the program name. Options may stand anywhere before
// "--"; an argument that begins with '-' but not with "-letter" or "--letter" is a
// TEXT, so negative quantities need no "--":
//   {"from-mm", "-t", "cm", "-d2", "15"} -> FromMm, target 1, 2 digits, texts {"15"};
//   {"to-mm", "-5mm"} -> ToMm, texts {"-5mm"};  {"from-mm", "-x"} -> error.
TParsedCommandLine ParseCommandLine(std::span<const char* const> args);

// The target index that `name` means (EveryTargetUnit(): the list's 44, then the 鯨 ones): an
// index 0-46, a label as `targets` shows it without its leading full-width space, or the
// label's ASCII alias; -1 for none. In UTF-8 mode the name is converted to CP932 (with the best
// fits) before it is compared with the labels.
//   ResolveTarget("cm", ...) -> 1;  ResolveTarget("ft-in-1/16", ...) -> 26;
//   ResolveTarget("\u00B5m", TEncoding::Utf8) -> 8 (micro sign read as mu).
int ResolveTarget(std::string_view name, TEncoding encoding);

// The label of a target without its leading full-width space, in CP932.
std::string_view TargetName(int target);

}  // namespace kedrow::cli
