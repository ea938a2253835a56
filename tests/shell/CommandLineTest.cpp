// The command line: help, version and usage errors end the program with the right status and
// say so on the right stream; no options means the plain program; the options choose the display,
// the first system and the data folder; the recorder's and the check's options are read into their
// fields, and every malformed one is a usage error naming it.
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
  junction::Kind system;
  std::string dataDir;
};

TEST(CommandLine, OptionsChooseDisplaySystemAndData) {
  const std::string here = std::filesystem::current_path().string();
  const std::vector<Chosen> rows = {
      {{}, DisplayMode::fullscreen, junction::Kind::crossroads, ""},
      {{"--window"}, DisplayMode::window, junction::Kind::crossroads, ""},
      {{"--fullscreen-desktop"}, DisplayMode::fullscreenDesktop, junction::Kind::crossroads, ""},
      {{"--system", "crossing"}, DisplayMode::fullscreen, junction::Kind::crossing, ""},
      {{"--system=crossroads"}, DisplayMode::fullscreen, junction::Kind::crossroads, ""},
      {{"--window", "--system", "crossing", "--data", here.c_str()},
       DisplayMode::window,
       junction::Kind::crossing,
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

TEST(CommandLine, RecorderOptionsAreReadIntoTheirFields) {
  const Outcome outcome =
      Parse({"--headless",     "--system", "crossing",     "--seconds", "300",
             "--speed",        "2.5",      "--frame-ms",   "125",       "--keys",
             "o@60, R@5,b@62", "--keys",   "+@1",          "--trace",   "-",
             "--plan",         "plan.SVG", "--screenshot", "12:a.png",  "--screenshot",
             "3.5:b.png"});
  ASSERT_FALSE(outcome.commandLine.exitStatus.has_value()) << outcome.err;
  const ProgramOptions& o = outcome.commandLine.options;
  EXPECT_TRUE(o.headless);
  EXPECT_FALSE(o.verify);
  EXPECT_EQ(o.system, junction::Kind::crossing);
  EXPECT_EQ(o.seconds, 300.0);
  EXPECT_EQ(o.speed, 2.5);
  EXPECT_EQ(o.frameMs, 125.0);
  // Every list's keys in the order of their times.
  std::string keys;
  for (const KeyPress& k : o.keys)
    keys += std::string(1, k.key) + "@" + std::to_string(static_cast<int>(k.time)) + " ";
  EXPECT_EQ(keys, "+@1 R@5 O@60 B@62 ");
  EXPECT_EQ(o.trace, "-");
  EXPECT_EQ(o.plan, "plan.SVG");
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[1].time, 3.5);
  EXPECT_EQ(o.screenshots[1].path, "b.png");
}

TEST(CommandLine, WithoutOptionsTheRecorderRunsTheCrossroadsForTwoMinutesAtSpeedOne) {
  const ProgramOptions o = Parse({"--headless"}).commandLine.options;
  EXPECT_EQ(o.system, junction::Kind::crossroads);
  EXPECT_EQ(o.seconds, 120.0);
  EXPECT_EQ(o.speed, 1.0);
  EXPECT_EQ(o.frameMs, 16.667);
  EXPECT_TRUE(o.keys.empty());
  EXPECT_TRUE(Parse({"--verify"}).commandLine.options.verify);
}

struct Malformed {
  std::vector<const char*> args;
  const char* named;  // what the first line of the message must contain
};

TEST(CommandLine, MalformedRecorderOptionsAreUsageErrorsNamingTheItem) {
  const std::vector<Malformed> cases = {
      {{"--headless", "--keys", "R@5,X@3"}, "bad item \"X@3\""},
      {{"--headless", "--keys", "R@5,,O@7"}, "bad item \"\""},
      {{"--headless", "--keys", "R5"}, "bad item \"R5\""},
      {{"--headless", "--keys", "RO@5"}, "bad item \"RO@5\""},
      {{"--headless", "--keys", "R@"}, "bad item \"R@\""},
      {{"--headless", "--keys", "R@-1"}, "bad item \"R@-1\""},
      {{"--headless", "--keys", "R@nan"}, "bad item \"R@nan\""},
      {{"--headless", "--keys", "R@1e999"}, "bad item \"R@1e999\""},
      {{"--headless", "--keys", "R@5x"}, "bad item \"R@5x\""},
      {{"--headless", "--keys", "R@500"}, "after the end of the run"},
      {{"--headless", "--seconds", "-1"}, "--seconds"},
      {{"--headless", "--seconds", "inf"}, "--seconds"},
      {{"--headless", "--speed", "0"}, "--speed"},
      {{"--headless", "--speed", "10.5"}, "--speed"},
      {{"--headless", "--frame-ms", "nan"}, "--frame-ms"},
      {{"--headless", "--speed", "0.01", "--frame-ms", "0.001"}, "frames"},
      {{"--headless", "--plan", "plan.gif"}, ".svg, .png or .pdf"},
      {{"--headless", "--screenshot", "12"}, "bad value \"12\""},
      {{"--headless", "--screenshot", "x:a.png"}, "bad value \"x:a.png\""},
      {{"--headless", "--screenshot", "5:a.jpg"}, "ends in .png"},
      {{"--headless", "--screenshot", "500:a.png"}, "after the end of the run"},
      {{"--headless", "--screenshot", "5:a.png", "--screenshot", "6:a.png"}, "two outputs"},
      {{"--headless", "--plan", "a.png", "--screenshot", "6:a.png"}, "two outputs"},
      {{"--keys", "R@5"}, "requires --headless"},
      {{"--trace", "-"}, "requires --headless"},
      {{"--verify", "--headless"}, "excludes"},
      {{"--headless", "--traffic", "--speed", "10", "--seconds", "3e7"}, "with traffic"},
      {{"--cars", "100"}, "requires --traffic"},
      {{"--traffic", "--cars", "-1"}, "--cars"},
      {{"--traffic", "--pedestrians", "7201"}, "--pedestrians"},
      {{"--traffic", "--seed", "-3"}, "--seed"},
      {{"--traffic", "--summary", "-"}, "requires --headless"},
      {{"--headless", "--vehicles", "v.csv"}, "requires --traffic"},
      {{"--headless", "--traffic", "--trace", "-", "--summary", "-"}, "two outputs"},
      {{"--headless", "--traffic", "--vehicles", "a.csv", "--trace", "a.csv"}, "two outputs"},
  };
  for (const Malformed& c : cases) {
    const Outcome outcome = Parse(c.args);
    const std::string firstLine = outcome.err.substr(0, outcome.err.find('\n'));
    EXPECT_EQ(outcome.commandLine.exitStatus, kUsageExitStatus) << c.args.back();
    EXPECT_NE(firstLine.find(c.named), std::string::npos) << firstLine;
    EXPECT_EQ(outcome.out, "");
  }
}

TEST(CommandLine, TrafficOptionsAreReadIntoTheDemand) {
  const Outcome outcome = Parse({"--headless", "--traffic", "--cars", "450", "--pedestrians", "0",
                                 "--seed", "99", "--vehicles", "v.csv", "--summary", "-"});
  ASSERT_FALSE(outcome.commandLine.exitStatus.has_value()) << outcome.err;
  const ProgramOptions& o = outcome.commandLine.options;
  EXPECT_TRUE(o.traffic);
  EXPECT_EQ(o.demand.carsPerHour, 450.0);
  EXPECT_EQ(o.demand.pedestriansPerHour, 0.0);
  EXPECT_EQ(o.demand.seed, 99u);
  EXPECT_EQ(o.vehicles, "v.csv");
  EXPECT_EQ(o.summary, "-");
  EXPECT_FALSE(Parse({"--window"}).commandLine.options.traffic);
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
