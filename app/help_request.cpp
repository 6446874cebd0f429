// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/help_request.h"

namespace kedrow {
namespace {

constexpr std::string_view kHelp =
    "Usage: kedrow [FILE]\n"
    "       kedrow -- FILE\n"
    "       kedrow -h | --help | --version\n"
    "\n"
    "Opens the Kedrow window, a length converter with a Japanese interface.\n"
    "\n"
    "  FILE        a plain-text document for the editor page, looked up as given and\n"
    "              then in the executable's folder; further arguments are ignored.\n"
    "              When the window closes it asks whether to write the document back.\n"
    "              A document named -h, --help or --version opens as ./--help or\n"
    "              after --.\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Settings: the window's placement and the choices of the first page are kept in\n"
    "Kedrow.ini beside the executable when that file exists or its folder can be\n"
    "written, otherwise in $XDG_CONFIG_HOME/kedrow/Kedrow.ini (by default\n"
    "~/.config/kedrow/Kedrow.ini).\n"
    "\n"
    "Scaling: the window is laid out in pixels at 96 dpi and is not scaled. On a\n"
    "high-resolution screen, QT_SCALE_FACTOR=2 kedrow draws it twice as large, and\n"
    "QT_ENABLE_HIGHDPI_SCALING=1 kedrow follows the screen's own scale.\n";

constexpr std::string_view kVersion = "kedrow (Kedrow) " KEDROW_VERSION "\n";

}  // namespace

std::optional<std::string_view> InformationRequested(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "-h" || argument == "--help") return kHelp;
    if (argument == "--version") return kVersion;
  }
  return std::nullopt;
}

std::vector<std::string> WindowArguments(std::vector<std::string> arguments) {
  if (!arguments.empty() && arguments.front() == "--") arguments.erase(arguments.begin());
  return arguments;
}

}  // namespace kedrow
