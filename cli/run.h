// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow-cli as a function the program entry calls: arguments in, exit status out.
#pragma once

#include <span>

namespace kedrow::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a line failed to convert, or reading or writing failed
constexpr int kExitUsage = 2;   // bad arguments; nothing was written to standard output

// Runs the command the arguments after the program name give, on the standard descriptors.
int Run(std::span<const char* const> args);

}  // namespace kedrow::cli
