// The reader of program files: files for the crossing, the crossroads or both are read into their
// timing; every rule a file breaks is one line naming the file, the line and column where there is
// one, and the rule; a file that is no regular file of a program's size is refused unread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "programs/ProgramFile.h"
#include "tests/support/temp_folder.h"

namespace {

using programs::ParseProgram;
using programs::SignalProgram;
using namespace std::chrono_literals;

// A whole program; the cases below change one thing in it. Line numbers matter to the errors.
constexpr const char* kProgram = R"(name = "test"
norm = "de"
speed_limit = 50  # Überfahrzeit t_ü → 3 s

[crossing.cars]
min_green = 10
request_check = 1
amber = 3
red_amber = 1
all_red = 2
[crossing.pedestrians]
green = 8
clearance = 8.5

[crossroads.cars_ew]
red_amber = 1
green = 20
amber = 3
all_red = 3
[crossroads.pedestrians_ew]
green = 14
[crossroads.cars_ns]
red_amber = 0
green = 15.5
amber = 3
all_red = 3
[crossroads.pedestrians_ns]
green = 10

[[stages]]
groups = ["cars_ew", "pedestrians_ew"]
green = 5
[[stages]]
groups = ["cars_ns", "pedestrians_ns"]
green = 5.5

[transitions]
amber = 3
red_amber = 1
intergreens = [{ from = "cars_ew", to = "cars_ns", intergreen = 4 }]
)";

