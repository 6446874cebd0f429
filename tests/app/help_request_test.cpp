// SPDX-License-Identifier: GPL-3.0-or-later
// kedrow --help and --version, and the document argument that stays reachable beside them.
#include "app/help_request.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kedrow {
namespace {

using TArguments = std::vector<std::string>;

std::string Help() {
  return InformationText(TInformation::Help);
}

std::string Version() {
  return InformationText(TInformation::Version);
}

TEST(HelpRequest, HelpAndVersionAreAnsweredUntilTheEndOfOptions) {
  struct Case {
    TArguments arguments;
    std::optional<std::string> printed;  // nullopt: the window opens
  };
  const Case cases[] = {
      {{"-h"}, Help()},
      {{"notes.txt", "--version"}, Version()},  // wherever it stands
      {{"--version", "--help"}, Version()},     // the first request wins
      {{}, std::nullopt},
      {{"notes.txt"}, std::nullopt},
      {{"--", "--help"}, std::nullopt},  // a document named --help
      {{"./--help"}, std::nullopt},      // the same document
      {{"--helpme"}, std::nullopt},      // only whole words are requests
      {{"--HELP"}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto request = InformationRequested(c.arguments);
    EXPECT_EQ(request ? std::optional<std::string>(InformationText(*request)) : std::nullopt,
              c.printed)
        << testing::PrintToString(c.arguments);
  }
  EXPECT_EQ(Version(), "kedrow (Kedrow) " KEDROW_VERSION "\n");
  // What a user looks for in the usage: the document, the settings file and its fallback, and
  // how to get a larger window.
  for (const char* word : {"FILE", "--", "Kedrow.ini", "$XDG_CONFIG_HOME/kedrow/Kedrow.ini",
                           "QT_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING"}) {
    EXPECT_NE(Help().find(word), std::string::npos) << word;
  }
}

TEST(HelpRequest, ALeadingDoubleDashIsNotTheDocument) {
  struct Case {
    TArguments given;
    TArguments window;
  };
  const Case cases[] = {
      {{"--", "--help"}, {"--help"}},
      {{"--", "--"}, {"--"}},  // a document named --
      {{"--"}, {}},
      {{"a.txt", "--"}, {"a.txt", "--"}},  // only the first argument counts anyway
      {{"./--help"}, {"./--help"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowArguments(c.given), c.window) << testing::PrintToString(c.given);
  }
}

// The program itself, with no display to reach: had it made its application object first, Qt
// would abort for want of an X server.
TEST(HelpRequest, TheProgramAnswersWithoutADisplay) {
  for (const std::string& option : {std::string("--help"), std::string("--version")}) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" +
                                std::string(KEDROW_WINDOW) + "' " + option + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << option << ": " << out;
    EXPECT_EQ(out, InformationText(*InformationRequested({option}))) << option;
  }
}

}  // namespace
}  // namespace kedrow
