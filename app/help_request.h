// SPDX-License-Identifier: GPL-3.0-or-later
// What `kedrow --help` and `kedrow --version` print, and how the command line is split between
// those requests and the window's document. Qt-free: read before any window can exist.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kedrow {

enum class TInformation { Help, Version };

// What the arguments after the program's name ask to be printed before the program exits: the
// help (-h, --help) or the version (--version); nullopt when the window should open. The
// arguments are looked through up to a "--", which ends the options; the first request found
// wins. Anything else, an unknown "-x" included, is left to the window, which takes the first
// argument as its document.
//   {"--help"}                -> Help
//   {"notes.txt", "--version"} -> Version
//   {"--", "--help"}          -> nullopt: a document named --help
//   {"./--help"}              -> nullopt: the same document
std::optional<TInformation> InformationRequested(const std::vector<std::string>& arguments);

// The text printed for a request: the usage in the language of messages (as far as a catalogue
// has been opened, messages/catalogue.h), or "kedrow (Kedrow) 0.1.0\n".
std::string InformationText(TInformation information);

// The arguments the window reads, the first being its document: those given, without a leading
// "--" that marks the document as a name, not an option.
//   {"--", "--help"} -> {"--help"}      {"a.txt", "--"} -> {"a.txt", "--"}
std::vector<std::string> WindowArguments(std::vector<std::string> arguments);

}  // namespace kedrow
