// The command line: help, version and usage errors end the program with the right status and
// say so on the right stream; no options means the plain program; the options choose the display,
// the first system and the data folder; the recorder's and the check's options are read into their
// fields, and every malformed one is a usage error naming it; one file named for two outputs is
// refused however it is spelt.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/usage.h"
#include "tests/support/temp_folder.h"

namespace {

// The parse result together with all that the parse wrote to standard output and standard error,
// so each test can check the exit status and both streams.
struct Outcome {
  CommandLine commandLine;
  std::string out;
  std::string err;
};

// Puts the program name in front as argv[0], so callers list only the options; the parse writes
// into string streams in place of the real streams.
Outcome Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "kreuzvia");
  std::ostringstream out;
  std::ostringstream err;
  // The two text fields start empty and are filled from the streams only after the parse has
  // returned and written to them.
  Outcome outcome{ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err), "", ""};
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

// An empty exit status means the program goes on to run; a plain start must print nothing on
// either stream.
TEST(CommandLine, NoOptionsRunsThePlainProgram) {
  const Outcome outcome = Parse({});
  EXPECT_FALSE(outcome.commandLine.exitStatus.has_value());
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

// Both spellings must end with status 0, put the help on standard output and leave standard error
// empty.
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
  // rfind with position 0 only matches at the start, so this is a "starts with" test; the line
  // must end in a newline.
  EXPECT_EQ(outcome.out.rfind("kreuzvia ", 0), 0u) << outcome.out;
  EXPECT_EQ(outcome.out.back(), '\n');
}

// Checks the help against the tables it is built from: the text of each option, key and exit
// status listed there must appear somewhere in the help.
TEST(CommandLine, HelpDescribesEveryOptionKeyAndExitStatus) {
  const std::string help = Parse({"--help"}).out;
  for (const OptionHelp& option : DescribeOptions())
    EXPECT_NE(help.find(option.names), std::string::npos) << option.names;
  for (const usage::Key& key : usage::kKeys)
    EXPECT_NE(help.find(key.action), std::string::npos) << key.key;
  for (const usage::ExitStatus& exit : usage::kExitStatuses)
    EXPECT_NE(help.find(exit.meaning), std::string::npos) << exit.status;
}

// One row: the arguments, and the display, first system and data folder they must choose.
struct Chosen {
  std::vector<const char*> args;
  DisplayMode display;
  junction::Kind system;
  std::string dataDir;
};

TEST(CommandLine, OptionsChooseDisplaySystemAndData) {
  // The current directory is a folder that surely exists, so --data can accept it.
  const std::string here = std::filesystem::current_path().string();
  // The first row gives the defaults: fullscreen, the crossroads and an empty data folder;
  // "--system value" and "--system=value" are both accepted.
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
    // Failures are labelled with the first argument, or "(none)" for the empty row.
    const std::string line = row.args.empty() ? "(none)" : row.args[0];
    // ASSERT leaves the test at the first parse error, so the fields of a failed parse are not
    // compared.
    ASSERT_FALSE(outcome.commandLine.exitStatus.has_value()) << line << ": " << outcome.err;
    EXPECT_EQ(outcome.commandLine.options.display, row.display) << line;
    EXPECT_EQ(outcome.commandLine.options.system, row.system) << line;
    EXPECT_EQ(outcome.commandLine.options.dataDir, row.dataDir) << line;
  }
}

// Every mistake gives one line naming it and one pointing to the help, on standard error, and
// status 2: the usage would scroll the line away.
TEST(CommandLine, UnknownOptionsArgumentsAndBadValuesAreUsageErrors) {
  // System names are case-sensitive, and a number, an empty value or a missing value is refused;
  // --data needs an existing folder; two display modes exclude each other.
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
    // The label is the first argument followed by the second, if there is one.
    const std::string line =
        args[0] + std::string(args.size() > 1 ? " " : "") + (args.size() > 1 ? args[1] : "");
    EXPECT_EQ(outcome.commandLine.exitStatus, kUsageExitStatus) << line;
    EXPECT_EQ(outcome.out, "") << line;
    // Everything up to the first newline; with no newline, find gives npos and substr takes the
    // whole text.
    const std::string firstLine = outcome.err.substr(0, outcome.err.find('\n'));
    EXPECT_EQ(firstLine.rfind("kreuzvia: ", 0), 0u) << outcome.err;
    // Standard error must hold exactly these two lines and nothing more.
    EXPECT_EQ(outcome.err, firstLine + "\nsee kreuzvia --help\n") << line;
  }
}

TEST(CommandLine, RecorderOptionsAreReadIntoTheirFields) {
  // Lower-case keys, a space after a comma and two separate --keys lists are all accepted; the
  // plan's extension is checked without regard to case, so "plan.SVG" passes.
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
  // The times are cut to whole seconds for the text, so 60.0 prints as "60".
  for (const KeyPress& k : o.keys)
    keys += std::string(1, k.key) + "@" + std::to_string(static_cast<int>(k.time)) + " ";
  // Both lists are merged, sorted by time and upper-cased: +@1 from the second list comes first,
  // o@60 becomes O@60.
  EXPECT_EQ(keys, "+@1 R@5 O@60 B@62 ");
  EXPECT_EQ(o.trace, "-");
  EXPECT_EQ(o.plan, "plan.SVG");
  // Screenshots keep their command-line order rather than being sorted: 3.5:b.png stays second,
  // although it comes before 12:a.png.
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[1].time, 3.5);
  EXPECT_EQ(o.screenshots[1].path, "b.png");
}