// kProgram with the first `from` replaced by `to`.
std::string Changed(const std::string& from, const std::string& to) {
  // The tests edit kProgram, a program with both fixed sections, two stages and transitions, and
  // parse it as p.toml with the fallback name p. Changed swaps one snippet, Named swaps the name,
  // and Lines cuts out a run of lines to make a file with a single section. The errors carry line
  // and column, so each expected message is tied to kProgram's layout, and a line added above a
  // snippet shifts those places. ReadProgram is used only for the file-system checks and for
  // naming a program by its file's stem.
  std::string text = kProgram;
  const std::size_t at = text.find(from);
  // A snippet that is not found fails the test, and the text is left as it was.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

// kProgram named `name`.
std::string Named(const std::string& name) {
  std::string quoted(1, '"');
  quoted.append(name).append(1, '"');
  return Changed("\"test\"", quoted);
}

// The part of kProgram from line `first` (1-based) on, up to line `last`.
std::string Lines(int first, int last) {
  std::string text = kProgram;
  // The first loop leaves begin just after the (first - 1)th newline, at the start of line first.
  // The second moves end past last - first + 1 more newlines, so the part keeps its final newline.
  // Lines(5, 13) is the whole [crossing] section, and Lines(15, 28) the whole [crossroads].
  std::size_t begin = 0;
  for (int line = 1; line < first; ++line)
    begin = text.find('\n', begin) + 1;
  std::size_t end = begin;
  for (int line = first; line <= last; ++line)
    end = text.find('\n', end) + 1;
  return text.substr(begin, end - begin);
}

std::optional<SignalProgram> Parse(const std::string& text, std::string& error) {
  // p.toml prefixes every error, and p is the name when the file gives none.
  return ParseProgram(text, "p.toml", "p", error);
}

TEST(ProgramFile, ReadsEveryShapeOfFileIntoItsTiming) {
  std::string error;
  const std::optional<SignalProgram> both = Parse(kProgram, error);
  ASSERT_TRUE(both) << error;
  EXPECT_EQ(both->name, "test");
  EXPECT_EQ(both->norm, "de");
  EXPECT_EQ(both->speedLimit, 50.0);
  ASSERT_TRUE(both->crossing && both->crossroads);
  // The field order follows the values in the file. Cars come first: min_green 10, request_check
  // 1, amber 3, red_amber 1, all_red 2. Pedestrians follow: green 8, then clearance 8.5 s, held as
  // 8500 ms.
  const programs::CrossingTiming crossing{10s, 1s, 3s, 1s, 2s, 8s, 8500ms};
  EXPECT_EQ(*both->crossing, crossing);
  // For each direction the order is red_amber, green, amber, all_red, then the pedestrian green of
  // the same direction.
  const programs::DirectionTiming eastWest{1s, 20s, 3s, 3s, 14s};
  const programs::DirectionTiming northSouth{0s, 15500ms, 3s, 3s, 10s};
  EXPECT_EQ(both->crossroads->eastWest, eastWest);
  EXPECT_EQ(both->crossroads->northSouth, northSouth);
  // The stages keep each group's place for the errors found against a junction.
  ASSERT_TRUE(both->stages);
  const programs::StageProgram& stages = *both->stages;
  EXPECT_EQ(stages.source, "p.toml");
  ASSERT_EQ(stages.stages.size(), 2u);
  EXPECT_EQ(stages.stages[1].green, 5500ms);
  ASSERT_EQ(stages.stages[1].groups.size(), 2u);
  EXPECT_EQ(stages.stages[1].groups[1].id, "pedestrians_ns");
  EXPECT_EQ(stages.stages[1].groups[1].place.line, 34u);
  EXPECT_EQ(stages.stages[1].groups[1].place.column, 22u);
  EXPECT_EQ(stages.amber, 3s);
  EXPECT_EQ(stages.redAmber, 1s);
  ASSERT_EQ(stages.intergreens.size(), 1u);
  EXPECT_EQ(stages.intergreens[0].entering.id, "cars_ns");
  EXPECT_EQ(stages.intergreens[0].time, 4s);

  // One section each, without a name (the file's), without a norm of its own.
  const std::string top = "norm = \"none\"\nspeed_limit = 70.5\n";
  const std::optional<SignalProgram> crossingOnly = Parse(top + Lines(5, 13), error);
  ASSERT_TRUE(crossingOnly) << error;
  EXPECT_EQ(crossingOnly->name, "p");
  EXPECT_EQ(crossingOnly->norm, "");
  EXPECT_EQ(crossingOnly->speedLimit, 70.5);
  EXPECT_TRUE(crossingOnly->crossing && !crossingOnly->crossroads && !crossingOnly->stages);
  const std::optional<SignalProgram> crossroadsOnly = Parse(top + Lines(15, 28), error);
  ASSERT_TRUE(crossroadsOnly) << error;
  EXPECT_TRUE(!crossroadsOnly->crossing && crossroadsOnly->crossroads);
  EXPECT_EQ(crossroadsOnly->crossroads->northSouth, northSouth);
}

TEST(ProgramFile, EveryBrokenRuleIsOneLineWithItsPlace) {
  struct Case {
    const char* from;
    const char* to;
    const char* error;
  };
  // The pedestrian green may not exceed its cars' red-amber plus green: east-west has 1 + 20 = 21
  // s, so 21.5 fails. A control character or a letter beyond ASCII is shown escaped in the
  // message, not as written. A missing top-level key has no place. A missing part names the header
  // of the section that lacks it.
  const Case cases[] = {
      // Syntax, with the parser's own words.
      {"norm = \"de\"", "norm = \"de",
       "p.toml:2:11: Error while parsing string: unescaped control characters other than TAB "
       "(U+0009) are explicitly prohibited"},
      {"amber = 3\nred_amber = 1", "amber = 3\namber = 4\nred_amber = 1",
       "p.toml:9:9: Error while parsing key-value pair: cannot redefine existing integer 'amber'"},
      // Keys the format does not know.
      {"speed_limit = 50", "speed_limit = 50\nspeed = 50",
       "p.toml:4:1: unknown key \"speed\": the keys are name, norm, speed_limit, rest, "
       "[crossing], [crossroads], [[stages]] and [transitions]"},
      {"request_check = 1", "request_chek = 1",
       "p.toml:7:1: unknown key \"request_chek\" in [crossing.cars]: its keys are min_green, "
       "request_check, amber, red_amber and all_red"},
      {"[crossroads.cars_ns]", "[crossroads.cars_n]",
       "p.toml:22:13: the crossroads has no head \"cars_n\": its heads are cars_ns, cars_ew, "
       "pedestrians_ns and pedestrians_ew"},
      {"[crossing.pedestrians]", "[crossing.cars_ns]",
       "p.toml:11:11: the pedestrian crossing has no head \"cars_ns\": its heads are cars and "
       "pedestrians"},
      // What is missing.
      {"[crossroads.pedestrians_ns]\ngreen = 10\n", "",
       "p.toml:15:1: [crossroads] has no group [crossroads.pedestrians_ns]"},
      {"amber = 3\n", "", "p.toml:5:1: [crossing.cars] has no amber"},
      {"norm = \"de\"\n", "", "p.toml: the file has no norm (de, uk, us or none)"},
      {"speed_limit = 50  # \u00dcberfahrzeit t_\u00fc \u2192 3 s\n", "",
       "p.toml: the file has no speed_limit (km/h)"},
      // Durations out of range.
      {"all_red = 2", "all_red = -1",
       "p.toml:10:11: all_red = -1 in [crossing.cars]: a duration cannot be negative"},
      {"amber = 3", "amber = 0",
       "p.toml:8:9: amber = 0 in [crossing.cars]: this phase must last longer than 0 s"},
      {"min_green = 10", "min_green = 0.0",
       "p.toml:6:13: min_green = 0 in [crossing.cars]: this phase must last longer than 0 s"},
      {"green = 8", "green = 0",
       "p.toml:12:9: green = 0 in [crossing.pedestrians]: this phase must last longer than 0 s"},
      {"green = 20", "green = 600.5",
       "p.toml:17:9: green = 600.5 in [crossroads.cars_ew]: longer than 600 s (10 minutes)"},
      {"clearance = 8.5", "clearance = nan",
       "p.toml:13:13: clearance in [crossing.pedestrians] = nan is no number"},
      {"clearance = 8.5", "clearance = -inf",
       "p.toml:13:13: clearance in [crossing.pedestrians] = -inf is no number"},
      {"clearance = 8.5", "clearance = \"8\"",
       "p.toml:13:13: clearance in [crossing.pedestrians] must be a number"},
      {"green = 14", "green = 21.5",
       "p.toml:21:9: green = 21.5 in [crossroads.pedestrians_ew]: longer than the cars' "
       "red-amber and green (1 + 20 = 21 s)"},
      // The program's own fields.
      {"norm = \"de\"", "norm = \"fr\"",
       "p.toml:2:8: unknown norm \"fr\": the norms are de, uk, us and none"},
      {"speed_limit = 50", "speed_limit = 131",
       "p.toml:3:15: speed_limit = 131: out of the range 10 to 130 km/h"},
      {"speed_limit = 50", "speed_limit = 9.5",
       "p.toml:3:15: speed_limit = 9.5: out of the range 10 to 130 km/h"},
      {"name = \"test\"", "name = \"a\\u001b[2Jb\"",
       "p.toml:1:8: name \"a\\x1b[2Jb\": 1 to 64 printable ASCII characters"},
      {"name = \"test\"", "name = 5", "p.toml:1:8: name must be a string"},
      // Characters beyond ASCII belong in comments only.
      {"name = \"test\"", "name = \"K\u00f6ln\"",
       "p.toml:1:8: name \"K\\xef\\xbf\\xbdln\": 1 to 64 printable ASCII characters"},
      {"speed_limit = 50", "spe\u00fc = 50",
       "p.toml:3:4: Error while parsing key-value pair: expected '=', saw '\\xef\\xbf\\xbd'"},
      // Stages and their transitions.
      {"green = 5\n", "green = 0\n",
       "p.toml:32:9: green = 0 in [[stages]] 1: this phase must last longer than 0 s"},
      {"green = 5.5\n", "", "p.toml:33:1: [[stages]] 2 has no green"},
      {"green = 5\n", "green = 5\ngreen_time = 5\n",
       "p.toml:33:1: unknown key \"green_time\" in [[stages]] 1: its keys are groups, green, "
       "min_green, max_green, extension and recall"},
      // Actuated stages.
      {"green = 5\n", "max_green = 20\n",
       "p.toml:30:1: [[stages]] 1 has max_green but no min_green"},
      {"green = 5\n", "green = 5\nmax_green = 20\n",
       "p.toml:32:9: [[stages]] 1 has max_green: an actuated stage has no green, a fixed one no "
       "max_green"},
      {"green = 5\n", "min_green = 25\nmax_green = 20\n",
       "p.toml:32:13: min_green = 25 in [[stages]] 1: longer than its max_green (20 s)"},
      {"green = 5\n", "min_green = 5\nmax_green = 20\nextension = 0\n",
       "p.toml:34:13: extension = 0 in [[stages]] 1: this phase must last longer than 0 s"},
      {"green = 5\n", "green = 5\nrecall = \"min\"\n",
       "p.toml:33:10: recall in [[stages]] 1 is for an actuated stage, which has a max_green"},
      {"green = 5\n", "min_green = 5\nmax_green = 20\nrecall = \"max\"\n",
       "p.toml:34:10: recall in [[stages]] 1 must be one of \"none\", \"min\" and \"ped\""},
      {"speed_limit = 50", "rest = 1\nspeed_limit = 50",
       "p.toml:3:8: rest is for a program with an actuated stage (one with max_green)"},
      {"groups = [\"cars_ns\", \"pedestrians_ns\"]", "groups = []",
       "p.toml:34:10: groups in [[stages]] 2 must be a list of 1 to 24 group ids"},
      {"groups = [\"cars_ns\", ", "groups = [5, ",
       "p.toml:34:11: a group in [[stages]] 2 must be a group's id, a string"},
      {"amber = 3\nred_amber = 1\nintergreens", "amber = 0\nred_amber = 1\nintergreens",
       "p.toml:38:9: amber = 0 in [transitions]: this phase must last longer than 0 s"},
      {"intergreen = 4 }", "intergreen = -1 }",
       "p.toml:40:65: intergreen = -1 in intergreen 1 in [transitions]: a duration cannot be "
       "negative"},
      {"{ from = \"cars_ew\", to", "{ to",
       "p.toml:40:16: intergreen 1 in [transitions] has no from"},
      {"intergreen = 4 }", "intergreen = 4, after = 1 }",
       "p.toml:40:68: unknown key \"after\" in intergreen 1 in [transitions]: its keys are from, "
       "to and intergreen"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Each case changes kProgram once. The parse must then fail with exactly the expected text.
    EXPECT_FALSE(Parse(Changed(c.from, c.to), error)) << c.to;
    EXPECT_EQ(error, c.error) << c.to;
  }
}

TEST(ProgramFile, DurationsAreWholeMilliseconds) {
  // [crossing.cars] amber, then red_amber, which may be 0.
  struct Read {
    const char* amber;
    programs::Millis millis;
  };
  // Decimal and exponent forms read to the same millisecond. 600 s is the longest duration
  // allowed, and 599.999 s lies just under it.
  const Read reads[] = {{"0.001", 1ms},    {"1e-3", 1ms},         {"2.999", 2999ms},
                        {"3.000", 3000ms}, {"599.999", 599999ms}, {"600", 600000ms}};
  for (const Read& c : reads) {
    std::string error;
    const std::optional<SignalProgram> program =
        Parse(Changed("amber = 3\nred", std::string("amber = ") + c.amber + "\nred"), error);
    ASSERT_TRUE(program) << c.amber << ": " << error;
    EXPECT_EQ(program->crossing->carsAmber, c.millis) << c.amber;
  }
  struct Refused {
    const char* from;
    const char* to;
    const char* error;
  };
  // A duration under 1 ms is refused as too short, even for red_amber, which may be 0. One between
  // whole milliseconds, such as 2.9995 or 0.0015, is refused as not whole, and one over 600 s as
  // too long. The value is echoed in its own printed form, so 1e-7 appears as 1e-07.
  const Refused refused[] = {
      {"amber = 3\nred", "amber = 1e-50\nred",
       "p.toml:8:9: amber = 1e-50 in [crossing.cars]: shorter than 0.001 s, the shortest a "
       "phase can last"},
      {"red_amber = 1", "red_amber = 1e-50",
       "p.toml:9:13: red_amber = 1e-50 in [crossing.cars]: shorter than 0.001 s, the shortest a "
       "phase can last"},
      {"amber = 3\nred", "amber = 0.0004\nred",
       "p.toml:8:9: amber = 0.0004 in [crossing.cars]: shorter than 0.001 s, the shortest a "
       "phase can last"},
      {"amber = 3\nred", "amber = 2.9995\nred",
       "p.toml:8:9: amber = 2.9995 in [crossing.cars]: not a whole number of milliseconds"},
      {"amber = 3\nred", "amber = 0.0015\nred",
       "p.toml:8:9: amber = 0.0015 in [crossing.cars]: not a whole number of milliseconds"},
      {"amber = 3\nred", "amber = 600.001\nred",
       "p.toml:8:9: amber = 600.001 in [crossing.cars]: longer than 600 s (10 minutes)"},
      // East-west's amber between its green and north-south's, with no red-amber or all-red.
      {"red_amber = 1\ngreen = 20\namber = 3\nall_red = 3",
       "red_amber = 0\ngreen = 20\namber = 1e-7\nall_red = 0",
       "p.toml:18:9: amber = 1e-07 in [crossroads.cars_ew]: shorter than 0.001 s, the shortest a "
       "phase can last"},
  };
  for (const Refused& c : refused) {
    std::string error;
    EXPECT_FALSE(Parse(Changed(c.from, c.to), error)) << c.to;
    EXPECT_EQ(error, c.error) << c.to;
  }
}

// Each limit of the format just within and just beyond it; a file may start with a UTF-8 byte
// order mark, which changes no place an error names.
TEST(ProgramFile, EachLimitHoldsAtItsEdge) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    std::string text;
    const char* error;  // empty: read
  };
  const Case cases[] = {
      {Changed("speed_limit = 50", "speed_limit = 10"), ""},
      {Changed("speed_limit = 50", "speed_limit = 9.999"),
       "p.toml:3:15: speed_limit = 9.999: out of the range 10 to 130 km/h"},
      {Changed("speed_limit = 50", "speed_limit = 130"), ""},
      {Changed("speed_limit = 50", "speed_limit = 130.001"),
       "p.toml:3:15: speed_limit = 130.001: out of the range 10 to 130 km/h"},
      {Named(std::string(64, 'n')), ""},
      {Named(std::string(65, 'n')),
       "p.toml:1:8: name \"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...\": 1 to 64 printable "
       "ASCII characters"},
      {Named(""), "p.toml:1:8: name \"\": 1 to 64 printable ASCII characters"},
      {mark + kProgram, ""},
      {mark + Changed("speed_limit = 50", "speed_limit = 131"),
       "p.toml:3:15: speed_limit = 131: out of the range 10 to 130 km/h"},
      {mark + mark + kProgram,
       "p.toml:1:1: Error while parsing root table: expected keys, tables, whitespace or comments, "
       "saw '\\xef\\xbf\\xbd'"},
      {Changed("norm", mark + "norm"),
       "p.toml:2:1: Error while parsing root table: expected keys, tables, whitespace or comments, "
       "saw '\\xef\\xbf\\xbd'"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<SignalProgram> program = Parse(c.text, error);
    EXPECT_EQ(error, c.error) << c.text.substr(0, 120);
    EXPECT_EQ(program.has_value(), *c.error == '\0') << c.text.substr(0, 120);
  }
  std::string error;
  // A leading mark must change nothing that is read: both fixed timings equal those of the plain
  // text.
  const std::optional<SignalProgram> marked = Parse(mark + kProgram, error);
  const std::optional<SignalProgram> plain = Parse(kProgram, error);
  ASSERT_TRUE(marked && plain);
  EXPECT_EQ(marked->crossing, plain->crossing);
  EXPECT_EQ(marked->crossroads, plain->crossroads);
  // The edge values must read exactly as written, not merely without an error.
  EXPECT_EQ(Parse(Changed("speed_limit = 50", "speed_limit = 10"), error)->speedLimit, 10.0);
  EXPECT_EQ(Parse(Changed("speed_limit = 50", "speed_limit = 130"), error)->speedLimit, 130.0);
  EXPECT_EQ(Parse(Named(std::string(64, 'n')), error)->name, std::string(64, 'n'));
}

// An actuated stage keeps its figures, the unit extension 3 s where it gives none; a fixed stage
// beside it keeps its green; rest names a stage by its number.
TEST(ProgramFile, ActuatedStagesAndTheRestStage) {
  // rest = 2 names the second stage. The first stage gives no extension, the second gives 2.5 s,
  // and the third is a fixed stage with a green.
  const std::string text = R"(norm = "us"
speed_limit = 50
rest = 2
[[stages]]
groups = ["cars_ew"]
min_green = 5
max_green = 30.5
recall = "min"
[[stages]]
groups = ["cars_ns"]
min_green = 4
max_green = 20
extension = 2.5
[[stages]]
groups = ["pedestrians_ns"]
green = 7
)";
  std::string error;
  const std::optional<SignalProgram> program = Parse(text, error);
  ASSERT_TRUE(program) << error;
  const programs::StageProgram& stages = *program->stages;
  ASSERT_EQ(stages.stages.size(), 3u);
  // rest is counted from 1 in the file and stored from 0, so rest = 2 becomes 1.
  EXPECT_EQ(stages.rest, 1u);
  EXPECT_EQ(stages.stages[0].minGreen, 5s);
  EXPECT_EQ(stages.stages[0].maxGreen, 30500ms);
  EXPECT_EQ(stages.stages[0].extension, programs::kDefaultExtension);
  EXPECT_EQ(stages.stages[0].recall, programs::Recall::min);
  EXPECT_EQ(stages.stages[1].extension, 2500ms);
  EXPECT_EQ(stages.stages[1].recall, programs::Recall::none);
  EXPECT_FALSE(stages.stages[2].Actuated());
  EXPECT_EQ(stages.stages[2].green, 7s);

  // Each bad value replaces the 8 characters of rest = 2. 4 is past the three stages, 0 is below
  // the first, and "1" is a string, not a number; all three give the same message.
  for (const auto& [rest, message] :
       {std::pair{"rest = 4", "p.toml:3:8: rest must be the number of one of the 3 stages, from 1"},
        std::pair{"rest = 0", "p.toml:3:8: rest must be the number of one of the 3 stages, from 1"},
        std::pair{"rest = \"1\"",
                  "p.toml:3:8: rest must be the number of one of the 3 stages, from 1"}}) {
    std::string changed = text;
    changed.replace(changed.find("rest = 2"), 8, rest);
    EXPECT_FALSE(Parse(changed, error));
    EXPECT_EQ(error, message);
  }
}

