// The controllers that run a signal program: with the classic timing they do exactly what the
// built-in controllers do, and with other timing each head changes when the program says. The
// expected times below are worked out by hand from the timing, not taken from the controllers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "control/SafetyRules.h"
#include "control/SignalCycle.h"
#include "control/SignalProgram.h"
#include "sim/Simulation.h"

namespace {

using junction::Kind;

// A program with the classic timing for both junctions.
programs::SignalProgram Classic() {
  programs::SignalProgram program;
  program.name = "classic";
  program.crossing = programs::CrossingTiming{};
  program.crossroads = programs::CrossroadsTiming{};
  return program;
}

// An input at a simulated second.
struct Press {
  double at = 0.0;
  sim::Input input = sim::Input::request;
};

// The presses due by `clock`, from `next` on; an input pressed twice waits for the next frame, with
// the presses after it.
std::vector<sim::Event> Due(const std::vector<Press>& presses, std::size_t& next, double clock) {
  std::vector<sim::Event> events;
  for (; next < presses.size() && presses[next].at <= clock; ++next) {
    for (const sim::Event& event : events) {
      if (event.input == presses[next].input)
        return events;
    }
    events.push_back(sim::Event{presses[next].input, false});
  }
  return events;
}

// Every frame's signals, clock and next step, with `presses` each in the first frame that reaches
// it, over `seconds` in frames of `frame` seconds.
std::vector<std::string> Trace(const sim::Setup& setup, const std::vector<Press>& presses,
                               double seconds, float frame) {
  sim::Simulation simulation(setup);
  std::vector<std::string> frames;
  std::size_t next = 0;
  while (simulation.Now() < seconds) {
    simulation.Frame(frame, Due(presses, next, simulation.ClockAfter(frame)));
    frames.push_back(std::to_string(simulation.Now()) + " " +
                     safety::DescribeLamps(simulation.Signals()) + " next " +
                     std::to_string(simulation.NextStep()) + " at " +
                     junction::Describe(simulation.Current()).id);
  }
  EXPECT_EQ(simulation.Violations(), 0);
  return frames;
}

TEST(ProgramControllers, TheClassicProgramRunsExactlyAsTheBuiltInControllers) {
  using sim::Input;
  const programs::SignalProgram classic = Classic();
  struct Case {
    const char* name;
    std::vector<Press> presses;
    float frame;
  };
  const Case cases[] = {
      {"untouched", {}, 0.25f},
      {"requests",
       {{3, Input::request},
        {3.1, Input::request},
        {30, Input::request},
        {31, Input::request},
        {44, Input::request}},
       0.1f},
      {"modes",
       {{5, Input::off},
        {6, Input::blink},
        {9, Input::on},
        {12, Input::request},
        {20, Input::off},
        {21, Input::on},
        {21, Input::blink},
        {40, Input::on},
        {41, Input::off}},
       0.05f},
      {"switches",
       {{7, Input::switchJunction},
        {8, Input::request},
        {19, Input::switchJunction},
        {19, Input::off},
        {25, Input::switchJunction},
        {26, Input::blink}},
       0.5f},
      {"speed and pause",
       {{2, Input::faster},
        {2.1, Input::faster},
        {4, Input::pause},
        {4, Input::step},
        {4, Input::step},
        {4, Input::pause},
        {30, Input::slower},
        {31, Input::standardSpeed}},
       0.0167f},
      {"long frames", {{10, Input::request}, {40, Input::switchJunction}}, 7.0f},
  };
  for (const Kind start : junction::kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(junction::Describe(start).id) + " " + c.name);
      sim::Setup builtIn;
      builtIn.start = start;
      sim::Setup programmed = builtIn;
      programmed.program = &classic;
      EXPECT_EQ(Trace(programmed, c.presses, 120.0, c.frame),
                Trace(builtIn, c.presses, 120.0, c.frame));
    }
  }
}

// When each head changed in the first `seconds` of a run at `kind` without inputs.
std::vector<std::string> Changes(const programs::SignalProgram& program, Kind kind,
                                 const std::vector<Press>& presses, double seconds) {
  sim::Setup setup;
  setup.start = kind;
  setup.program = &program;
  sim::Simulation simulation(setup);
  std::vector<std::string> changes;
  safety::SignalView last{};
  bool first = true;
  std::size_t next = 0;
  constexpr float kFrame = 0.001f;
  while (simulation.Now() < seconds) {
    simulation.Frame(kFrame, Due(presses, next, simulation.ClockAfter(kFrame)));
    const safety::SignalView now = simulation.Signals();
    const junction::Description& junction = junction::Describe(kind);
    for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
      if (!first && now.lamps[head] == last.lamps[head])
        continue;
      char text[64];
      std::snprintf(text, sizeof text, "%.1f %s %s", std::floor(simulation.Now() * 10.0) / 10.0,
                    junction.heads[head].id, safety::AspectName(now.lamps[head]));
      changes.push_back(text);
    }
    last = now;
    first = false;
  }
  EXPECT_EQ(simulation.Violations(), 0);
  return changes;
}

