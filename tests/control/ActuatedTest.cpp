// A program of stages run by its detectors, step by step on the crossroads with a loop on each
// road and a button at two crosswalks: gap-out, extension to max-out, skipped stages, calls kept
// from red, recalls and the rest stage. Lamps are written head by head in the junction's order
// (cars N-S, cars E-W, pedestrians N-S, pedestrians E-W), traffic heads as "ROG" and pedestrian
// heads as "RG", dark lamps as '-'.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "control/ProgramActuated.h"
#include "control/SafetyRules.h"
#include "tests/support/stage_junctions.h"

namespace {

using namespace std::chrono_literals;
using programs::Millis;
using programs::Recall;
using programs::StagePlan;
using End = ProgramActuated::End;

// The detectors of the junction (stage_junctions::CrossroadsWithDetectors).
constexpr std::size_t kLoopNS = 0;
constexpr std::size_t kLoopEW = 1;
constexpr std::size_t kButtonNS = 2;

using stage_junctions::Lamps;

struct StageOf {
  std::vector<const char*> heads;
  Recall recall = Recall::none;
  bool fixed = false;  // a fixed stage of the program, green for its maximum
};

// Actuated stages of the heads named on the detected crossroads: minimum green 5 s, maximum
// 10 s, unit extension 3 s, amber 3 s, red-amber 1 s, every intergreen between heads whose
// paths cross 4 s; resting in the first stage.
StagePlan Plan(const std::vector<StageOf>& stages) {
  const junction::Description& junction = stage_junctions::CrossroadsWithDetectors();
  StagePlan plan;
  plan.junction = &junction;
  plan.amber = 3s;
  plan.redAmber = 1s;
  plan.actuated = true;
  for (const StageOf& of : stages) {
    StagePlan::Stage stage;
    for (const char* id : of.heads)
      stage.heads.push_back(junction.HeadIndex(id));
    stage.actuated = !of.fixed;
    stage.minGreen = 5s;
    stage.green = stage.maxGreen = 10s;
    stage.extension = 3s;
    stage.recall = of.recall;
    plan.stages.push_back(stage);
  }
  for (std::size_t a = 0; a < junction.HeadCount(); ++a) {
    for (std::size_t b = 0; b < junction.HeadCount(); ++b) {
      if (junction::Conflicting(junction, a, b))
        plan.intergreens[a][b] = 4s;
    }
  }
  return plan;
}

// One step: the detectors on since the step before, then the lamps and the delay after it.
struct Row {
  std::vector<std::size_t> detected;
  const char* lamps;
  Millis delay;
};

struct Scenario {
  const char* name;
  std::vector<StageOf> stages;
  std::vector<Row> rows;
  End lastEnd;
  // Per stage, what the controller reports: "served/gap-out/max-out/skip/fixed/green s" of the
  // greens that ended, stages apart by " | ".
  const char* tallies;
};

const std::vector<StageOf> kTwoStages = {{{"cars_ew", "pedestrians_ew"}},
                                         {{"cars_ns", "pedestrians_ns"}}};

const Scenario kScenarios[] = {
    {"RestsInTheRestStageWithoutDemand",
     kTwoStages,
     {{{}, "R-- RO- R- -G", 1s},
      {{}, "R-- --G R- -G", 5s},
      {{}, "R-- --G R- -G", 1s},
      {{}, "R-- --G R- -G", 1s},
      {{kLoopEW}, "R-- --G R- -G", 1s}},
     End::none,
     "1/0/0/0/0/0 | 0/0/0/0/0/0"},
    {"GapOutServesTheCallAndACallFromAmberIsKept",
     kTwoStages,
     {{{}, "R-- RO- R- -G", 1s},
      {{kLoopNS}, "R-- --G R- -G", 5s},
      // No car on east-west for 3 s: gap-out. Pedestrians N-S wait 1 s more for their
      // intergreen after the amber.
      {{}, "R-- -O- R- R-", 3s},
      {{}, "R-- R-- R- R-", 1s},
      {{}, "RO- R-- -G R-", 1s},
      {{}, "--G R-- -G R-", 5s},
      {{}, "-O- R-- R- R-", 3s},
      // A car over the north-south loop during the amber: called again after east-west.
      {{kLoopNS}, "R-- R-- R- R-", 1s},
      {{}, "R-- RO- R- -G", 1s},
      {{}, "R-- --G R- -G", 5s},
      {{}, "R-- -O- R- R-", 3s}},
     End::gapOut,
     "2/2/0/0/0/10 | 1/1/0/0/0/5"},
    {"LoopsExtendTheGreenUpToItsMaximum",
     kTwoStages,
     {{{}, "R-- RO- R- -G", 1s},
      {{kButtonNS}, "R-- --G R- -G", 5s},
      // Decisions at 5, 6 and 7 s of green: a car over the loop since the last each time.
      {{kLoopEW}, "R-- --G R- -G", 1s},
      {{kLoopEW}, "R-- --G R- -G", 1s},
      {{kLoopEW}, "R-- --G R- -G", 1s},
      // At 8 s none for a second, within the unit extension: held.
      {{}, "R-- --G R- -G", 1s},
      {{kLoopEW}, "R-- --G R- -G", 1s},
      // At 10 s of green the gap has not run out, but the maximum has: max-out.
      {{kLoopEW}, "R-- -O- R- R-", 3s}},
     End::maxOut,
     "1/0/1/0/0/10 | 0/0/0/0/0/0"},
    {"AStageNobodyCallsIsSkipped",
     {{{"cars_ew", "pedestrians_ew"}}, {{"cars_ns"}}, {{"pedestrians_ns"}}},
     {{{}, "R-- RO- R- -G", 1s},
      {{kButtonNS}, "R-- --G R- -G", 5s},
      {{}, "R-- -O- R- R-", 3s},
      {{}, "R-- R-- R- R-", 1s},
      // A stage of pedestrians alone has nothing to extend it: its minimum green.
      {{}, "R-- R-- -G R-", 5s},
      {{}, "R-- R-- R- R-", 3s},
      {{}, "R-- RO- R- -G", 1s}},
     End::gapOut,
     "1/1/0/0/0/5 | 0/0/0/1/0/0 | 1/1/0/0/0/5"},
    // Switched on, the first called stage comes first: the recalled one.
    {"ARecalledStageComesEveryCycle",
     {{{"cars_ew", "pedestrians_ew"}}, {{"cars_ns", "pedestrians_ns"}, Recall::min}},
     {{{}, "RO- R-- -G R-", 1s},
      {{}, "--G R-- -G R-", 5s},
      {{}, "-O- R-- R- R-", 3s},
      {{}, "R-- R-- R- R-", 1s},
      {{}, "R-- RO- R- -G", 1s},
      {{}, "R-- --G R- -G", 5s},
      {{}, "R-- -O- R- R-", 3s},
      {{}, "R-- R-- R- R-", 1s},
      {{}, "RO- R-- -G R-", 1s},
      {{}, "--G R-- -G R-", 5s},
      {{}, "-O- R-- R- R-", 3s}},
     End::gapOut,
     "1/1/0/1/0/5 | 2/2/0/0/0/10"},
};

std::string TalliesText(const ProgramActuated& controller) {
  std::ostringstream text;
  for (std::size_t stage = 0; stage < controller.Plan().stages.size(); ++stage) {
    const ProgramActuated::StageTally& tally = controller.StageTallies()[stage];
    text << (stage == 0 ? "" : " | ") << tally.served;
    for (const std::uint64_t ends : tally.ends)
      text << '/' << ends;
    text << '/' << tally.green.count() / 1000;
  }
  return text.str();
}

void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

class ActuatedSequence : public testing::TestWithParam<Scenario> {};

TEST_P(ActuatedSequence, StepsAsTabled) {
  const Scenario& scenario = GetParam();
  ProgramActuated controller(Plan(scenario.stages));
  ASSERT_EQ(Lamps(safety::ReadSignals(controller)), "R-- R-- R- R-");
  safety::SignalView before = safety::ReadSignals(controller);
  int index = 1;
  for (const Row& row : scenario.rows) {
    SCOPED_TRACE(testing::Message() << "row " << index++);
    for (const std::size_t detector : row.detected)
      controller.Detected(detector);
    controller.Advance();
    const safety::SignalView after = safety::ReadSignals(controller);
    EXPECT_EQ(Lamps(after), row.lamps);
    EXPECT_EQ(controller.StepDelay(), row.delay);
    EXPECT_EQ(safety::CheckTransition(before, after), "");
    before = after;
  }
  EXPECT_EQ(controller.LastEnd(), scenario.lastEnd);
  EXPECT_EQ(TalliesText(controller), scenario.tallies);
}

INSTANTIATE_TEST_SUITE_P(Actuated, ActuatedSequence, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& param) {
                           return std::string(param.param.name);
                         });

