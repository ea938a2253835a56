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

}  // namespace
