// The controllers that run a signal program: with the classic timing they do exactly what the
// built-in controllers do, and with other timing each head changes when the program says. The
// expected times below are worked out by hand from the timing, not taken from the controllers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "control/SafetyRules.h"
#include "control/SignalCycle.h"
#include "control/SignalProgram.h"
#include "sim/Simulation.h"
#include "tests/support/presets.h"

namespace {

using junction::Kind;
using namespace std::chrono_literals;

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

// The classic timing keeps the built-in controllers' schedule too, each step counted from the
// frame that showed the one before; other timing keeps its own (below).
TEST(ProgramControllers, TheClassicProgramRunsExactlyAsTheBuiltInControllers) {
  using sim::Input;
  const programs::SignalProgram classic = programs::ClassicProgram();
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

// A head beginning to show an aspect.
struct Change {
  double at = 0.0;
  std::string head;
  std::string aspect;
};

// When each head changed in the first `seconds` of a run at `kind` with `presses`, in frames of
// a millisecond; a head's first entry is what it shows after the first frame.
std::vector<Change> ChangesOf(const programs::SignalProgram& program, Kind kind,
                              const std::vector<Press>& presses, double seconds) {
  sim::Setup setup;
  setup.start = kind;
  setup.program = &program;
  sim::Simulation simulation(setup);
  std::vector<Change> changes;
  safety::SignalView last{};
  bool first = true;
  std::size_t next = 0;
  constexpr float kFrame = 0.001f;
  while (simulation.Now() < seconds) {
    simulation.Frame(kFrame, Due(presses, next, simulation.ClockAfter(kFrame)));
    const safety::SignalView now = simulation.Signals();
    const junction::Description& junction = junction::Describe(kind);
    for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
      if (first || now.lamps[head] != last.lamps[head])
        changes.push_back(
            {simulation.Now(), junction.heads[head].id, safety::AspectName(now.lamps[head])});
    }
    last = now;
    first = false;
  }
  EXPECT_EQ(simulation.Violations(), 0);
  return changes;
}

// The changes as "SECONDS HEAD ASPECT", the seconds cut to tenths.
std::vector<std::string> Changes(const programs::SignalProgram& program, Kind kind,
                                 const std::vector<Press>& presses, double seconds) {
  std::vector<std::string> lines;
  for (const Change& change : ChangesOf(program, kind, presses, seconds)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %s %s", std::floor(change.at * 10.0) / 10.0,
                  change.head.c_str(), change.aspect.c_str());
    lines.push_back(text);
  }
  return lines;
}