// With --headless alone the recorder runs 120 seconds at speed 1 with frames of 16.667 ms (about
// 60 per second) and no keys; --verify is checked on its own parse.
TEST(CommandLine, WithoutOptionsTheRecorderRunsTheCrossroadsForTwoMinutesAtSpeedOne) {
  const ProgramOptions o = Parse({"--headless"}).commandLine.options;
  EXPECT_EQ(o.system, junction::Kind::crossroads);
  EXPECT_EQ(o.seconds, 120.0);
  EXPECT_EQ(o.speed, 1.0);
  EXPECT_EQ(o.frameMs, 16.667);
  EXPECT_TRUE(o.keys.empty());
  EXPECT_TRUE(Parse({"--verify"}).commandLine.options.verify);
  EXPECT_EQ(o.program, "");
  EXPECT_EQ(o.norm, "");
}

TEST(CommandLine, TheProgramAndTheNormAreReadIntoTheirFields) {
  // The program is kept as written, whether a path with an extension or a bare name; no file is
  // opened here.
  const Outcome outcome = Parse({"--verify", "--program", "presets/de-50.toml", "--norm", "uk"});
  ASSERT_FALSE(outcome.commandLine.exitStatus.has_value()) << outcome.err;
  EXPECT_EQ(outcome.commandLine.options.program, "presets/de-50.toml");
  EXPECT_EQ(outcome.commandLine.options.norm, "uk");
  EXPECT_EQ(Parse({"--headless", "--program", "de-50"}).commandLine.options.program, "de-50");
}

// One refused command line and the text its message must contain.
struct Malformed {
  std::vector<const char*> args;
  const char* named;  // what the first line of the message must contain
};

TEST(CommandLine, MalformedRecorderOptionsAreUsageErrorsNamingTheItem) {
  // Key items need one known key, "@" and a finite, non-negative time with nothing after it; R@500
  // and 500:a.png lie past the default 120-second run; 10.5 is above the top speed.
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
      // A run too long blames the option that makes it so.
      {{"--headless", "--speed", "0.01", "--frame-ms", "0.001"}, "--frame-ms: the run would take"},
      {{"--headless", "--speed", "1e-300"}, "--speed: the run would take"},
      {{"--headless", "--frame-ms", "1e-9"}, "--frame-ms: the run would take"},
      {{"--headless", "--seconds", "1e12"}, "--seconds: the run would take"},
      {{"--headless", "--seconds", "1e9", "--speed", "0.5"}, "--seconds: the run would take"},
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
      {{"--traffic", "--seed", "-1"}, "--seed"},
      {{"--traffic", "--seed", "18446744073709551616"}, "--seed"},
      {{"--traffic", "--seed", "99999999999999999999"}, "--seed"},
      {{"--traffic", "--seed", "+5"}, "--seed"},
      {{"--traffic", "--seed", "0x10"}, "--seed"},
      {{"--traffic", "--seed", "1e3"}, "--seed"},
      {{"--traffic", "--seed", ""}, "--seed"},
      {{"--traffic", "--summary", "-"}, "requires --headless"},
      {{"--headless", "--vehicles", "v.csv"}, "requires --traffic"},
      {{"--headless", "--traffic", "--trace", "-", "--summary", "-"}, "two outputs"},
      {{"--headless", "--traffic", "--vehicles", "a.csv", "--trace", "a.csv"}, "two outputs"},
      {{"--norm", "de"}, "--norm requires --verify"},
      {{"--verify", "--norm", "fr"}, "--norm"},
      {{"--program", ""}, "the program's file or name is empty"},
  };
  for (const Malformed& c : cases) {
    const Outcome outcome = Parse(c.args);
    const std::string firstLine = outcome.err.substr(0, outcome.err.find('\n'));
    // The last argument labels the case, as it is usually the bad value.
    EXPECT_EQ(outcome.commandLine.exitStatus, kUsageExitStatus) << c.args.back();
    // Only the first line has to contain the expected text; the rest of the message is not checked
    // here.
    EXPECT_NE(firstLine.find(c.named), std::string::npos) << firstLine;
    EXPECT_EQ(outcome.out, "");
  }
}

TEST(CommandLine, TrafficOptionsAreReadIntoTheDemand) {
  // --pedestrians 0 is accepted, so zero demand is allowed, unlike -1 or 7201 above.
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
  // Traffic is off unless --traffic is given.
  EXPECT_FALSE(Parse({"--window"}).commandLine.options.traffic);
}

