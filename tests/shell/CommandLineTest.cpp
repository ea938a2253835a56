// The command line: help, version and usage errors end the program with the right status and
// say so on the right stream; no options means the plain program; the options choose the display,
// the first system and the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/usage.h"

namespace {

struct Outcome {
  CommandLine commandLine;
  std::string out;
  std::string err;
};

Outcome Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "kreuzvia");
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome{ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err), "", ""};
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

TEST(CommandLine, NoOptionsRunsThePlainProgram) {
  const Outcome outcome = Parse({});
  EXPECT_FALSE(outcome.commandLine.exitStatus.has_value());
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

TEST(CommandLine, HelpListsKeysAndExitStatusesOnStandardOutput) {
  for (const char* flag : {"--help", "-h"}) {
    const Outcome outcome = Parse({flag});
    EXPECT_EQ(outcome.commandLine.exitStatus, 0) << flag;
    EXPECT_NE(outcome.out.find("Usage:"), std::string::npos) << flag;
    EXPECT_NE(outcome.out.find("Escape"), std::string::npos) << flag;
    EXPECT_NE(outcome.out.find("Exit status:"), std::string::npos) << flag;
    EXPECT_EQ(outcome.err, "") << flag;
  }
}

TEST(CommandLine, VersionNamesTheProgram) {
  const Outcome outcome = Parse({"--version"});
  EXPECT_EQ(outcome.commandLine.exitStatus, 0);
  EXPECT_EQ(outcome.out.rfind("kreuzvia ", 0), 0u) << outcome.out;
  EXPECT_EQ(outcome.out.back(), '\n');
}

TEST(CommandLine, HelpDescribesEveryOptionKeyAndExitStatus) {
  const std::string help = Parse({"--help"}).out;
  for (const OptionHelp& option : DescribeOptions())
    EXPECT_NE(help.find(option.names), std::string::npos) << option.names;
  for (const usage::Key& key : usage::kKeys)
    EXPECT_NE(help.find(key.action), std::string::npos) << key.key;
  for (const usage::ExitStatus& exit : usage::kExitStatuses)
    EXPECT_NE(help.find(exit.meaning), std::string::npos) << exit.status;
}

struct Chosen {
  std::vector<const char*> args;
  DisplayMode display;
  LightSystemKind system;
  std::string dataDir;
};

TEST(CommandLine, OptionsChooseDisplaySystemAndData) {
  const std::string here = std::filesystem::current_path().string();
  const std::vector<Chosen> rows = {
      {{}, DisplayMode::fullscreen, LightSystemKind::crossroads, ""},
      {{"--window"}, DisplayMode::window, LightSystemKind::crossroads, ""},
      {{"--fullscreen-desktop"}, DisplayMode::fullscreenDesktop, LightSystemKind::crossroads, ""},
      {{"--system", "crossing"}, DisplayMode::fullscreen, LightSystemKind::crossing, ""},
      {{"--system=crossroads"}, DisplayMode::fullscreen, LightSystemKind::crossroads, ""},
      {{"--window", "--system", "crossing", "--data", here.c_str()},
       DisplayMode::window,
       LightSystemKind::crossing,
       here},
  };
  for (const Chosen& row : rows) {
    const Outcome outcome = Parse(row.args);
    const std::string line = row.args.empty() ? "(none)" : row.args[0];
    ASSERT_FALSE(outcome.commandLine.exitStatus.has_value()) << line << ": " << outcome.err;
    EXPECT_EQ(outcome.commandLine.options.display, row.display) << line;
    EXPECT_EQ(outcome.commandLine.options.system, row.system) << line;
    EXPECT_EQ(outcome.commandLine.options.dataDir, row.dataDir) << line;
  }
}

// Every mistake gives one line naming it, then the usage, on standard error, and status 2.
TEST(CommandLine, UnknownOptionsArgumentsAndBadValuesAreUsageErrors) {
  const std::vector<std::vector<const char*>> mistakes = {
      {"--bogus"},
      {"-x"},
      {"stray"},
      {"--system"},
      {"--system", "Crossing"},
      {"--system", "0"},
      {"--system", ""},
      {"--data"},
      {"--data", "/no/such/folder/kreuzvia"},
      {"--window", "--fullscreen-desktop"},
  };
  for (const std::vector<const char*>& args : mistakes) {
    const Outcome outcome = Parse(args);
    const std::string line =
        args[0] + std::string(args.size() > 1 ? " " : "") + (args.size() > 1 ? args[1] : "");
    EXPECT_EQ(outcome.commandLine.exitStatus, kUsageExitStatus) << line;
    EXPECT_EQ(outcome.out, "") << line;
    const std::string firstLine = outcome.err.substr(0, outcome.err.find('\n'));
    EXPECT_EQ(firstLine.rfind("kreuzvia: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find("Usage:", firstLine.size()), std::string::npos) << line;
  }
}

TEST(CommandLine, FrameRateOptions) {
  struct Case {
    std::vector<const char*> args;
    int maxFps;
    bool vsync;
  };
  const std::vector<Case> cases = {
      {{}, 0, false},
      {{"--max-fps", "60"}, 60, false},
      {{"--max-fps=1"}, 1, false},
      {{"--vsync"}, 0, true},
      {{"--vsync", "--max-fps", "30"}, 30, true},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Parse(c.args);
    const std::string args = ::testing::PrintToString(c.args);
    EXPECT_FALSE(outcome.commandLine.exitStatus.has_value()) << args << outcome.err;
    EXPECT_EQ(outcome.commandLine.options.maxFps, c.maxFps) << args;
    EXPECT_EQ(outcome.commandLine.options.vsync, c.vsync) << args;
  }
}

TEST(CommandLine, FrameRatesThatAreNoPositiveWholeNumberAreUsageErrors) {
  const std::vector<std::vector<const char*>> cases = {
      {"--max-fps"},        {"--max-fps", "0"},    {"--max-fps", "-5"},
      {"--max-fps", "abc"}, {"--max-fps", "60.5"}, {"--max-fps", "99999999999"},
  };
  for (const auto& args : cases) {
    const Outcome outcome = Parse(args);
    EXPECT_EQ(outcome.commandLine.exitStatus, kUsageExitStatus) << ::testing::PrintToString(args);
    EXPECT_EQ(outcome.err.rfind("kreuzvia: ", 0), 0u) << outcome.err;
  }
}

}  // namespace
