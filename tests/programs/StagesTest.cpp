// Programs of stages against a junction: each group a file names is found or refused with its
// place, the transitions follow from the norm where the file gives none, a program checked
// against its own norm meets it, and the default program of a junction keeps every rule.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "control/SafetyRules.h"
#include "control/SignalCycle.h"
#include "junction/FileJunction.h"
#include "programs/JunctionFile.h"
#include "programs/Norms.h"
#include "programs/ProgramFile.h"
#include "programs/Stages.h"
#include "sim/Junctions.h"
#include "tests/support/presets.h"
#include "tests/support/stage_junctions.h"

namespace {

using namespace std::chrono_literals;
using programs::Millis;
using programs::SignalProgram;

// A program of two stages for the crossroads' heads; line numbers matter to the errors.
constexpr const char* kStages = R"(norm = "de"
speed_limit = 50

[[stages]]
groups = ["cars_ew", "pedestrians_ew"]
green = 20
[[stages]]
groups = ["cars_ns", "pedestrians_ns"]
green = 15
)";

SignalProgram Parsed(const std::string& text) {
  std::string error;
  std::optional<SignalProgram> program = programs::ParseProgram(text, "s.toml", "s", error);
  EXPECT_TRUE(program) << error;
  return program.value_or(SignalProgram{});
}

// kStages with the first `from` replaced by `to`, resolved against `junction`: the error, or "".
std::string Resolved(const std::string& from, const std::string& to,
                     const junction::Description& junction) {
  std::string text = kStages;
  if (!from.empty())
    text.replace(text.find(from), from.size(), to);
  SignalProgram program = Parsed(text);
  std::string error;
  const bool resolved = programs::ResolveStages(program, junction, error);
  EXPECT_EQ(resolved, error.empty()) << error;
  EXPECT_EQ(resolved, program.stagePlan != nullptr);
  return error;
}

