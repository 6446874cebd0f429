// SPDX-License-Identifier: GPL-3.0-or-later
// The texts kedrow-cli shows about itself.
#pragma once

#include <string>
#include <string_view>

namespace kedrow::cli {

// The short usage shown after a usage error, on standard error, in the language of messages.
std::string UsageText();

// The full help of --help, in UTF-8 and the language of messages; its options are those of
// CommandLineOptions().
std::string HelpText();

// The line of --version.
extern const std::string_view kVersion;

}  // namespace kedrow::cli
