// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/help_request.h"

#include "messages/translation.h"

namespace kedrow {

using messages::Translate;

namespace {

// Each paragraph is one catalogue entry, so that a translator sees it whole.
std::string HelpText() {
  std::string help = Translate(
      "Usage: kedrow [FILE]\n"
      "       kedrow -- FILE\n"
      "       kedrow -h | --help | --version\n");
  // The blank lines between paragraphs are added here, outside the translated strings, so a
  // translation carries only its own paragraph and cannot lose the spacing.
  help += '\n';
  help += Translate("Opens the Kedrow window, a length converter with a Japanese interface.\n");
  help += '\n';
  help += Translate(
      "  FILE        a plain-text document for the editor page, looked up as given and\n"
      "              then in the executable's folder; further arguments are ignored.\n"
      "              When the window closes it asks whether to write the document back.\n"
      "              A document named -h, --help or --version opens as ./--help or\n"
      "              after --.\n"
      "  -h, --help  show this help and exit\n"
      "  --version   show the version and exit\n");
  help += '\n';
  help += Translate(
      "Settings: the window's placement and the choices of the first page are kept in\n"
      "Kedrow.ini beside the executable when that file exists or its folder can be\n"
      "written, otherwise in $XDG_CONFIG_HOME/kedrow/Kedrow.ini (by default\n"
      "~/.config/kedrow/Kedrow.ini); the calculator page's in calc.ini beside it.\n");
  help += '\n';
  help += Translate(
      "Scaling: the window is laid out in pixels at 96 dpi and is not scaled. On a\n"
      "high-resolution screen, QT_SCALE_FACTOR=2 kedrow draws it twice as large, and\n"
      "QT_ENABLE_HIGHDPI_SCALING=1 kedrow follows the screen's own scale.\n");
  return help;
}

}  // namespace

std::optional<TInformation> InformationRequested(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // Tested before the options, so what follows the marker is never compared: {"a.txt", "--",
    // "--version"} gives nullopt, while {"--help", "--"} has already returned Help.
    if (argument == "--") break;
    // The whole argument must match: "--help=x" or "-hh" is passed over and the search goes on.
    if (argument == "-h" || argument == "--help") return TInformation::Help;
    if (argument == "--version") return TInformation::Version;
  }
  return std::nullopt;
}

std::string InformationText(TInformation information) {
  if (information == TInformation::Help) return HelpText();
  // The three pieces join at compile time, so KEDROW_VERSION must be defined as a string literal.
  // This line is the same in every language.
  return "kedrow (Kedrow) " KEDROW_VERSION "\n";
}

std::vector<std::string> WindowArguments(std::vector<std::string> arguments) {
  // The emptiness test must come first, since front() on an empty vector is undefined. One marker
  // at most is dropped: {"--", "--", "a"} becomes {"--", "a"}, and {"--"} alone becomes an empty
  // list.
  if (!arguments.empty() && arguments.front() == "--") arguments.erase(arguments.begin());
  return arguments;
}

}  // namespace kedrow