// Switching off forgets every call: on again, the controller rests in the rest stage.
TEST(Actuated, SwitchingOffForgetsTheCalls) {
  ProgramActuated controller(Plan(kTwoStages));
  controller.Detected(kLoopNS);
  EXPECT_TRUE(controller.Called(0));
  controller.SwitchOff();
  controller.Detected(kLoopNS);
  EXPECT_FALSE(controller.Called(0));
  controller.SwitchOn();
  for (int step = 0; step < 6; ++step)
    controller.Advance();
  EXPECT_EQ(Lamps(safety::ReadSignals(controller)), "R-- --G R- -G");
}

// A call counts once as it arrives, not while it waits nor from a green group's loop; a green's
// end names its stage, why, and the heads it ends; a fixed stage ends as fixed, not by max-out.
TEST(Actuated, ReportsCallsAndGreenEnds) {
  const junction::Description& junction = stage_junctions::CrossroadsWithDetectors();
  const std::size_t carsNS = junction.HeadIndex("cars_ns");
  const std::size_t carsEW = junction.HeadIndex("cars_ew");
  ProgramActuated controller(Plan({{{"cars_ew", "pedestrians_ew"}}, {{"cars_ns"}, {}, true}}));
  // Switched on, the fixed stage is called by itself and comes first; east-west is passed over.
  controller.Advance();
  controller.Advance();
  controller.Detected(kLoopEW);
  controller.Detected(kLoopEW);
  controller.Detected(kLoopNS);
  EXPECT_EQ(controller.CallsArrived(carsEW), 1u);
  EXPECT_EQ(controller.CallsArrived(carsNS), 0u);
  controller.Advance();
  ProgramActuated::GreenEnd end = controller.LastGreenEnd();
  EXPECT_EQ(end.count, 1u);
  EXPECT_EQ(end.stage, 1u);
  EXPECT_EQ(end.why, ProgramActuated::Why::fixed);
  EXPECT_EQ(end.heads, 1u << carsNS);
  while (controller.CurrentPhase() != ProgramActuated::Phase::green)
    controller.Advance();
  controller.Advance();
  end = controller.LastGreenEnd();
  EXPECT_EQ(end.count, 2u);
  EXPECT_EQ(end.why, ProgramActuated::Why::gapOut);
  EXPECT_EQ(end.heads, 1u << carsEW | 1u << junction.HeadIndex("pedestrians_ew"));
  EXPECT_EQ(TalliesText(controller), "1/1/0/1/0/5 | 1/0/0/0/1/10");
}

}  // namespace