TEST(ProgramControllers, TheCrossroadsChangesWhenItsProgramSays) {
  programs::SignalProgram program;
  program.name = "test";
  programs::CrossroadsTiming timing;
  // East-west: red-amber 1, green 12, amber 3, all red 2; its pedestrians walk for 8 s.
  timing.eastWest = {1.0f, 12.0f, 3.0f, 2.0f, 8.0f};
  // North-south without red-amber: green 9, amber 4, all red 1; pedestrians as long as the green.
  timing.northSouth = {0.0f, 9.0f, 4.0f, 1.0f, 9.0f};
  program.crossroads = timing;
  const std::vector<std::string> expected = {
      "0.0 cars_ns red",           "0.0 cars_ew red_amber",  "0.0 pedestrians_ns red",
      "0.0 pedestrians_ew green",  "1.0 cars_ew green",      "8.0 pedestrians_ew red",
      "13.0 cars_ew amber",        "16.0 cars_ew red",       "18.0 cars_ns green",
      "18.0 pedestrians_ns green", "27.0 cars_ns amber",     "27.0 pedestrians_ns red",
      "31.0 cars_ns red",          "32.0 cars_ew red_amber", "32.0 pedestrians_ew green",
      "33.0 cars_ew green",
  };
  EXPECT_EQ(Changes(program, Kind::crossroads, {}, 33.5), expected);
}

TEST(ProgramControllers, TheCrossingServesRequestsWhenItsProgramSays) {
  programs::SignalProgram program;
  program.name = "test";
  programs::CrossingTiming timing;
  timing.carsMinGreen = 8.0f;
  timing.carsRequestCheck = 2.0f;
  timing.carsAmber = 3.0f;
  timing.carsRedAmber = 0.0f;
  timing.carsAllRed = 2.0f;
  timing.pedGreen = 6.0f;
  timing.pedClearance = 4.0f;
  program.crossing = timing;
  // A request before the minimum green has passed is served when it has; one made later at the
  // next look for requests, every 2 s from the end of the minimum green.
  const std::vector<std::string> expected = {
      "0.0 cars green",         "0.0 pedestrians red",    "8.0 cars amber",       "11.0 cars red",
      "13.0 pedestrians green", "19.0 pedestrians red",   "23.0 cars green",      "35.0 cars amber",
      "38.0 cars red",          "40.0 pedestrians green", "46.0 pedestrians red", "50.0 cars green",
  };
  EXPECT_EQ(Changes(program, Kind::crossing,
                    {{1.0, sim::Input::request}, {34.5, sim::Input::request}}, 51.0),
            expected);
}

}  // namespace

namespace {

TEST(SignalCycle, IntergreensFromTheEndOfOneGreenToTheNextConflictingGreen) {
  using programs::GivenIntergreen;
  // Heads: cars N-S 0, cars E-W 1, pedestrians N-S 2, pedestrians E-W 3; crossing: cars 0,
  // pedestrians 1.
  const programs::Cycle classic = programs::CrossroadsCycle({});
  EXPECT_DOUBLE_EQ(GivenIntergreen(classic, 1, 0), 3.0);  // amber 1, all red 1, red-amber 1
  EXPECT_DOUBLE_EQ(GivenIntergreen(classic, 1, 2), 2.0);  // pedestrians start with red-amber
  EXPECT_DOUBLE_EQ(GivenIntergreen(classic, 3, 0), 3.0);
  EXPECT_DOUBLE_EQ(GivenIntergreen(classic, 0, 1), 3.0);  // across the end of the cycle

  programs::CrossroadsTiming timing;
  timing.eastWest = {1.0f, 12.0f, 3.0f, 2.0f, 8.0f};
  timing.northSouth = {0.0f, 9.0f, 4.0f, 1.0f, 9.0f};
  const programs::Cycle cycle = programs::CrossroadsCycle(timing);
  EXPECT_DOUBLE_EQ(cycle.length, 32.0);
  EXPECT_DOUBLE_EQ(GivenIntergreen(cycle, 1, 0), 5.0);
  EXPECT_DOUBLE_EQ(GivenIntergreen(cycle, 3, 0), 10.0);
  EXPECT_DOUBLE_EQ(GivenIntergreen(cycle, 0, 1), 6.0);
  EXPECT_DOUBLE_EQ(GivenIntergreen(cycle, 0, 3), 5.0);
  EXPECT_DOUBLE_EQ(GivenIntergreen(cycle, 2, 1), 6.0);

  const programs::Cycle crossing = programs::CrossingCycle({});
  EXPECT_DOUBLE_EQ(crossing.length, 14.0);
  EXPECT_DOUBLE_EQ(GivenIntergreen(crossing, 0, 1), 2.0);  // amber 1, all red 1
  EXPECT_DOUBLE_EQ(GivenIntergreen(crossing, 1, 0), 2.0);  // clearance 1, red-amber 1
}

}  // namespace
