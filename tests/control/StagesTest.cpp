// Programs of stages: the cycle a plan of stages lays out, and the controller that runs it on any
// junction. Lamps are written head by head in the junction's order, traffic heads as "ROG" and
// pedestrian heads as "RG", dark lamps as '-'.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "control/ProgramStages.h"
#include "control/SafetyRules.h"
#include "control/SignalCycle.h"
#include "tests/support/stage_junctions.h"

namespace {

using namespace std::chrono_literals;
using programs::Millis;
using programs::StagePlan;
using stage_junctions::Lamps;

// A plan on `junction` with stages of the heads named, every pair whose paths cross given
// `intergreen`.
StagePlan Plan(const junction::Description& junction,
               const std::vector<std::vector<const char*>>& stages, Millis green, Millis amber,
               Millis redAmber, Millis intergreen) {
  StagePlan plan;
  plan.junction = &junction;
  plan.amber = amber;
  plan.redAmber = redAmber;
  for (const auto& ids : stages) {
    StagePlan::Stage stage;
    stage.green = green;
    for (const char* id : ids)
      stage.heads.push_back(junction.HeadIndex(id));
    plan.stages.push_back(stage);
  }
  for (std::size_t a = 0; a < junction.HeadCount(); ++a) {
    for (std::size_t b = 0; b < junction.HeadCount(); ++b) {
      if (junction::Conflicting(junction, a, b))
        plan.intergreens[a][b] = intergreen;
    }
  }
  return plan;
}

// The crossroads as two stages, with the intergreens today's crossroads program of `timing`
// gives: the same cycle, if the stages lay it out right.
StagePlan CrossroadsPlan(const programs::CrossroadsTiming& timing) {
  const programs::Cycle cycle = programs::CrossroadsCycle(timing);
  StagePlan plan = Plan(stage_junctions::CrossroadsAsFile(),
                        {{"cars_ew", "pedestrians_ew"}, {"cars_ns", "pedestrians_ns"}}, 0s,
                        timing.eastWest.carsAmber, timing.eastWest.carsRedAmber, 0s);
  plan.stages[0].green = timing.eastWest.carsGreen;
  plan.stages[1].green = timing.northSouth.carsGreen;
  for (std::size_t a = 0; a < 4; ++a) {
    for (std::size_t b = 0; b < 4; ++b) {
      if (plan.intergreens[a][b] == 0s && junction::Conflicting(*plan.junction, a, b))
        plan.intergreens[a][b] = programs::GivenIntergreen(cycle, a, b);
    }
  }
  return plan;
}

TEST(StageCycle, TheCrossroadsAsTwoStagesIsTodaysCrossroadsCycle) {
  const programs::DirectionTiming classic;
  // Pedestrians walk through their cars' red-amber and green, as a stage has them.
  const programs::DirectionTiming eastWest{1s, 20s, 3s, 3s, 21s};
  const programs::DirectionTiming northSouth{1s, 15s, 3s, 2s, 16s};
  const programs::DirectionTiming noRedAmber{0s, 22s, 3300ms, 2s, 22s};
  const programs::DirectionTiming noRedAmberNs{0s, 18s, 3300ms, 2s, 18s};
  const programs::CrossroadsTiming timings[] = {
      {classic, classic}, {eastWest, northSouth}, {noRedAmber, noRedAmberNs}};
  for (const programs::CrossroadsTiming& timing : timings) {
    const programs::Cycle today = programs::CrossroadsCycle(timing);
    const programs::Cycle staged = programs::StageCycle(CrossroadsPlan(timing));
    EXPECT_EQ(staged.length, today.length);
    EXPECT_EQ(staged.start, today.start);
    ASSERT_EQ(staged.changes.size(), today.changes.size());
    for (std::size_t i = 0; i < today.changes.size(); ++i) {
      EXPECT_EQ(staged.changes[i].at, today.changes[i].at) << i;
      EXPECT_EQ(staged.changes[i].head, today.changes[i].head) << i;
      EXPECT_EQ(staged.changes[i].lamps, today.changes[i].lamps) << i;
    }
  }
}

TEST(StageCycle, EveryPairWhosePathsCrossGetsAtLeastItsIntergreen) {
  // Long intergreens reach back past a stage between and across the end of the cycle (both
  // gaps are 13 s without them).
  const junction::Description& six = stage_junctions::SixHeads();
  StagePlan plan =
      Plan(six, {{"nb", "sb", "walk_ns"}, {"nb"}, {"eb", "wb", "walk_ew"}, {"eb"}}, 5s, 3s, 1s, 4s);
  plan.intergreens[six.HeadIndex("sb")][six.HeadIndex("eb")] = 15s;
  plan.intergreens[six.HeadIndex("walk_ew")][six.HeadIndex("nb")] = 14500ms;
  const programs::Cycle cycle = programs::StageCycle(plan);
  for (std::size_t a = 0; a < six.HeadCount(); ++a) {
    for (std::size_t b = 0; b < six.HeadCount(); ++b) {
      if (!junction::Conflicting(six, a, b))
        continue;
      const programs::Intergreen given = programs::IntergreenOf(cycle, a, b);
      EXPECT_GE(given.length, plan.intergreens[a][b]) << six.heads[a].id << " " << six.heads[b].id;
    }
  }
  // The long ones are met exactly, by the transition before the entering head's stage.
  EXPECT_EQ(programs::GivenIntergreen(cycle, six.HeadIndex("sb"), six.HeadIndex("eb")), 15s);
  EXPECT_EQ(programs::GivenIntergreen(cycle, six.HeadIndex("walk_ew"), six.HeadIndex("nb")),
            14500ms);
}

// The system's lamps after each of a series of steps.
TEST(ProgramStages, StepsThroughTheCycleFromAllRed) {
  ProgramStages system(CrossroadsPlan({}));
  const auto lamps = [&system] { return Lamps(safety::ReadSignals(system)); };
  EXPECT_EQ(lamps(), "R-- R-- R- R-");
  struct Row {
    const char* lamps;  // cars N-S, cars E-W, pedestrians N-S, E-W
    Millis delay;
  };
  const Row rows[] = {
      {"R-- RO- R- -G", 1s}, {"R-- --G R- -G", 5s}, {"R-- -O- R- R-", 1s},
      {"R-- R-- R- R-", 1s}, {"RO- R-- -G R-", 1s}, {"--G R-- -G R-", 5s},
      {"-O- R-- R- R-", 1s}, {"R-- R-- R- R-", 1s}, {"R-- RO- R- -G", 1s},
  };
  for (const Row& row : rows) {
    system.Advance();
    EXPECT_EQ(lamps(), row.lamps);
    EXPECT_EQ(system.StepDelay(), row.delay);
    EXPECT_EQ(system.get_timedelay(), static_cast<float>(programs::Seconds(row.delay)));
  }
}

// What a user does between steps of the controller, as the simulation applies it.
enum class Key { none, off, on, blink };

struct ModeCase {
  const char* name;
  const junction::Description* junction;
  std::vector<std::vector<const char*>> stages;
  Millis redAmber;
  // Each key comes before a step; a cycle or so of steps without a key follow.
  std::vector<Key> keys;
};

TEST(ProgramStages, EveryRuleHoldsThroughModesAndCycles) {
  const junction::Description& six = stage_junctions::SixHeads();
  const junction::Description& crossroads = stage_junctions::CrossroadsAsFile();
  const std::vector<std::vector<const char*>> sixStages = {
      {"nb", "sb", "walk_ns"}, {"eb", "wb", "walk_ew"}, {"nb"}};
  const std::vector<std::vector<const char*>> crossroadsStages = {{"cars_ew", "pedestrians_ew"},
                                                                  {"cars_ns", "pedestrians_ns"}};
  const std::vector<Key> modes = {Key::none, Key::none, Key::off,  Key::blink, Key::none,
                                  Key::off,  Key::on,   Key::none, Key::none,  Key::none,
                                  Key::off,  Key::on,   Key::none, Key::blink, Key::on};
  const ModeCase cases[] = {
      {"crossroads", &crossroads, crossroadsStages, 1s, modes},
      {"six heads, green across the end of the cycle", &six, sixStages, 2s, modes},
      {"six heads without red-amber", &six, sixStages, 0s, modes},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StagePlan plan = Plan(*c.junction, c.stages, 5s, 3s, c.redAmber, 4s);
    safety::Expectations expected;
    for (std::size_t head = 0; head < c.junction->HeadCount(); ++head) {
      if (c.redAmber == 0s && c.junction->IsTraffic(head))
        expected.withoutRedAmber |= 1u << head;
    }
    ProgramStages system(plan);
    safety::SignalView before = safety::ReadSignals(system);
    EXPECT_EQ(safety::CheckSignals(before), "");
    const auto watch = [&](const char* what) {
      const safety::SignalView after = safety::ReadSignals(system);
      EXPECT_EQ(safety::CheckTransition(before, after, expected), "")
          << what << ": " << safety::DescribeLamps(after);
      before = after;
    };
    std::vector<Key> keys = c.keys;
    keys.insert(keys.end(), 3 * system.Cycle().changes.size(), Key::none);
    for (const Key key : keys) {
      if (key == Key::off) {
        if (system.get_blinking())
          system.Stopblinking();
        else
          system.SwitchOff();
        watch("off");
      } else if (key == Key::blink && system.get_state() == Device::off) {
        system.Doblinking();
        watch("blink");
      } else if (key == Key::on && system.get_state() == Device::off && !system.get_blinking()) {
        system.SwitchOn();
        EXPECT_EQ(Lamps(safety::ReadSignals(system)).find_first_of("OG"), std::string::npos);
        watch("on");
      }
      if (system.get_state() == Device::on)
        system.Advance();
      else if (system.get_blinking())
        system.Doblinking();
      watch("step");
      if (system.get_blinking()) {
        // Traffic heads blink amber; pedestrians stay dark.
        for (std::size_t head = 0; head < c.junction->HeadCount(); ++head) {
          const std::uint8_t lamps = before.lamps[head];
          EXPECT_TRUE(c.junction->IsTraffic(head) ? (lamps & ~safety::kAmber) == 0 : lamps == 0);
        }
      }
    }
  }
}

TEST(ProgramStages, HeadsGreenAcrossTheEndOfTheCycleComeUpThroughRedAmber) {
  const junction::Description& six = stage_junctions::SixHeads();
  ProgramStages system(
      Plan(six, {{"nb", "sb", "walk_ns"}, {"eb", "wb", "walk_ew"}, {"nb"}}, 5s, 3s, 2s, 4s));
  const auto lamps = [&system] { return Lamps(safety::ReadSignals(system)); };
  // nb is green in the last stage and the first: the cycle starts with it green.
  system.Advance();
  EXPECT_EQ(lamps(), "RO- R-- R-- R-- R- R-");
  EXPECT_EQ(system.StepDelay(), 2s);
  system.Advance();
  EXPECT_EQ(lamps(), "--G RO- R-- R-- -G R-");
  EXPECT_EQ(system.StepDelay(), 2s);
  system.Advance();
  EXPECT_EQ(lamps(), "--G --G R-- R-- -G R-");
  EXPECT_EQ(system.StepDelay(), 5s);
}

TEST(SafetyRules, AJunctionFromAFileIsCheckedByItsOwnHeads) {
  const junction::Description& six = stage_junctions::SixHeads();
  const auto view = [&six](safety::Mode mode, std::vector<std::uint8_t> lamps) {
    safety::SignalView v;
    v.kind = six.kind;
    v.description = &six;
    v.mode = mode;
    for (std::size_t head = 0; head < lamps.size(); ++head)
      v.lamps[head] = lamps[head];
    return v;
  };
  constexpr std::uint8_t R = safety::kRed, G = safety::kGreen, A = safety::kAmber;
  struct Case {
    safety::SignalView view;
    const char* broken;
  };
  const Case cases[] = {
      {view(safety::Mode::on, {G, G, R, R, G, R}), ""},
      {view(safety::Mode::on, {G, R, A, R, R, R}),
       "Northbound green and Eastbound amber at once: their paths cross"},
      {view(safety::Mode::on, {R, R, R, R, R, G | R}),
       "Walk E-W shows red_green, no aspect of a pedestrian head"},
      {view(safety::Mode::blinking, {A, A, A, A, 0, G}),
       "Walk E-W green while the system is blinking"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(safety::CheckSignals(c.view), c.broken);
  EXPECT_EQ(safety::DescribeLamps(cases[1].view),
            "Northbound green, Southbound red, Eastbound amber, Westbound red, Walk N-S red, "
            "Walk E-W red");
}

}  // namespace