TEST(ProgramControllers, TheCrossroadsChangesWhenItsProgramSays) {
  programs::SignalProgram program;
  program.name = "test";
  programs::CrossroadsTiming timing;
  // East-west: red-amber 1, green 12, amber 3, all red 2; its pedestrians walk for 8 s.
  timing.eastWest = {1s, 12s, 3s, 2s, 8s};
  // North-south without red-amber: green 9, amber 4, all red 1; pedestrians as long as the green.
  timing.northSouth = {0s, 9s, 4s, 1s, 9s};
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
  timing.carsMinGreen = 8s;
  timing.carsRequestCheck = 2s;
  timing.carsAmber = 3s;
  timing.carsRedAmber = 0s;
  timing.carsAllRed = 2s;
  timing.pedGreen = 6s;
  timing.pedClearance = 4s;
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

// A crossroads program of odd milliseconds: east-west red-amber 1 s, green 12.345 s, amber 3 s,
// all red 2.001 s; north-south without red-amber, green 9.999 s, amber 4 s, all red 1 s.
programs::SignalProgram OddMilliseconds() {
  programs::SignalProgram program;
  program.name = "test";
  program.crossroads =
      programs::CrossroadsTiming{{1s, 12345ms, 3s, 2001ms, 8s}, {0s, 9999ms, 4s, 1s, 9s}};
  return program;
}

TEST(ProgramControllers, AProgramKeepsItsCycleThroughADayOfFrames) {
  // Frames of a sixtieth of a second at ten times the speed fall on no step: each step is taken
  // up to a frame late, and still every cycle starts in the first frame at or after its own time.
  const programs::SignalProgram program = OddMilliseconds();
  const programs::Millis cycle =
      program.crossroads->eastWest.Length() + program.crossroads->northSouth.Length();
  sim::Setup setup;
  setup.program = &program;
  sim::Simulation simulation(setup);
  simulation.SetSpeed(10.0f);
  double start = -1.0;
  std::int64_t cycles = 0;
  std::uint8_t last = 0;
  while (simulation.Now() < 86400.0) {
    const double before = simulation.Now();
    simulation.Frame(1.0f / 60.0f, {});
    const std::uint8_t eastWest = simulation.Signals().lamps[1];
    if (eastWest == safety::kRedAmber && last != safety::kRedAmber) {
      if (start < 0.0) {
        start = simulation.Now();
      } else {
        ++cycles;
        const double due = start + static_cast<double>(cycles * cycle.count()) / 1000.0;
        ASSERT_TRUE(before < due && due <= simulation.Now())
            << "cycle " << cycles << " due at " << due << " s began at " << simulation.Now();
      }
    }
    last = eastWest;
  }
  EXPECT_EQ(cycles, static_cast<std::int64_t>((86400.0 - start) * 1000.0) / cycle.count());
  EXPECT_EQ(simulation.Violations(), 0);
}

TEST(ProgramControllers, AMillisecondOfAmberIsShownAndNothingMerges) {
  // Green straight to a millisecond of amber and from it to the other direction's green, with no
  // red-amber and no all-red: the amber is shown for a frame, and the directions never overlap.
  programs::SignalProgram program;
  program.name = "test";
  const programs::DirectionTiming turn{0s, 5s, 1ms, 0s, 5s};
  program.crossroads = programs::CrossroadsTiming{turn, turn};
  sim::Setup setup;
  setup.program = &program;
  sim::Simulation simulation(setup);
  std::array<int, 2> ambers{};
  safety::SignalView last = simulation.Signals();
  while (simulation.Now() < 61.0) {
    simulation.Frame(1.0f / 60.0f, {});
    const safety::SignalView now = simulation.Signals();
    for (std::size_t head = 0; head < 2; ++head) {
      if (now.lamps[head] == safety::kAmber && last.lamps[head] != safety::kAmber)
        ++ambers[head];
    }
    last = now;
  }
  // Twelve turns of 5.001 s, each up to a frame longer as the amber ends within its frame.
  EXPECT_EQ(ambers, (std::array<int, 2>{6, 6}));
  EXPECT_EQ(simulation.Violations(), 0);
}

TEST(ProgramControllers, FramesLongerThanTheStepsLeaveNoBacklog) {
  // A step whose time has passed by the time the one before is shown starts the schedule anew:
  // the next step is never overdue after a frame, or each would be shown for a single frame.
  const programs::SignalProgram program = OddMilliseconds();
  sim::Setup setup;
  setup.program = &program;
  sim::Simulation simulation(setup);
  while (simulation.Now() < 600.0) {
    simulation.Frame(7.0f, {});
    ASSERT_GT(simulation.NextStep(), simulation.Now());
  }
  EXPECT_EQ(simulation.Violations(), 0);
}

// The first cycle each preset's file asks for, one change after the other from its durations.
class Expected {
 public:
  // `head` begins `aspect` `after` the change before.
  Expected& Then(programs::Millis after, const char* head, const char* aspect) {
    at_ += after;
    changes_.push_back({programs::Seconds(at_), head, aspect});
    return *this;
  }
  // A step left out where the file gives it 0 s.
  Expected& ThenIf(programs::Millis after, const char* head, const char* aspect) {
    return after > 0s ? Then(after, head, aspect) : *this;
  }
  std::vector<Change> Sorted() const {
    std::vector<Change> sorted = changes_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Change& a, const Change& b) { return a.at < b.at; });
    return sorted;
  }

 private:
  programs::Millis at_{0};
  std::vector<Change> changes_;
};

// One direction's turn from `begin`: its cars from red through red-amber (where the file has
// one), green and amber to red; its pedestrians green from the start of the turn.
void Turn(std::vector<Change>& changes, programs::Millis begin, const programs::DirectionTiming& d,
          const char* cars, const char* pedestrians) {
  Expected turn;
  turn.Then(begin, cars, d.carsRedAmber > 0s ? "red_amber" : "green")
      .ThenIf(d.carsRedAmber, cars, "green")
      .Then(d.carsGreen, cars, "amber")
      .Then(d.carsAmber, cars, "red");
  Expected walk;
  walk.Then(begin, pedestrians, "green").Then(d.pedGreen, pedestrians, "red");
  for (const Expected* part : {&turn, &walk}) {
    const std::vector<Change> sorted = part->Sorted();
    changes.insert(changes.end(), sorted.begin(), sorted.end());
  }
}

// Whether `seen` has the changes of `expected` in the order of time, each within 10 ms.
void ExpectChanges(const std::vector<Change>& seen, std::vector<Change> expected,
                   const std::string& what) {
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Change& a, const Change& b) { return a.at < b.at; });
  ASSERT_EQ(seen.size(), expected.size()) << what;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // Changes at one moment come in the order of the heads; compare them as a set.
    const auto same = std::find_if(seen.begin(), seen.end(), [&](const Change& change) {
      return change.head == expected[i].head && change.aspect == expected[i].aspect &&
             std::abs(change.at - expected[i].at) < 0.01;
    });
    EXPECT_NE(same, seen.end()) << what << ": " << expected[i].head << " " << expected[i].aspect
                                << " at " << expected[i].at;
  }
}