// `text` with the first `from` replaced by `to`.
std::string Changed(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

std::vector<std::string> NormFailures(const SignalProgram& program, const char* norm) {
  return programs::CheckCycle(programs::StageCycle(*program.stagePlan), *programs::FindNorm(norm),
                              program.speedLimit)
      .failures;
}

TEST(Stages, EachGroupIsFoundOrRefusedWithItsPlace) {
  const junction::Description& crossroads = stage_junctions::CrossroadsAsFile();
  struct Case {
    const char* from;
    const char* to;
    const char* error;
  };
  const Case cases[] = {
      {"", "", ""},
      {"\"pedestrians_ns\"]", "\"peds_ns\"]",
       "s.toml:8:22: stage 2 names group \"peds_ns\", which the junction \"crossroads-file\" does "
       "not have: its groups are cars_ns, cars_ew, pedestrians_ns and pedestrians_ew"},
      {"\"cars_ns\", \"pedestrians_ns\"", "\"cars_ns\", \"cars_ns\"",
       "s.toml:8:22: stage 2 names group \"cars_ns\" twice"},
      {"\"cars_ew\", \"pedestrians_ew\"", "\"cars_ew\", \"pedestrians_ns\"",
       "s.toml:5:22: stage 1: groups \"cars_ew\" and \"pedestrians_ns\" cannot be green together: "
       "their paths cross"},
      {"\"cars_ns\", \"pedestrians_ns\"", "\"cars_ns\"",
       "s.toml:4:1: group \"pedestrians_ns\" is green in no stage"},
      {"green = 15\n",
       "green = 15\n[transitions]\nintergreens = [{ from = \"cars\", to = "
       "\"cars_ns\", intergreen = 4 }]\n",
       "s.toml:11:25: an intergreen names group \"cars\", which the junction \"crossroads-file\" "
       "does not have: its groups are cars_ns, cars_ew, pedestrians_ns and pedestrians_ew"},
      {"green = 15\n",
       "green = 15\n[[transitions.intergreens]]\nfrom = \"cars_ew\"\nto = "
       "\"cars_ns\"\nintergreen = 4\n[[transitions.intergreens]]\nfrom = "
       "\"cars_ew\"\nto = \"cars_ns\"\nintergreen = 5\n",
       "s.toml:16:6: the intergreen from \"cars_ew\" to \"cars_ns\" is given twice"},
      {"green = 15\n",
       "green = 15\n[transitions]\nintergreens = [{ from = \"cars_ew\", to = "
       "\"cars_ew\", intergreen = 4 }]\n",
       "s.toml:11:41: an intergreen from group \"cars_ew\" to itself"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Resolved(c.from, c.to, crossroads), c.error) << c.to;
}

// An actuated stage is resolved with its figures, its green in the cycle its maximum; one that
// nothing could call, or a recall for a stream the stage does not have, is refused at its place.
TEST(Stages, AnActuatedStageIsCalledByADetectorOrARecall) {
  std::string error;
  const auto file =
      programs::ReadJunction(std::string(KZ_SOURCE_ROOT) + "/junctions/crossroads.toml", error);
  ASSERT_TRUE(file) << error;
  const auto built = junction::FileJunction::Build(*file);
  ASSERT_NE(built, nullptr);
  const junction::Description& detected = built->Describe();
  const junction::Description& undetected = stage_junctions::CrossroadsAsFile();
  const std::string actuated = "min_green = 5\nmax_green = 25\n";
  struct Case {
    const junction::Description* junction;
    const char* to;
    const char* error;
  };
  const Case cases[] = {
      {&detected, "", ""},
      {&undetected, "",
       "s.toml:7:1: stage 2 is actuated, but none of its groups has a detector in the junction "
       "\"crossroads-file\": nothing could call it; give it a recall"},
      {&undetected, "recall = \"ped\"\n", ""},
      {&detected, "recall = \"min\"\n", ""},
  };
  for (const Case& c : cases) {
    SignalProgram program = Parsed(Changed(std::string(kStages), "green = 15\n", actuated + c.to));
    error.clear();
    const bool resolved = programs::ResolveStages(program, *c.junction, error);
    EXPECT_EQ(resolved, error.empty());
    EXPECT_EQ(error, c.error) << c.to;
    if (!error.empty())
      continue;
    const programs::StagePlan& plan = *program.stagePlan;
    EXPECT_TRUE(plan.actuated);
    EXPECT_FALSE(plan.stages[0].actuated);
    EXPECT_TRUE(plan.stages[1].actuated);
    EXPECT_EQ(plan.stages[1].green, 25s);
    EXPECT_EQ(plan.stages[1].minGreen, 5s);
    EXPECT_EQ(plan.stages[1].extension, 3s);
  }
  // A pedestrian recall asks for a pedestrian group, a minimum recall for a vehicle group.
  const std::string walkOnly =
      "[[stages]]\ngroups = [\"cars_ew\", \"pedestrians_ew\"]\ngreen = 20\n"
      "[[stages]]\ngroups = [\"cars_ns\"]\ngreen = 15\n[[stages]]\n"
      "groups = [\"pedestrians_ns\"]\nmin_green = 5\nmax_green = 9\n"
      "recall = \"min\"\n";
  SignalProgram program = Parsed("norm = \"de\"\nspeed_limit = 50\n" + walkOnly);
  EXPECT_FALSE(programs::ResolveStages(program, detected, error));
  EXPECT_EQ(error, "s.toml:13:10: stage 3: recall = \"min\" needs a vehicle group in it");
}

TEST(Stages, TransitionsFollowTheNormUnlessTheFileGivesThem) {
  const junction::Description& six = stage_junctions::SixHeads();
  const std::string stages =
      "speed_limit = 60\n[[stages]]\ngroups = [\"nb\", \"sb\", \"walk_ns\"]\ngreen = 10\n"
      "[[stages]]\ngroups = [\"eb\", \"wb\", \"walk_ew\"]\ngreen = 10\n";
  const std::size_t nb = six.HeadIndex("nb");
  const std::size_t eb = six.HeadIndex("eb");
  struct Case {
    const char* norm;
    const char* transitions;
    Millis amber;
    Millis redAmber;
    const char* normOfIntergreens;
    Millis nbToEb;  // 0: the norm's
  };
  const Case cases[] = {
      {"de", "", 4s, 1s, "de", 0s},
      {"none", "", 4s, 1s, "de", 0s},    // no norm: the German rule's figures
      {"us", "", 3800ms, 0s, "us", 0s},  // 1 + 16.67/(2 × 3.05) = 3.73 → 3.8
      {"uk",
       "[transitions]\namber = 5\nred_amber = 0\nintergreens = [{ from = \"nb\", to = "
       "\"eb\", intergreen = 9.5 }]\n",
       5s, 0s, "uk", 9500ms},
  };
  for (const Case& c : cases) {
    SignalProgram program =
        Parsed("norm = \"" + std::string(c.norm) + "\"\n" + stages + c.transitions);
    std::string error;
    ASSERT_TRUE(programs::ResolveStages(program, six, error)) << error;
    const programs::StagePlan& plan = *program.stagePlan;
    EXPECT_EQ(plan.amber, c.amber) << c.norm;
    EXPECT_EQ(plan.redAmber, c.redAmber) << c.norm;
    const programs::Norm& norm = *programs::FindNorm(c.normOfIntergreens);
    for (std::size_t a = 0; a < six.HeadCount(); ++a) {
      for (std::size_t b = 0; b < six.HeadCount(); ++b) {
        Millis expected = junction::Conflicting(six, a, b) && a != b
                              ? programs::RequiredIntergreen(six, norm, 60.0, a, b).required
                              : 0s;
        if (a == nb && b == eb && c.nbToEb > 0s)
          expected = c.nbToEb;
        EXPECT_EQ(plan.intergreens[a][b], expected) << c.norm << " " << a << " " << b;
      }
    }
  }
  EXPECT_GT(programs::RequiredIntergreen(six, *programs::FindNorm("de"), 60.0, nb, eb).required,
            0s);
}

TEST(Stages, AProgramMeetsItsOwnNormAndAnIntergreenAMillisecondShortFailsIt) {
  for (const char* norm : {"de", "uk", "us"}) {
    for (const junction::Description* junction :
         {&stage_junctions::CrossroadsAsFile(), &stage_junctions::SixHeads()}) {
      // Greens long enough for every norm; every transition from the norm.
      SignalProgram program = programs::DefaultStageProgram(*junction, 50.0);
      program.norm = norm;
      std::string error;
      ASSERT_TRUE(programs::ResolveStages(program, *junction, error)) << error;
      EXPECT_EQ(NormFailures(program, norm), std::vector<std::string>{}) << norm << junction->id;

      // The intergreen the cycle gives from the first stage's heads to the second's, where it is
      // shortest against what the norm asks: given a millisecond less, it fails that pair.
      const programs::StagePlan plan = *program.stagePlan;
      const programs::Cycle cycle = programs::StageCycle(plan);
      std::size_t clearing = 0;
      std::size_t entering = 0;
      Millis slack = Millis::max();
      for (const std::size_t a : plan.stages[0].heads) {
        for (const std::size_t b : plan.stages[1].heads) {
          const Millis given = programs::GivenIntergreen(cycle, a, b);
          if (plan.intergreens[a][b] > 0s && given - plan.intergreens[a][b] < slack) {
            slack = given - plan.intergreens[a][b];
            clearing = a;
            entering = b;
          }
        }
      }
      ASSERT_EQ(slack, 0s) << norm << junction->id;
      const Millis asked = plan.intergreens[clearing][entering];
      for (const std::size_t a : plan.stages[0].heads) {
        for (const std::size_t b : plan.stages[1].heads) {
          if (plan.intergreens[a][b] > 0s) {
            program.stages->intergreens.push_back(
                {{junction->heads[a].id, {}},
                 {junction->heads[b].id, {}},
                 a == clearing && b == entering ? asked - 1ms : 0ms});
          }
        }
      }
      ASSERT_TRUE(programs::ResolveStages(program, *junction, error)) << error;
      const std::vector<std::string> failures = NormFailures(program, norm);
      ASSERT_FALSE(failures.empty()) << norm << junction->id;
      const std::string pair = std::string(junction->heads[clearing].label) + " → " +
                               junction->heads[entering].label + ": intergreen ";
      EXPECT_EQ(failures.front().substr(0, pair.size()), pair) << failures.front();
    }
  }
}

TEST(Stages, TheDefaultProgramPacksGroupsInOrderAndKeepsEveryRule) {
  struct Case {
    const junction::Description* junction;
    std::vector<std::vector<std::size_t>> stages;
    std::vector<Millis> greens;
  };
  const Case cases[] = {
      // Cars N-S and their pedestrians, then cars E-W and theirs; the 10 m crossings ask less.
      {&stage_junctions::CrossroadsAsFile(), {{0, 2}, {1, 3}}, {10s, 10s}},
      {&stage_junctions::SixHeads(), {{0, 1, 4}, {2, 3, 5}}, {10s, 10s}},
  };
  for (const Case& c : cases) {
    const SignalProgram program = programs::DefaultStageProgram(*c.junction, 50.0);
    ASSERT_NE(program.stagePlan, nullptr);
    EXPECT_EQ(program.norm, "de");
    ASSERT_EQ(program.stagePlan->stages.size(), c.stages.size());
    for (std::size_t k = 0; k < c.stages.size(); ++k) {
      EXPECT_EQ(program.stagePlan->stages[k].heads, c.stages[k]);
      EXPECT_EQ(program.stagePlan->stages[k].green, c.greens[k]);
    }
    EXPECT_EQ(NormFailures(program, "de"), std::vector<std::string>{}) << c.junction->id;

    // Run by the row of junctions read from files, over a few cycles with the modes between.
    const sim::JunctionType& type = sim::TypeOf(junction::Kind::file);
    ASSERT_TRUE(sim::Covers(junction::Kind::file, &program));
    const std::unique_ptr<Lightsystem> system = sim::MakeController(junction::Kind::file, &program);
    const safety::Expectations expected = type.expect(program);
    safety::SignalView before = type.read(*system);
    std::vector<std::string> states;
    for (int step = 0; step < 40; ++step) {
      if (step == 13)
        system->SwitchOff();
      if (step == 14)
        system->Doblinking();
      if (step == 16)
        system->Stopblinking();
      if (step == 17)
        system->SwitchOn();
      if (system->get_state() == Device::on)
        system->Advance();
      else if (system->get_blinking())
        system->Doblinking();
      const safety::SignalView after = type.read(*system);
      EXPECT_EQ(safety::CheckTransition(before, after, expected), "")
          << step << ": " << safety::DescribeLamps(after);
      before = after;
      std::string key;
      type.putState(*system, key);
      states.push_back(key);
    }
    // The state tells each step apart within the cycle.
    EXPECT_NE(states[1], states[2]);
  }
}

// The presets for the T-junction resolve against the shipped T-junction: every group they name is
// one of its groups, none conflicts with another of its stage, and each is green in some stage.
TEST(Stages, TheTJunctionPresetsResolveAgainstTheShippedTJunction) {
  std::string error;
  const std::optional<junction::file::Junction> file =
      programs::ReadJunction(std::string(KZ_SOURCE_ROOT) + "/junctions/t-junction.toml", error);
  ASSERT_TRUE(file) << error;
  const std::unique_ptr<const junction::FileJunction> built = junction::FileJunction::Build(*file);
  ASSERT_NE(built, nullptr);
  int presets = 0;
  for (const std::string& name : shipped::Names()) {
    SignalProgram program = shipped::Read(name);
    if (!program.stages || name.rfind("t-junction", 0) != 0)
      continue;
    ++presets;
    EXPECT_TRUE(programs::ResolveStages(program, built->Describe(), error))
        << name << ": " << error;
  }
  EXPECT_EQ(presets, 5);
}

// The side road's left turn crosses the west crosswalk. Paired as conditionally compatible, the
// two may share a stage (as the shipped pair lets the right turn from the west share the south
// crosswalk's), the rules let them show green together, no intergreen lies between them
// and the report says who gives way; every other crossing stays a full conflict.
TEST(Stages, AConditionallyCompatiblePairSharesAStageAndTheReportSaysWhoGivesWay) {
  std::string error;
  std::ifstream in(std::string(KZ_SOURCE_ROOT) + "/junctions/t-junction.toml");
  const std::string shippedText{std::istreambuf_iterator<char>(in), {}};
  const auto build = [&](const std::string& text) {
    const std::optional<junction::file::Junction> file =
        programs::ParseJunction(text, "t.toml", "t", error);
    EXPECT_TRUE(file) << error;
    return file ? junction::FileJunction::Build(*file) : nullptr;
  };
  const auto shipped = build(shippedText);
  const auto paired = build(shippedText + R"(
[[conditional]]
groups = ["ped_west", "side"]
yields = "side"
)");
  ASSERT_TRUE(shipped && paired);
  const junction::Description& t = paired->Describe();
  const std::size_t side = t.HeadIndex("side");
  const std::size_t walk = t.HeadIndex("ped_west");
  const std::size_t mainW = t.HeadIndex("main_w");
  EXPECT_EQ(junction::ConflictBetween(shipped->Describe(), side, walk), junction::Conflict::full);
  EXPECT_EQ(junction::ConflictBetween(t, side, walk), junction::Conflict::yieldsTo);
  EXPECT_EQ(junction::ConflictBetween(t, walk, side), junction::Conflict::yieldedTo);
  EXPECT_FALSE(junction::Conflicting(t, side, walk));
  EXPECT_TRUE(junction::Conflicting(t, side, mainW));
  // The shipped pair: the main road's lane from the west also turns right, across the south
  // crosswalk, giving way to its pedestrians.
  EXPECT_EQ(junction::ConflictBetween(t, mainW, t.HeadIndex("ped_south")),
            junction::Conflict::yieldsTo);

  safety::SignalView view;
  view.kind = t.kind;
  view.description = &t;
  view.lamps.fill(safety::kRed);
  view.lamps[side] = safety::kGreen;
  view.lamps[walk] = safety::kGreen;
  EXPECT_EQ(safety::CheckSignals(view), "");
  view.lamps[mainW] = safety::kGreen;
  EXPECT_EQ(safety::CheckSignals(view),
            "Main from west green and Side road green at once: their paths cross");

  const std::string program = R"(norm = "de"
speed_limit = 50
[[stages]]
groups = ["main_w", "main_e", "ped_south"]
green = 20
[[stages]]
groups = ["left_e"]
green = 8
[[stages]]
groups = ["side", "ped_west"]
green = 10
)";
  SignalProgram refused = Parsed(program);
  EXPECT_FALSE(programs::ResolveStages(refused, shipped->Describe(), error));
  EXPECT_NE(error.find("cannot be green together"), std::string::npos) << error;
  // Without the shipped pair, the right turn from the west and the pedestrians on the south
  // crosswalk are a conflicting green: refused at the second group's place, naming both.
  const std::string pair = "[[conditional]]\ngroups = [\"main_w\", \"ped_south\"]\n";
  std::string unpaired = shippedText;
  unpaired.replace(unpaired.find(pair), pair.size() + std::string("yields = \"main_w\"\n").size(),
                   "");
  const auto apart = build(unpaired);
  ASSERT_TRUE(apart);
  SignalProgram turning = Parsed(program);
  EXPECT_FALSE(programs::ResolveStages(turning, apart->Describe(), error));
  EXPECT_EQ(error,
            "s.toml:4:31: stage 1: groups \"main_w\" and \"ped_south\" cannot be green together: "
            "their paths cross");
  SignalProgram accepted = Parsed(program);
  ASSERT_TRUE(programs::ResolveStages(accepted, t, error)) << error;
  EXPECT_EQ(accepted.stagePlan->intergreens[side][walk], 0s);
  EXPECT_EQ(accepted.stagePlan->intergreens[walk][side], 0s);
  EXPECT_GT(accepted.stagePlan->intergreens[side][mainW], 0s);

  std::ostringstream report;
  programs::WriteNormReport(report, programs::CheckCycle(programs::StageCycle(*accepted.stagePlan),
                                                         *programs::FindNorm("de"), 50.0));
  EXPECT_NE(report.str().find("\n  conditionally compatible: Side road gives way to Walk west on a "
                              "green they share\n"),
            std::string::npos)
      << report.str();
  EXPECT_NE(report.str().find("gives way"), report.str().rfind("gives way")) << report.str();
}

// A protected left turn: a lane that only turns left, under a group of its own (a green arrow).
// It meets the oncoming through stream and the cross road, not the through lane beside it (which
// keeps a lane out of its own), and is
// held to the norm like any other group: its intergreens from where its route crosses, its green,
// and a stage that puts it beside the oncoming stream refused at its place.
TEST(Stages, AProtectedLeftTurnIsCheckedLikeAnyOtherGroup) {
  constexpr const char* kArrowJunction = R"(name = "arrow"
speed_limit = 50
kerb_radius = 6
[[arms]]
id = "south"
heading = 180
lanes_in = [{ id = "nb", width = 3.25, movements = ["through", "right"] },
            { id = "nb_left", width = 3.0, movements = ["left"] }]
lanes_out = [3.5]
[[arms]]
id = "north"
heading = 0
lanes_in = [{ id = "sb", width = 3.5, movements = ["through"] }]
lanes_out = [3.0, 3.25]
[[arms]]
id = "west"
heading = 270
lanes_in = [{ id = "eb", width = 3.5, movements = ["through"] }]
lanes_out = [3.5]
[[arms]]
id = "east"
heading = 90
lanes_in = [{ id = "wb", width = 3.5, movements = ["through"] }]
lanes_out = [3.5]
[[groups]]
id = "cars_s"
label = "From south"
stream = "vehicles"
lanes = ["nb"]
[[groups]]
id = "arrow_s"
label = "Left arrow"
stream = "vehicles"
lanes = ["nb_left"]
[[groups]]
id = "cars_n"
label = "From north"
stream = "vehicles"
lanes = ["sb"]
[[groups]]
id = "cars_ew"
label = "Cross road"
stream = "vehicles"
lanes = ["eb", "wb"]
)";
  std::string error;
  const auto file = programs::ParseJunction(kArrowJunction, "arrow.toml", "arrow", error);
  ASSERT_TRUE(file) << error;
  const auto built = junction::FileJunction::Build(*file);
  ASSERT_TRUE(built);
  const junction::Description& d = built->Describe();
  const std::size_t arrow = d.HeadIndex("arrow_s");
  const std::size_t south = d.HeadIndex("cars_s");
  const std::size_t north = d.HeadIndex("cars_n");
  const std::size_t cross = d.HeadIndex("cars_ew");
  EXPECT_TRUE(junction::Conflicting(d, arrow, north));
  EXPECT_TRUE(junction::Conflicting(d, arrow, cross));
  EXPECT_FALSE(junction::Conflicting(d, arrow, south));
  // Its lane's route turns left on a curve across the southbound lane into the west arm: the
  // intergreens with the oncoming stream follow from where they cross.
  const programs::Norm& de = *programs::FindNorm("de");
  const programs::IntergreenCheck toNorth = programs::RequiredIntergreen(d, de, 50.0, arrow, north);
  EXPECT_GT(toNorth.required, 0s) << toNorth.formula;
  EXPECT_GT(programs::RequiredIntergreen(d, de, 50.0, north, arrow).required, 0s);

  const std::string leading = R"(norm = "de"
speed_limit = 50
[[stages]]
groups = ["cars_s", "arrow_s"]
green = ARROW
[[stages]]
groups = ["cars_s", "cars_n"]
green = 20
[[stages]]
groups = ["cars_ew"]
green = 20
)";
  const auto with = [&](const std::string& green) {
    std::string text = leading;
    text.replace(text.find("ARROW"), 5, green);
    return Parsed(text);
  };
  SignalProgram program = with("8");
  ASSERT_TRUE(programs::ResolveStages(program, d, error)) << error;
  EXPECT_EQ(program.stagePlan->intergreens[arrow][north], toNorth.required);
  EXPECT_EQ(NormFailures(program, "de"), std::vector<std::string>{});
  std::ostringstream report;
  programs::WriteNormReport(
      report, programs::CheckCycle(programs::StageCycle(*program.stagePlan), de, 50.0));
  EXPECT_NE(report.str().find("\n  Left arrow "), std::string::npos) << report.str();
  EXPECT_EQ(report.str().find("conditionally compatible"), std::string::npos) << report.str();

  SignalProgram shortArrow = with("3");
  ASSERT_TRUE(programs::ResolveStages(shortArrow, d, error)) << error;
  EXPECT_EQ(NormFailures(shortArrow, "de"),
            std::vector<std::string>{"Left arrow: green 3 s given, at least 5 s required"});

  SignalProgram beside = Parsed(R"(norm = "de"
speed_limit = 50
[[stages]]
groups = ["cars_n", "arrow_s"]
green = 10
[[stages]]
groups = ["cars_s", "cars_ew"]
green = 10
)");
  EXPECT_FALSE(programs::ResolveStages(beside, d, error));
  EXPECT_EQ(error,
            "s.toml:4:21: stage 1: groups \"cars_n\" and \"arrow_s\" cannot be green together: "
            "their paths cross");
}

}  // namespace
