// The simulation as its drivers see it: a frame's inputs act in one fixed order whatever the order
// they come in, held inputs repeat but are marked once, pause and step act once per press, and a
// program that leaves a junction out runs it with the classic timing and says so once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "control/SignalProgram.h"
#include "junction/Registry.h"
#include "programs/JunctionFile.h"
#include "programs/ProgramFile.h"
#include "programs/Stages.h"
#include "sim/Simulation.h"

namespace {

using sim::Event;
using sim::Input;

sim::Setup At(junction::Kind kind) {
  sim::Setup setup;
  setup.start = kind;
  return setup;
}

// The simulation after its first frame, switched off by a second.
sim::Simulation& SwitchedOff(sim::Simulation& simulation) {
  simulation.Frame(0.0f, {});
  const Event off[] = {{Input::off, false}};
  simulation.Frame(0.0f, off);
  return simulation;
}

TEST(Simulation, InputsActInTheFramesOrderWhateverTheirOrder) {
  // B before A: blink mode starts and A finds the system blinking; O last ends it again.
  const std::vector<std::vector<Event>> orders = {
      {{Input::on, false}, {Input::blink, false}},
      {{Input::blink, false}, {Input::on, false}},
  };
  for (const std::vector<Event>& events : orders) {
    sim::Simulation simulation(At(junction::Kind::crossing));
    SwitchedOff(simulation).Frame(0.0f, events);
    EXPECT_TRUE(simulation.System().get_blinking());
    EXPECT_EQ(simulation.System().get_state(), Device::off);
  }
  sim::Simulation simulation(At(junction::Kind::crossroads));
  const Event blinkAndOff[] = {{Input::off, false}, {Input::blink, false}};
  SwitchedOff(simulation).Frame(0.0f, blinkAndOff);
  EXPECT_FALSE(simulation.System().get_blinking());
  EXPECT_DOUBLE_EQ(simulation.NextStep(), simulation.Now() + 1.0);
}

TEST(Simulation, AHeldRequestRepeatsButIsMarkedOnce) {
  sim::Simulation simulation(At(junction::Kind::crossing));
  const Event pressed[] = {{Input::request, false}};
  const Event held[] = {{Input::request, true}};
  simulation.Frame(0.1f, pressed);
  simulation.Frame(0.1f, held);
  simulation.Frame(0.1f, held);
  EXPECT_EQ(simulation.History().KeyMarks().Size(), 1u);
  EXPECT_TRUE(simulation.System().get_pedrequest());
  simulation.Frame(0.1f, pressed);
  EXPECT_EQ(simulation.History().KeyMarks().Size(), 2u) << "pressed anew";
}

TEST(Simulation, PauseAndStepActOncePerPress) {
  sim::Simulation simulation(At(junction::Kind::crossroads));
  simulation.Frame(0.0f, {});
  const Event pause[] = {{Input::pause, false}};
  const Event pauseHeld[] = {{Input::pause, true}};
  simulation.Frame(0.5f, pause);
  simulation.Frame(0.5f, pauseHeld);
  ASSERT_TRUE(simulation.Paused());
  const double stood = simulation.Now();
  simulation.Frame(30.0f, {});
  EXPECT_EQ(simulation.Now(), stood) << "the clock stands while paused";

  const safety::SignalView before = simulation.Signals();
  const Event stepHeld[] = {{Input::step, true}};
  simulation.Frame(0.0f, stepHeld);
  EXPECT_EQ(simulation.Signals(), before) << "a held N takes no step";
  const Event step[] = {{Input::step, false}};
  simulation.Frame(0.0f, step);
  EXPECT_NE(simulation.Signals(), before) << "a new press takes the next step at once";
}

TEST(Simulation, APressActsWhenItsOwnRepeatComesInTheSameFrame) {
  // Either order: the repeat must not hide the press that came with it.
  const std::vector<std::vector<Event>> orders = {
      {{Input::pause, false}, {Input::pause, true}},
      {{Input::pause, true}, {Input::pause, false}},
  };
  for (const std::vector<Event>& events : orders) {
    sim::Simulation simulation(At(junction::Kind::crossing));
    simulation.Frame(0.0f, events);
    EXPECT_TRUE(simulation.Paused()) << "first: repeat " << events.front().repeat;
    const Event request[] = {{Input::request, false}, {Input::request, true}};
    simulation.Frame(0.1f, request);
    EXPECT_EQ(simulation.History().KeyMarks().Size(), 1u) << "the request marked once";
  }
}

TEST(Simulation, SpeedStepsStayWithinTheirBounds) {
  sim::Simulation simulation(At(junction::Kind::crossroads));
  const Event faster[] = {{Input::faster, false}};
  for (int i = 0; i < 1000; ++i)
    simulation.Frame(0.0f, faster);
  EXPECT_FLOAT_EQ(simulation.Speed(), 10.000134f);
  const Event slower[] = {{Input::slower, true}};
  for (int i = 0; i < 2000; ++i)
    simulation.Frame(0.0f, slower);
  EXPECT_GT(simulation.Speed(), 0.0f);
  EXPECT_LT(simulation.Speed(), 0.001f);
  const Event standard[] = {{Input::standardSpeed, false}, {Input::faster, false}};
  simulation.Frame(0.0f, standard);
  EXPECT_EQ(simulation.Speed(), 1.0f);
}

TEST(Simulation, ARuleARoadUserBreaksIsMarkedWithWhatBroke) {
  // The classic timing's 1 s of amber: cars that cannot stop in it run the red.
  sim::Setup setup = At(junction::Kind::crossroads);
  setup.traffic = traffic::Demand{};
  sim::Simulation simulation(setup);
  simulation.SetViolationReports(false);
  for (int i = 0; i < 6000 && simulation.Violations() < 3; ++i)
    simulation.Frame(0.1f, {});
  const plan::SignalHistory::Violations& marks = simulation.History().ViolationMarks();
  ASSERT_GE(marks.Size(), 3u);
  bool ranRed = false;
  for (std::size_t i = 0; i < marks.Size(); ++i) {
    const std::string what = marks[i].what != nullptr ? marks[i].what : "(none)";
    EXPECT_TRUE(what == "ran red" || what == "conflict") << what;
    ranRed = ranRed || what == "ran red";
  }
  EXPECT_TRUE(ranRed);
}

TEST(Simulation, AProgramWithoutAJunctionRunsItClassicallyAndSaysSoOnce) {
  programs::SignalProgram program;
  program.name = "only-crossing";
  program.crossing = programs::CrossingTiming{};
  program.crossing->carsMinGreen = std::chrono::seconds{20};
  sim::Setup setup = At(junction::Kind::crossing);
  setup.program = &program;
  sim::Simulation simulation(setup);
  EXPECT_EQ(simulation.Program(), &program);
  const Event change[] = {{Input::switchJunction, false}};
  ::testing::internal::CaptureStderr();
  simulation.Frame(0.0f, change);
  simulation.Frame(0.0f, change);
  simulation.Frame(0.0f, change);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(simulation.Current(), junction::Kind::crossroads);
  EXPECT_EQ(simulation.Program(), nullptr);
  EXPECT_EQ(said,
            "kreuzvia: the program \"only-crossing\" has no crossroads section: the crossroads "
            "runs its classic timing\n");
}

// The shipped crossroads file (a loop 35 m up each lane first, "northbound_far" the first
// detector) run by the actuated German preset, for `seconds` in frames of 0.1 s; `events` come in
// the frame at 10 s. How long until Cars N-S first shows green, or -1.
double FirstNorthSouthGreen(const std::vector<Event>& events, bool traffic, double seconds) {
  static const junction::Kind kind = [] {
    std::string error;
    const auto file = programs::ReadJunction(KZ_SOURCE_ROOT "/junctions/crossroads.toml", error);
    EXPECT_TRUE(file) << error;
    return *junction::Register(junction::FileJunction::Build(*file));
  }();
  static const programs::SignalProgram program = [] {
    std::string error;
    auto read =
        programs::ReadProgram(KZ_SOURCE_ROOT "/presets/crossroads-de-50-actuated.toml", error);
    EXPECT_TRUE(read) << error;
    EXPECT_TRUE(programs::ResolveStages(*read, junction::Describe(kind), error)) << error;
    return *read;
  }();
  sim::Setup setup = At(kind);
  setup.junctions = {kind};
  setup.filePrograms = {{kind, &program}};
  if (traffic)
    setup.traffic = traffic::Demand{600.0, 0.0};
  sim::Simulation simulation(setup);
  const std::size_t northSouth = junction::Describe(kind).HeadIndex("cars_ns");
  for (int frame = 0; frame < static_cast<int>(seconds * 10.0); ++frame) {
    simulation.Frame(0.1f, frame == 100 ? std::vector<Event>(events) : std::vector<Event>{});
    if (simulation.Signals().lamps[northSouth] == safety::kGreen)
      return simulation.Now();
  }
  EXPECT_EQ(simulation.Violations(), 0);
  return -1.0;
}

// A junction run by its detectors rests without demand; a detector's event for one frame calls
// the other road, and so do the cars that drive over its loops.
TEST(Simulation, DetectorsCallTheirGroupsAsEventsAndFromTheRoadUsers) {
  EXPECT_EQ(FirstNorthSouthGreen({}, false, 120.0), -1.0);
  const double called = FirstNorthSouthGreen({{Input::detector, false, 0}}, false, 120.0);
  EXPECT_GT(called, 10.0);
  EXPECT_LT(called, 10.0 + 20.0 + 3.0 + 4.0 + 1.0 + 1.0);
  // Another detector (the east-west loop) calls nothing new.
  EXPECT_EQ(FirstNorthSouthGreen({{Input::detector, false, 4}}, false, 120.0), -1.0);
  const double driven = FirstNorthSouthGreen({}, true, 120.0);
  EXPECT_GT(driven, 0.0);
}

}  // namespace
