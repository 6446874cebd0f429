// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow-cli: the conversions of the Kedrow window for scripts and terminals.
#include <span>

#include "cli/run.h"

int main(int argc, char** argv) {
  return kedrow::cli::Run(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
}