TEST(ProgramControllers, EachPresetRunsTheFirstCycleItsFileAsksFor) {
  for (const std::string& name : shipped::Names()) {
    const programs::SignalProgram program = shipped::Read(name);
    if (program.stages && !program.crossing && !program.crossroads)
      continue;  // a program of stages, for a junction read from a file
    ASSERT_TRUE(program.crossing && program.crossroads) << name;

    // The crossroads from all red: east-west's turn, then north-south's, then east-west again.
    const programs::CrossroadsTiming& roads = *program.crossroads;
    const double cycle = programs::Seconds(roads.eastWest.Length() + roads.northSouth.Length());
    std::vector<Change> crossroads = {{0.0, "cars_ns", "red"}, {0.0, "pedestrians_ns", "red"}};
    Turn(crossroads, 0s, roads.eastWest, "cars_ew", "pedestrians_ew");
    Turn(crossroads, roads.eastWest.Length(), roads.northSouth, "cars_ns", "pedestrians_ns");
    crossroads.push_back(
        {cycle, "cars_ew", roads.eastWest.carsRedAmber > 0s ? "red_amber" : "green"});
    crossroads.push_back({cycle, "pedestrians_ew", "green"});
    ExpectChanges(ChangesOf(program, Kind::crossroads, {}, cycle + 0.005), crossroads,
                  std::string(name) + " crossroads");

    // The crossing with a request from the start: the cars' first green lasts its minimum.
    const programs::CrossingTiming& c = *program.crossing;
    Expected crossing;
    crossing.Then(0s, "pedestrians", "red")
        .Then(0s, "cars", c.carsRedAmber > 0s ? "red_amber" : "green")
        .ThenIf(c.carsRedAmber, "cars", "green")
        .Then(c.carsMinGreen, "cars", "amber")
        .Then(c.carsAmber, "cars", "red")
        .Then(c.carsAllRed, "pedestrians", "green")
        .Then(c.pedGreen, "pedestrians", "red")
        .Then(c.pedClearance, "cars", c.carsRedAmber > 0s ? "red_amber" : "green")
        .ThenIf(c.carsRedAmber, "cars", "green");
    const std::vector<Change> expected = crossing.Sorted();
    ExpectChanges(ChangesOf(program, Kind::crossing, {{0.0, sim::Input::request}},
                            expected.back().at + 0.005),
                  expected, std::string(name) + " crossing");
  }
}

}  // namespace

namespace {

TEST(SignalCycle, IntergreensFromTheEndOfOneGreenToTheNextConflictingGreen) {
  using programs::GivenIntergreen;
  // Heads: cars N-S 0, cars E-W 1, pedestrians N-S 2, pedestrians E-W 3; crossing: cars 0,
  // pedestrians 1.
  const programs::Cycle classic = programs::CrossroadsCycle({});
  EXPECT_EQ(GivenIntergreen(classic, 1, 0), 3s);  // amber 1, all red 1, red-amber 1
  EXPECT_EQ(GivenIntergreen(classic, 1, 2), 2s);  // pedestrians start with red-amber
  EXPECT_EQ(GivenIntergreen(classic, 3, 0), 3s);
  EXPECT_EQ(GivenIntergreen(classic, 0, 1), 3s);  // across the end of the cycle

  programs::CrossroadsTiming timing;
  timing.eastWest = {1s, 12s, 3s, 2s, 8s};
  timing.northSouth = {0s, 9s, 4s, 1s, 9s};
  const programs::Cycle cycle = programs::CrossroadsCycle(timing);
  EXPECT_EQ(cycle.length, 32s);
  EXPECT_EQ(GivenIntergreen(cycle, 1, 0), 5s);
  EXPECT_EQ(GivenIntergreen(cycle, 3, 0), 10s);
  EXPECT_EQ(GivenIntergreen(cycle, 0, 1), 6s);
  EXPECT_EQ(GivenIntergreen(cycle, 0, 3), 5s);
  EXPECT_EQ(GivenIntergreen(cycle, 2, 1), 6s);

  const programs::Cycle crossing = programs::CrossingCycle({});
  EXPECT_EQ(crossing.length, 14s);
  EXPECT_EQ(GivenIntergreen(crossing, 0, 1), 2s);  // amber 1, all red 1
  EXPECT_EQ(GivenIntergreen(crossing, 1, 0), 2s);  // clearance 1, red-amber 1
}

}  // namespace
