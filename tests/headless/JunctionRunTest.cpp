// Junction files on the command line: each run in the order given and S switching among them, the
// check of each under its program of stages, and every way --junction can be wrong refused with
// its one line and status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/headless/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

// A file that cannot be opened gives an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is closed at the end of this statement, so the file is complete before the
// next line runs.
void Write(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The heads a trace names in the rows from `from` to `to` seconds.
std::vector<std::string> HeadsBetween(const std::string& trace, double from, double to) {
  std::vector<std::string> heads;
  std::istringstream rows(trace);
  std::string row;
  std::getline(rows, row);
  while (std::getline(rows, row)) {
    const std::size_t comma = row.find(',');
    const double time = std::stod(row.substr(0, comma));
    const std::string head = row.substr(comma + 1, row.find(',', comma + 1) - comma - 1);
    if (time >= from && time < to && head != "key")
      heads.push_back(head);
  }
  return heads;
}

bool Has(const std::vector<std::string>& heads, const std::string& head) {
  return std::find(heads.begin(), heads.end(), head) != heads.end();
}

// The heads in the trace show which junction is running: the T-junction's left_e until the S at 30
// s, the skewed junction's cars_ns until the S at 60 s, and the T-junction again after it.
TEST(JunctionRun, SSwitchesAmongTheJunctionsInTheOrderGivenAndBackToTheFirst) {
  test_support::Folder folder;
  const std::string trace = folder / "trace.csv";
  ASSERT_EQ(run::Program("--headless --junction t-junction --junction skewed --seconds 90 "
                         "--keys S@30,S@60 --trace " +
                         trace),
            0);
  const std::string rows = Read(trace);
  const std::vector<std::string> first = HeadsBetween(rows, 0, 30);
  const std::vector<std::string> second = HeadsBetween(rows, 30, 60);
  const std::vector<std::string> third = HeadsBetween(rows, 60, 90);
  EXPECT_TRUE(Has(first, "left_e")) << rows;
  EXPECT_FALSE(Has(first, "cars_ns"));
  EXPECT_TRUE(Has(second, "cars_ns")) << rows;
  EXPECT_FALSE(Has(second, "left_e"));
  EXPECT_TRUE(Has(third, "left_e")) << rows;
}

// Each junction gets its own folder, and the name is streamed with stderr so a failure shows which
// junction failed.
TEST(JunctionRun, EachShippedJunctionKeepsEveryRuleWithTrafficUnderItsDefaultProgram) {
  for (const char* junction : {"t-junction", "skewed", "crossroads"}) {
    test_support::Folder folder;
    std::string err;
    EXPECT_EQ(run::Program(std::string("--headless --junction ") + junction +
                               " --traffic --cars 600 --seconds 600 --speed 10 --summary " +
                               (folder / "s.json"),
                           "", &err),
              0)
        << junction << ": " << err;
    EXPECT_NE(Read(folder / "s.json").find("\"program\": \"default\""), std::string::npos);
  }
}

struct Refusal {
  const char* arguments;
  const char* says;
};

TEST(JunctionRun, EveryWrongJunctionIsRefusedWithItsLineAndStatus2) {
  test_support::Folder folder;
  Write(folder / "stages.toml",
        "name = \"mine\"\nnorm = \"de\"\nspeed_limit = 50\n\n[[stages]]\ngroups = [\"main_w\", "
        "\"nobody\"]\ngreen = 10\n");
  Write(folder / "broken.toml", "name = \"x\"\nspeed_limit = 50\narms = 3\n");
  const std::string stages = "--program " + (folder / "stages.toml");
  const std::string broken = folder / "broken.toml";
  const Refusal refusals[] = {
      {"--verify --junction nowhere", "no junction \"nowhere\" in "},
      {"--verify --junction /nonexistent/j.toml", "/nonexistent/j.toml"},
      {"--verify --junction t-junction --system crossing", "excludes"},
      {"--verify --junction ''", "the junction's file or name is empty"},
  };
  for (const Refusal& refusal : refusals) {
    std::string err;
    EXPECT_EQ(run::Program(refusal.arguments, "", &err), 2) << refusal.arguments;
    EXPECT_NE(err.find(refusal.says), std::string::npos) << refusal.arguments << ": " << err;
  }
  std::string err;
  EXPECT_EQ(run::Program("--verify --junction t-junction " + stages, "", &err), 2);
  EXPECT_NE(err.find("stages.toml:6:"), std::string::npos) << err;
  EXPECT_NE(err.find("nobody"), std::string::npos) << err;
  EXPECT_EQ(run::Program("--headless --junction " + broken, "", &err), 2);
  EXPECT_NE(err.find("broken.toml:3:"), std::string::npos) << err;
}

// A program with no stages still runs with status 0; the note about the default program goes to
// stderr.
TEST(JunctionRun, AProgramWithoutStagesLeavesTheJunctionItsDefaultAndSaysSo) {
  std::string err;
  EXPECT_EQ(run::Program("--verify --junction t-junction --program de-50", "", &err), 0) << err;
  EXPECT_NE(err.find("the program \"de-50\" has no stages: the T-junction runs its default "
                     "program of stages"),
            std::string::npos)
      << err;
}

// One stage as the summary reports it.
struct StageCounts {
  int served = 0;
  int gapOut = 0;
  int maxOut = 0;
  int skip = 0;
  int fixed = 0;
  std::string firstGroup;
};

// The whole number after `"key": ` in `object`, or -1 where there is none.
int FieldOf(std::string_view object, std::string_view key) {
  std::string tag(1, '"');
  tag.append(key).append("\": ");
  const std::size_t at = object.find(tag);
  if (at == std::string_view::npos)
    return -1;
  return std::atoi(std::string(object.substr(at + tag.size())).c_str());
}

// Each `{"stage": ` starts an object cut at the next '}', so stage objects must not contain nested
// braces. The first group is the text between the quotes after `"groups": [`. The search resumes
// one past each match, so each stage is read once.
std::vector<StageCounts> StagesOf(const std::string& summary) {
  const std::string_view start = "{\"stage\": ";
  const std::string_view groups = "\"groups\": [\"";
  std::vector<StageCounts> stages;
  for (std::size_t at = summary.find(start); at != std::string::npos;
       at = summary.find(start, at + 1)) {
    const std::string_view object(summary.data() + at, summary.find('}', at) - at);
    std::string first;
    if (const std::size_t named = object.find(groups); named != std::string_view::npos) {
      const std::size_t from = named + groups.size();
      first = std::string(object.substr(from, object.find('"', from) - from));
    }
    stages.push_back(StageCounts{FieldOf(object, "served"), FieldOf(object, "gap_out"),
                                 FieldOf(object, "max_out"), FieldOf(object, "skip"),
                                 FieldOf(object, "fixed"), first});
  }
  return stages;
}

// How often the trace shows `head` turn green.
int GreensOf(const std::string& trace, const std::string& head) {
  int greens = 0;
  for (std::size_t at = trace.find("," + head + ",green\n"); at != std::string::npos;
       at = trace.find("," + head + ",green\n", at + 1))
    ++greens;
  return greens;
}

// `name` labels the scoped trace, `arguments` are appended to the shared run line, and `expect`
// checks the parsed stages.
struct ActuatedRun {
  const char* name;
  const char* arguments;
  std::function<void(const std::vector<StageCounts>&)> expect;
};

// A seeded half hour under each program run by its detectors: per stage, its greens served are
// those the trace shows and each ended for one reason (but the one still green at the end); a
// side road nobody drives on is passed over, an approach beyond its capacity holds each green to
// its maximum; a fixed-time program's summary says nothing of stages.
TEST(JunctionRun, TheSummaryCountsHowEachActuatedStageEnded) {
  // QuietSideRoad wants the third stage never served and skipped over 20 times. SaturatedMainRoad
  // wants the main stage never to gap out and every served green, but at most one, to end at its
  // maximum. FixedTime wants no stages at all.
  const ActuatedRun runs[] = {
      {"QuietSideRoad",
       "--junction t-junction --program t-junction-de-50-actuated --pedestrians 0 "
       "--cars west_through=500,east_through=500,east_left=150",
       [](const std::vector<StageCounts>& stages) {
         ASSERT_EQ(stages.size(), 3u);
         EXPECT_EQ(stages[2].served, 0);
         EXPECT_GT(stages[2].skip, 20);
         EXPECT_GT(stages[1].served, 20);
       }},
      {"SaturatedMainRoad",
       "--junction crossroads --program crossroads-de-50-actuated "
       "--cars eastbound=1100,westbound=1100,northbound=150,southbound=150",
       [](const std::vector<StageCounts>& stages) {
         ASSERT_EQ(stages.size(), 2u);
         EXPECT_EQ(stages[0].gapOut, 0);
         EXPECT_GE(stages[0].maxOut, stages[0].served - 1);
         EXPECT_GT(stages[1].gapOut, stages[1].maxOut);
       }},
      {"UsPracticeAtTheTJunction",
       "--junction t-junction --program t-junction-us-50-actuated --cars 400",
       [](const std::vector<StageCounts>& stages) { EXPECT_EQ(stages.size(), 3u); }},
      {"FixedTime", "--junction t-junction --program t-junction-de-50 --cars 400",
       [](const std::vector<StageCounts>& stages) { EXPECT_TRUE(stages.empty()); }},
  };
  for (const ActuatedRun& run : runs) {
    SCOPED_TRACE(run.name);
    test_support::Folder folder;
    ASSERT_EQ(run::Program(std::string("--headless --traffic --seconds 1800 --speed 10 ") +
                           run.arguments + " --summary " + (folder / "s.json") + " --trace " +
                           (folder / "t.csv")),
              0);
    const std::string summary = Read(folder / "s.json");
    const std::string trace = Read(folder / "t.csv");
    const std::vector<StageCounts> stages = StagesOf(summary);
    run.expect(stages);
    // A stage may have one green still running when the run ends, but over all stages at most one:
    // served 30 with 20 gap-outs and 9 max-outs gives 29 ended and adds 1 here.
    int stillGreen = 0;
    for (const StageCounts& stage : stages) {
      SCOPED_TRACE(stage.firstGroup);
      EXPECT_EQ(stage.served, GreensOf(trace, stage.firstGroup));
      const int ended = stage.gapOut + stage.maxOut + stage.fixed;
      EXPECT_TRUE(ended == stage.served || ended + 1 == stage.served) << summary;
      stillGreen += stage.served - ended;
    }
    EXPECT_LE(stillGreen, 1);
  }
}

}  // namespace
