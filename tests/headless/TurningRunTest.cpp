// Turning traffic in the recorder: the summary of a demand named approach by approach, and an
// hour of turning traffic at the built-in crossroads, the crossroads file and the T-junction under
// the German and US presets read back from the summary.
#include <gtest/gtest.h>

#include <string>

#include "tests/headless/run_program.h"
#include "tests/support/shell.h"
#include "tests/support/temp_folder.h"

namespace {

using test_support::Folder;

// Runs `check`, a Python program, over the summary `path`: its status.
int CheckSummary(const std::string& check, const std::string& path) {
  return shell::Run("python3 -c 'import json, sys\ns = json.load(open(sys.argv[1]))\n" + check +
                    "' " + path);
}

// One rate for every approach is given as such; a demand named approach by approach has no single
// rate, and lists its approaches' instead.
TEST(TurningRun, TheSummaryGivesOneRateOrTheApproachesOwn) {
  Folder folder;
  const std::string run =
      "--headless --traffic --program de-50 --seconds 60 --speed 10 --trace /dev/null ";
  ASSERT_EQ(
      run::Program(run + "--cars northbound=400,eastbound=150 --summary " + folder / "a.json"), 0);
  EXPECT_EQ(CheckSummary("assert s[\"cars_per_hour\"] is None, s\n"
                         "assert s[\"cars_per_hour_by_approach\"] == "
                         "{\"northbound\": 400.0, \"eastbound\": 150.0}, s\n",
                         folder / "a.json"),
            0);
  ASSERT_EQ(run::Program(run + "--cars 250 --summary " + folder / "n.json"), 0);
  EXPECT_EQ(CheckSummary("assert s[\"cars_per_hour\"] == 250.0, s\n"
                         "assert \"cars_per_hour_by_approach\" not in s, s\n",
                         folder / "n.json"),
            0);
}

// An hour of the default demand with a fifth of the cars turning each way, under the German and
// US presets, at the built-in crossroads, the crossroads file and the T-junction: no rule broken
// (two road users in one conflict area is one) and no conflict counted.
TEST(TurningRun, AnHourOfTurningTrafficUnderThePresetsBreaksNoRule) {
  struct Case {
    const char* name;
    const char* arguments;
  };
  const Case cases[] = {
      {"crossroads-de", "--program de-50"},
      {"crossroads-us", "--program us-50"},
      {"crossroads-file-de", "--junction crossroads --program crossroads-de-50-actuated"},
      {"crossroads-file-us", "--junction crossroads --program crossroads-us-50-actuated"},
      {"t-junction-de", "--junction t-junction --program t-junction-de-50"},
      {"t-junction-us", "--junction t-junction --program t-junction-us-50"},
  };
  Folder folder;
  for (const Case& c : cases) {
    const std::string summary = folder / (std::string(c.name) + ".json");
    std::string err;
    EXPECT_EQ(run::Program(std::string("--headless --traffic --turns 20,60,20 --seconds 3600 "
                                       "--speed 10 --trace /dev/null --summary ") +
                               summary + " " + c.arguments,
                           "", &err),
              0)
        << c.name << ": " << err;
    EXPECT_EQ(CheckSummary("for j in s[\"junctions\"]:\n"
                           "  for c in j[\"conflict_areas\"]:\n"
                           "    assert c[\"conflicts\"] == 0, c\n",
                           summary),
              0)
        << c.name;
  }
}

}  // namespace
