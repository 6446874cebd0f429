// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow_option_table: kedrow-cli's option table (kOptions) as the build renders and checks the
// shell completions from it, so that none of them keeps a list of its own. Not installed.
//
//   from-mm -t --target -d --digits ... --version      every option a command takes
//   option quiet from-mm to-mm convert targets          the commands that take an option
//   values -t --target -d --digits ...                  the options that take a value
#include <cstdio>
#include <string>

#include "cli/command_line.h"

namespace {

using kedrow::cli::CommandLineOptions;
using kedrow::cli::TakenBy;
using kedrow::cli::TCommand;
using kedrow::cli::TOption;

std::string Names(const TOption& option) {
  std::string names;
  if (option.short_name != '\0') names += std::string(" -") + option.short_name;
  names += " --";
  names += option.long_name;
  return names;
}

}  // namespace

int main() {
  const struct {
    const char* name;
    TCommand command;
  } commands[] = {{"from-mm", TCommand::FromMm},
                  {"to-mm", TCommand::ToMm},
                  {"convert", TCommand::Convert},
                  {"calc", TCommand::Calc},
                  {"table", TCommand::Table},
                  {"targets", TCommand::Targets}};
  for (const auto& c : commands) {
    std::string line = c.name;
    for (const TOption& option : CommandLineOptions()) {
      if ((option.commands & TakenBy(c.command)) != 0) line += Names(option);
    }
    std::printf("%s\n", line.c_str());
  }
  for (const TOption& option : CommandLineOptions()) {
    std::string line = "option " + std::string(option.long_name);
    for (const auto& c : commands) {
      if ((option.commands & TakenBy(c.command)) != 0) line += std::string(" ") + c.name;
    }
    std::printf("%s\n", line.c_str());
  }
  std::string values = "values";
  for (const TOption& option : CommandLineOptions()) {
    if (!option.value_name.empty()) values += Names(option);
  }
  std::printf("%s\n", values.c_str());
  return 0;
}