TEST(CommandLine, EverySixtyFourBitSeedIsAccepted) {
  // 0, the largest 64-bit value and 2 to the 63rd, one past the largest signed value, all pass, so
  // the seed is read as an unsigned 64-bit number.
  for (const char* seed : {"0", "1", "18446744073709551615", "9223372036854775808"}) {
    const Outcome outcome = Parse({"--traffic", "--seed", seed});
    ASSERT_FALSE(outcome.commandLine.exitStatus.has_value()) << seed << ": " << outcome.err;
    EXPECT_EQ(outcome.commandLine.options.demand.seed, std::stoull(seed)) << seed;
  }
}

using test_support::Folder;

// Two outputs into one file are refused before anything runs, however the file is named; two
// files are two outputs.
TEST(CommandLine, OneFileNamedTwiceForOutputsIsRefusedHoweverSpelt) {
  namespace fs = std::filesystem;
  // Builds one file under several names: a symbolic link and a hard link to x.svg, a link to the
  // folder sub, and a dangling link whose relative target sub/later.svg is resolved from the
  // link's own folder.
  const Folder folder;
  std::ofstream(folder / "x.svg") << "old";
  fs::create_symlink(folder / "x.svg", folder / "link.svg");
  fs::create_hard_link(folder / "x.svg", folder / "hard.svg");
  fs::create_directory(folder / "sub");
  fs::create_directory_symlink(folder / "sub", folder / "sublink");
  fs::create_symlink("sub/later.svg", folder / "dangling.svg");
  std::ofstream(folder / "y.svg") << "other";
  // The trace and plan paths and whether the parse must refuse them.
  struct Row {
    std::string trace;
    std::string plan;
    bool refused;
  };
  // The hard link shows that sameness is judged by the file, not by its name; files not yet
  // created count as the same when their resolved folders and names match, as with dangling.svg
  // and sublink/later.svg.
  const std::vector<Row> rows = {
      {folder / "x.svg", folder / "x.svg", true},
      {folder / "x.svg", folder / "./x.svg", true},
      {folder / "sub/../x.svg", folder / "x.svg", true},
      {folder / "link.svg", folder / "x.svg", true},
      {folder / "hard.svg", folder / "x.svg", true},
      // Files that do not exist yet, named through a link to their folder.
      {folder / "sub/new.svg", folder / "sublink/new.svg", true},
      {folder / "new.svg", folder / "sub/../new.svg", true},
      {folder / "dangling.svg", folder / "sublink/later.svg", true},
      {folder / "x.svg", folder / "y.svg", false},
      {folder / "sub/new.svg", folder / "new.svg", false},
  };
  for (const Row& row : rows) {
    const Outcome outcome =
        Parse({"--headless", "--trace", row.trace.c_str(), "--plan", row.plan.c_str()});
    const std::string line = row.trace + " " + row.plan;
    // An accepted row only has to parse without an exit status.
    if (!row.refused) {
      EXPECT_FALSE(outcome.commandLine.exitStatus.has_value()) << line << ": " << outcome.err;
      continue;
    }
    EXPECT_EQ(outcome.commandLine.exitStatus, kUsageExitStatus) << line;
    EXPECT_NE(outcome.err.find("named for two outputs"), std::string::npos) << outcome.err;
  }
}

TEST(CommandLine, FrameRateOptions) {
  struct Case {
    std::vector<const char*> args;
    int maxFps;
    bool vsync;
  };
  // Without options there is no frame limit (0) and no vsync; the two can be combined, and
  // --max-fps=1 is also accepted.
  const std::vector<Case> cases = {
      {{}, 0, false},
      {{"--max-fps", "60"}, 60, false},
      {{"--max-fps=1"}, 1, false},
      {{"--vsync"}, 0, true},
      {{"--vsync", "--max-fps", "30"}, 30, true},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Parse(c.args);
    // Prints the whole argument vector to label failures.
    const std::string args = ::testing::PrintToString(c.args);
    EXPECT_FALSE(outcome.commandLine.exitStatus.has_value()) << args << outcome.err;
    EXPECT_EQ(outcome.commandLine.options.maxFps, c.maxFps) << args;
    EXPECT_EQ(outcome.commandLine.options.vsync, c.vsync) << args;
  }
}

TEST(CommandLine, FrameRatesThatAreNoPositiveWholeNumberAreUsageErrors) {
  // 99999999999 is above the largest 32-bit int, 2147483647, so it is refused along with zero,
  // negatives, text, fractions and a missing value.
  const std::vector<std::vector<const char*>> cases = {
      {"--max-fps"},        {"--max-fps", "0"},    {"--max-fps", "-5"},
      {"--max-fps", "abc"}, {"--max-fps", "60.5"}, {"--max-fps", "99999999999"},
  };
  for (const auto& args : cases) {
    const Outcome outcome = Parse(args);
    EXPECT_EQ(outcome.commandLine.exitStatus, kUsageExitStatus) << ::testing::PrintToString(args);
    // Only the prefix is checked; the exact text of these messages is left open.
    EXPECT_EQ(outcome.err.rfind("kreuzvia: ", 0), 0u) << outcome.err;
  }
}

}  // namespace
