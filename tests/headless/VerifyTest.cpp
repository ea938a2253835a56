// The exhaustive check: the real controllers keep every rule in every reachable state, with the
// liveness bounds their step tables give; a controller that lets both directions go and one that
// drops requests are caught, each with the shortest key sequence that shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/verify.h"
#include "control/ProgramActuated.h"
#include "control/System1T1P.h"
#include "junction/Registry.h"
#include "programs/JunctionFile.h"
#include "programs/Stages.h"
#include "tests/headless/run_program.h"
#include "tests/support/broken_crossroads.h"
#include "tests/support/presets.h"

namespace {

using headless::Bound;
using headless::Explore;
using headless::SystemReport;

// A crossing that forgets every request before its step: the pedestrians never get green.
class DroppedRequests : public System1T1P {
 public:
  void Advance() override {
    pedrequest = false;
    System1T1P::Advance();
  }
};

std::unique_ptr<Lightsystem> MakeDroppedRequests() {
  return std::make_unique<DroppedRequests>();
}

std::vector<std::string> Names(const std::vector<headless::FrameInputs>& inputs) {
  std::vector<std::string> names;
  for (const headless::FrameInputs frame : inputs)
    names.push_back(headless::InputName(frame));
  return names;
}

const Bound* Find(const SystemReport& report, const std::string& what) {
  for (const Bound& bound : report.bounds) {
    if (bound.what == what)
      return &bound;
  }
  return nullptr;
}

TEST(Verify, TheRealControllersKeepEveryRuleAndServeWithinTheirStepTables) {
  const SystemReport crossroads = Explore(junction::Kind::crossroads);
  EXPECT_TRUE(crossroads.violations.empty()) << crossroads.violations.front().rule;
  EXPECT_GT(crossroads.states, 10u);
  EXPECT_EQ(crossroads.transitions, crossroads.states * headless::kInputCombinations);
  // A direction waits at most from just after its own green: amber, red, the other direction's
  // red-amber, green, amber and red, its own red-amber, green: seven steps.
  for (const char* head : {"Cars N-S green", "Cars E-W green"}) {
    const Bound* bound = Find(crossroads, head);
    ASSERT_NE(bound, nullptr) << head;
    EXPECT_TRUE(bound->bounded) << head;
    EXPECT_EQ(bound->steps, 7) << head;
  }

  const SystemReport crossing = Explore(junction::Kind::crossing);
  EXPECT_TRUE(crossing.violations.empty()) << crossing.violations.front().rule;
  // A request at the start (all red): red-amber, green, orange, red, the pedestrians' green.
  const Bound* served = Find(crossing, "a request is served (Pedestrians green)");
  ASSERT_NE(served, nullptr);
  EXPECT_TRUE(served->bounded);
  EXPECT_EQ(served->steps, 5);
}

TEST(Verify, BothDirectionsGreenIsFoundWithItsShortestKeySequence) {
  const SystemReport report =
      Explore(junction::Kind::crossroads, {nullptr, {nullptr, fake::MakeBothDirectionsGreen}});
  ASSERT_FALSE(report.violations.empty());
  const headless::Violation& first = report.violations.front();
  EXPECT_NE(first.rule.find("N-S and E-W show other than red at once"), std::string::npos)
      << first.rule;
  // The first frame takes the first step whatever it brings; the second step gives green.
  EXPECT_EQ(Names(first.inputs), (std::vector<std::string>{"-", "step"}));
}

TEST(Verify, ARequestThatIsNeverServedIsFoundWithARunThatRepeatsForever) {
  const SystemReport report =
      Explore(junction::Kind::crossing, {nullptr, {MakeDroppedRequests, nullptr}});
  ASSERT_EQ(report.violations.size(), 1u);
  const headless::Violation& v = report.violations.front();
  EXPECT_NE(v.rule.find("a request is served (Pedestrians green): never"), std::string::npos);
  bool request = false;
  for (const headless::FrameInputs frame : v.inputs)
    request = request || (frame & headless::kInputR) != 0;
  EXPECT_TRUE(request) << "the run makes a request";
  bool steps = false;
  for (const headless::FrameInputs frame : v.cycle)
    steps = steps || (frame & headless::kInputStep) != 0;
  EXPECT_TRUE(steps) << "the run goes on stepping";
}

TEST(Verify, TheReportEndsWithTheVerdictAndTheExitStatusFollowsIt) {
  std::ostringstream good;
  EXPECT_EQ(headless::RunVerify(good), 0);
  EXPECT_NE(good.str().find("crossroads (SYSTEM 2T2P): "), std::string::npos) << good.str();
  EXPECT_NE(good.str().find("crossing (SYSTEM 1T1P): "), std::string::npos);
  EXPECT_NE(good.str().find("no violation"), std::string::npos);
  // Without a program and a norm, nothing is said of either.
  EXPECT_EQ(good.str().rfind("crossroads (SYSTEM 2T2P): ", 0), 0u) << good.str();
  EXPECT_EQ(good.str().find("norm"), std::string::npos) << good.str();

  std::ostringstream bad;
  EXPECT_EQ(headless::RunVerify(bad, {nullptr, {nullptr, fake::MakeBothDirectionsGreen}}), 3);
  EXPECT_NE(bad.str().find("VIOLATION: N-S and E-W show other than red at once"), std::string::npos)
      << bad.str();
  EXPECT_NE(bad.str().find("keys from the start: - step\n"), std::string::npos);
  EXPECT_NE(bad.str().find("safety check failed"), std::string::npos);
}

TEST(Verify, EachPresetKeepsEveryRuleAndMeetsItsOwnNorm) {
  for (const std::string& name : shipped::Names()) {
    const programs::SignalProgram program = shipped::Read(name);
    std::ostringstream out;
    EXPECT_EQ(headless::RunVerify(out, {&program, {}}), 0) << out.str();
    EXPECT_NE(out.str().find("no violation: every rule holds in every reachable state\n"),
              std::string::npos)
        << out.str();
    if (!program.norm.empty()) {
      EXPECT_NE(out.str().find("the timing meets norm " + program.norm + "\n"), std::string::npos)
          << out.str();
    }
  }
}

TEST(Verify, TheClassicTimingHeldAgainstANormFailsIt) {
  std::ostringstream out;
  EXPECT_EQ(headless::RunVerify(out, {}, programs::FindNorm("de")), 3);
  const std::string report = out.str();
  EXPECT_EQ(report.rfind("the classic timing, held against norm de (German guidance) at 50 km/h\n"
                         "crossroads (SYSTEM 2T2P): ",
                         0),
            0u)
      << report;
  EXPECT_NE(report.find("  NORM: Cars E-W → Cars N-S: intergreen 3 s given, 5 s required"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("no violation: every rule holds in every reachable state\n"
                        "the timing fails norm de: "),
            std::string::npos)
      << report;
}

// A program changed from the German preset so that its controllers break a safety rule.
struct Unsafe {
  const char* what;
  junction::Kind kind;
  void (*change)(programs::SignalProgram& program);
  const char* rule;
};

TEST(Verify, AProgramWhoseRunsBreakARuleIsCaught) {
  const Unsafe cases[] = {
      {"no amber at the crossroads", junction::Kind::crossroads,
       [](programs::SignalProgram& p) { p.crossroads->eastWest.carsAmber = programs::Millis{0}; },
       "Cars E-W red straight after green, not amber"},
      // The file format cannot say this: pedestrians that walk on into the other turn.
      {"conflicting greens", junction::Kind::crossroads,
       [](programs::SignalProgram& p) {
         p.crossroads->eastWest.pedGreen = std::chrono::seconds{30};
       },
       "N-S and E-W show other than red at once"},
  };
  for (const Unsafe& c : cases) {
    programs::SignalProgram program = shipped::Read("de-50");
    c.change(program);
    const SystemReport report = Explore(c.kind, {&program, {}});
    ASSERT_FALSE(report.violations.empty()) << c.what;
    EXPECT_NE(report.violations.front().rule.find(c.rule), std::string::npos)
        << c.what << ": " << report.violations.front().rule;
  }
}

TEST(Verify, OnlyTheJunctionsAProgramCoversAreExplored) {
  programs::SignalProgram program = shipped::Read("de-50");
  program.crossroads.reset();
  std::ostringstream out;
  EXPECT_EQ(headless::RunVerify(out, {&program, {}}), 0);
  EXPECT_EQ(out.str().rfind("program \"de-50\", held against norm de (German guidance) at 50 "
                            "km/h\ncrossing (SYSTEM 1T1P): ",
                            0),
            0u)
      << out.str();
  EXPECT_EQ(out.str().find("crossroads"), std::string::npos) << out.str();
}

// The shipped crossroads file (its default detectors: loops in every lane, a button at every
// crosswalk) registered once, with the actuated German preset resolved against it.
struct ActuatedCrossroads {
  junction::Kind kind = junction::Kind::file;
  programs::SignalProgram program;

  static const ActuatedCrossroads& Get() {
    static const ActuatedCrossroads made = [] {
      ActuatedCrossroads m;
      std::string error;
      const auto file =
          programs::ReadJunction(std::string(KZ_SOURCE_ROOT) + "/junctions/crossroads.toml", error);
      EXPECT_TRUE(file) << error;
      m.kind = *junction::Register(junction::FileJunction::Build(*file));
      m.program = shipped::Read("crossroads-de-50-actuated");
      EXPECT_TRUE(programs::ResolveStages(m.program, junction::Describe(m.kind), error)) << error;
      return m;
    }();
    return made;
  }

  headless::Explored Explored(sim::ControllerMaker maker = nullptr) const {
    headless::Explored explored;
    explored.makers.back() = maker;
    explored.junctions = {kind};
    explored.filePrograms = {{kind, &program}};
    return explored;
  }
};

// Never goes on to north-south: a call there waits for ever.
class SkipsNorthSouth : public ProgramActuated {
 public:
  using ProgramActuated::ProgramActuated;

 protected:
  std::size_t NextStage(std::size_t from) const override {
    const std::size_t next = ProgramActuated::NextStage(from);
    if (next != 1)
      return next;
    return from == Plan().rest ? kNone : Plan().rest;
  }
};

// Never ends a green at its maximum: cars that keep coming hold it for ever.
class NeverMaxesOut : public ProgramActuated {
 public:
  using ProgramActuated::ProgramActuated;

 protected:
  End Ending(std::size_t next) const override {
    const End end = ProgramActuated::Ending(next);
    return end == End::maxOut ? End::none : end;
  }
};

template <typename Faulty>
std::unique_ptr<Lightsystem> MakeFaulty() {
  return std::make_unique<Faulty>(*ActuatedCrossroads::Get().program.stagePlan);
}

bool HasDemand(const std::vector<headless::FrameInputs>& frames, std::size_t head) {
  return std::any_of(frames.begin(), frames.end(), [head](headless::FrameInputs frame) {
    return (frame & headless::DemandBit(head)) != 0;
  });
}

// Every detector pattern: the actuated program keeps every rule, serves every call within a
// bound and ends each green by its maximum once another group is called.
TEST(Verify, AnActuatedProgramServesEveryCallWithinItsBounds) {
  const ActuatedCrossroads& crossroads = ActuatedCrossroads::Get();
  const SystemReport report = Explore(crossroads.kind, crossroads.Explored());
  EXPECT_TRUE(report.violations.empty()) << report.violations.front().rule;
  const Bound* served = Find(report, "a call of Cars N-S is served (Cars N-S green)");
  ASSERT_NE(served, nullptr);
  EXPECT_TRUE(served->bounded);
  // The worst call comes just after north-south's green ended: its amber, east-west's red-amber
  // and maximum green, the amber, and the wait for the intergreens and the red-amber.
  EXPECT_GT(served->seconds, 3.0 + 1.0 + 20.0);
  const Bound* ends = Find(report, "Cars E-W green ends once another group is called");
  ASSERT_NE(ends, nullptr);
  EXPECT_TRUE(ends->bounded);
  EXPECT_EQ(ends->seconds, 20.0);
}

// Planted faults: a stage skipped for ever and a maximum green that never ends a stage, each
// found with a run from the start that repeats without end, exit status 3.
TEST(Verify, AnActuatedProgramThatStarvesAGroupOrOverrunsItsMaximumIsCaught) {
  const ActuatedCrossroads& crossroads = ActuatedCrossroads::Get();
  const junction::Description& junction = junction::Describe(crossroads.kind);
  const std::size_t ns = junction.HeadIndex("cars_ns");
  const std::size_t ew = junction.HeadIndex("cars_ew");
  struct Case {
    sim::ControllerMaker maker;
    const char* rule;
    std::size_t called;  // the head whose demand the run makes
    std::size_t held;    // the head whose demand the repeated part makes, or none
  };
  const Case cases[] = {
      {MakeFaulty<SkipsNorthSouth>, "a call of Cars N-S is served (Cars N-S green): never", ns,
       junction::kMaxHeads},
      {MakeFaulty<NeverMaxesOut>, "Cars E-W green ends once another group is called: never", ns,
       ew},
  };
  for (const Case& c : cases) {
    const SystemReport report = Explore(crossroads.kind, crossroads.Explored(c.maker));
    const auto found = std::find_if(
        report.violations.begin(), report.violations.end(),
        [&](const headless::Violation& v) { return v.rule.find(c.rule) != std::string::npos; });
    ASSERT_NE(found, report.violations.end()) << c.rule;
    EXPECT_TRUE(HasDemand(found->inputs, c.called)) << c.rule;
    ASSERT_FALSE(found->cycle.empty());
    if (c.held < junction::kMaxHeads) {
      EXPECT_TRUE(HasDemand(found->cycle, c.held)) << c.rule;
    }

    std::ostringstream out;
    EXPECT_EQ(headless::RunVerify(out, crossroads.Explored(c.maker)), 3);
    EXPECT_NE(out.str().find(std::string("VIOLATION: ") + c.rule), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("D:cars_ns"), std::string::npos) << out.str();
  }
}

// The actuated crossroads with east-west's cars green in two stages in a row: with their
// pedestrians (maximum 20 s), then alone (maximum 10 s, on recall), then north-south.
const programs::StagePlan& TwoStagesOfEastWest() {
  static const programs::StagePlan plan = [] {
    programs::StagePlan made = *ActuatedCrossroads::Get().program.stagePlan;
    const junction::Description& junction = *made.junction;
    programs::StagePlan::Stage alone = made.stages[0];
    alone.heads = {junction.HeadIndex("cars_ew")};
    alone.maxGreen = alone.green = std::chrono::seconds(10);
    alone.recall = programs::Recall::min;  // served every cycle: its cars are never called
    made.stages.insert(made.stages.begin() + 1, alone);
    return made;
  }();
  return plan;
}

std::unique_ptr<Lightsystem> MakeNeverMaxesOutInTwoStages() {
  return std::make_unique<NeverMaxesOut>(TwoStagesOfEastWest());
}

// A group green in consecutive stages must end within their maximum greens and the transition
// between them once a group outside them is called; a controller that never maxes out holds it
// for ever and is caught.
TEST(Verify, AGroupGreenInSeveralStagesEndsWithinTheirMaximumGreens) {
  ActuatedCrossroads crossroads = ActuatedCrossroads::Get();
  crossroads.program.stagePlan = std::make_shared<const programs::StagePlan>(TwoStagesOfEastWest());
  const std::string what = "Cars E-W green ends once another group is called";
  const SystemReport report = Explore(crossroads.kind, crossroads.Explored());
  EXPECT_TRUE(report.violations.empty()) << report.violations.front().rule;
  const Bound* ends = Find(report, what);
  ASSERT_NE(ends, nullptr);
  EXPECT_TRUE(ends->bounded);
  // Both maximum greens: the cars stay green from one stage into the next.
  EXPECT_EQ(ends->seconds, 30.0);

  const SystemReport faulty =
      Explore(crossroads.kind, crossroads.Explored(MakeNeverMaxesOutInTwoStages));
  EXPECT_TRUE(std::any_of(faulty.violations.begin(), faulty.violations.end(),
                          [&](const headless::Violation& v) {
                            return v.rule.find(what + ": never") != std::string::npos;
                          }));
}

// The cycle the norm check sees runs each stage to its maximum: an actuated stage whose minimum
// green is below the norm's shortest green is reported for each of its groups, and fails the
// norm (exit 3) though every safety rule holds.
TEST(Verify, AnActuatedMinimumGreenBelowTheNormFailsIt) {
  ActuatedCrossroads crossroads = ActuatedCrossroads::Get();
  programs::StagePlan plan = *crossroads.program.stagePlan;
  plan.stages[0].minGreen = std::chrono::seconds(3);
  crossroads.program.stagePlan = std::make_shared<const programs::StagePlan>(plan);
  std::ostringstream out;
  EXPECT_EQ(headless::RunVerify(out, crossroads.Explored()), 3);
  const std::string report = out.str();
  EXPECT_NE(report.find("NORM: Cars E-W: minimum green 3 s in stage 1, at least 5 s required"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("NORM: Pedestrians E-W: minimum green 3 s in stage 1, at least"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("in stage 2"), std::string::npos) << report;
  EXPECT_NE(report.find("no violation: every rule holds in every reachable state\n"
                        "the timing fails norm de: 2 failures"),
            std::string::npos)
      << report;
}

// The program started with a signal program or a norm: what it says on standard error and its
// exit status; a program it cannot read stops it before anything runs.
TEST(Verify, ProgramAndNormOnTheCommandLine) {
  struct Case {
    std::string arguments;
    int status;
    std::string err;  // the beginning of standard error
  };
  const std::string broken = ::testing::TempDir() + "kreuzvia-broken.toml";
  std::ofstream(broken) << "norm = \"de\"\nspeed_limit = 50\n[crossing.cars]\namber = 3x\n";
  // An amber far below a millisecond once ran as none, green straight to red.
  const std::string tiny = ::testing::TempDir() + "kreuzvia-tiny-amber.toml";
  std::ofstream(tiny) << "norm = \"de\"\nspeed_limit = 50\n[crossing.cars]\nmin_green = 10\n"
                         "request_check = 1\namber = 1e-50\n";
  const std::string trace = ::testing::TempDir() + "kreuzvia-not-written.csv";
  std::remove(trace.c_str());
  const Case cases[] = {
      {"--verify --program de-50", 0, ""},
      {"--verify --program presets/us-50.toml", 0, ""},
      {"--verify --norm de", 3, ""},
      {"--verify --program classic --norm us", 3, ""},
      {"--verify --program nosuch", 2,
       "kreuzvia: no preset \"nosuch\" in " KZ_SOURCE_ROOT
       "/presets: the presets are classic, crossing-de-50, crossing-uk, crossing-us-50, "
       "crossroads-de-50, crossroads-de-50-actuated, crossroads-us-50, crossroads-us-50-actuated, "
       "de-50, skewed-de-50, skewed-uk, skewed-us-50, t-junction-de-50, "
       "t-junction-de-50-actuated, t-junction-uk, t-junction-us-50, t-junction-us-50-actuated, uk "
       "and us-50\n"},
      {"--verify --program presets/nosuch.toml", 2,
       "kreuzvia: presets/nosuch.toml: cannot open: No such file or directory\n"},
      {"--headless --trace " + trace + " --program " + broken, 2,
       "kreuzvia: " + broken + ":4:10: "},
      {"--window --program " + broken, 2, "kreuzvia: " + broken + ":4:10: "},
      {"--headless --trace " + trace + " --program " + tiny, 2,
       "kreuzvia: " + tiny +
           ":6:9: amber = 1e-50 in [crossing.cars]: shorter than 0.001 s, the shortest a phase "
           "can last\n"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(run::Program(c.arguments, "", &err), c.status) << c.arguments << "\n" << err;
    EXPECT_EQ(err.substr(0, c.err.size()), c.err) << c.arguments;
  }
  EXPECT_FALSE(std::filesystem::exists(trace)) << "the recorder ran with a broken program";
}

}  // namespace
