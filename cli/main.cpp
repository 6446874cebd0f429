// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow-cli: the conversions of the Kedrow window for scripts and terminals.
#include <span>

#include "cli/run.h"
#include "messages/catalogue.h"

int main(int argc, char** argv) {
  // Messages in the user's language; results, digits and exit statuses are the same in all.
  kedrow::messages::OpenMessageCatalogue();
  return kedrow::cli::Run(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
}