TEST(ProgramFile, AFileNeedsASectionAndASectionMustBeATable) {
  const std::string top = "norm = \"de\"\nspeed_limit = 50\n";
  struct Case {
    std::string text;
    const char* error;
  };
  // A file with only its top keys has nothing to run. Every other case gives a section the wrong
  // TOML shape, or gives [transitions] without stages. The place points at the offending value or
  // header.
  const Case cases[] = {
      {top, "p.toml: the file has neither [crossing], [crossroads] nor [[stages]]"},
      {top + "stages = 5\n", "p.toml:3:10: stages must be a list of tables: [[stages]]"},
      {top + "[stages]\n", "p.toml:3:1: stages must be a list of tables: [[stages]]"},
      {top + "[transitions]\namber = 3\n", "p.toml:3:1: [transitions] without [[stages]]"},
      {top + "crossing = 5\n", "p.toml:3:12: crossing must be a table: [crossing]"},
      {top + "[crossing]\ncars = 1\n", "p.toml:4:8: [crossing.cars] must be a table"},
      {top + "[[crossroads]]\n", "p.toml:3:1: crossroads must be a table: [crossroads]"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

using test_support::Folder;

TEST(ProgramFile, AFileIsNamedByItsFileAndHostileFilesAreRefusedUnread) {
  Folder folder;
  const std::string top = "norm = \"de\"\nspeed_limit = 50\n";
  // This file holds [crossing] alone and is named by its stem, my-program.
  std::ofstream(folder / "my-program.toml") << top << Lines(5, 13);
  // 29 bytes of top keys, 65536 bytes of '#' and a newline make 65566 bytes, past the limit of
  // 65536 that the message gives.
  std::ofstream(folder / "huge.toml")
      << top << std::string(programs::kMostProgramBytes, '#') << '\n';
  ASSERT_EQ(mkfifo((folder / "fifo.toml").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "folder.toml");
  // The link leads to /dev/zero. The refusal names a character device, so the type checked is that
  // of the link's target.
  std::filesystem::create_symlink("/dev/zero", folder / "zero.toml");

  std::string error;
  const std::optional<SignalProgram> read =
      programs::ReadProgram(folder / "my-program.toml", error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->name, "my-program");

  struct Case {
    const char* file;
    const char* error;
  };
  // missing.toml is never created, and its error carries the system's text for the failed open.
  const Case cases[] = {
      {"huge.toml", ": too large: 65566 bytes, at most 65536 are read"},
      {"fifo.toml", ": refused: a FIFO, not a regular file"},
      {"folder.toml", ": refused: a directory, not a regular file"},
      {"zero.toml", ": refused: a character device, not a regular file"},
      {"missing.toml", ": cannot open: No such file or directory"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(programs::ReadProgram(folder / c.file, error)) << c.file;
    // Each error starts with the path as it was given, then the reason.
    EXPECT_EQ(error, folder / c.file + c.error);
  }
}

}  // namespace
