// The check of a program's timing against a norm: each shipped preset meets its own norm; the
// classic timing fails every norm, for the reasons each norm gives; a program with a missing
// amber, too short an intergreen or pedestrian clearance, or two conflicting greens at once is
// caught with the heads, the times and the formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "control/SignalCycle.h"
#include "programs/Norms.h"
#include "programs/ProgramFile.h"
#include "sim/Junctions.h"
#include "tests/support/presets.h"

namespace {

using junction::Kind;
using namespace std::chrono_literals;
using programs::SignalProgram;

// The tests run programs through CheckCycle. Failures builds a signal cycle from a program through
// the junction type of the chosen kind, then returns the failure lines checked at the program's
// own speed limit, and NormOf turns a norm id into its Norm. The expected strings are the exact
// lines the check writes, formula, inserted numbers and rounding included. A change in wording, a
// constant or the rounding therefore shows up here. RequiredAmber and WriteNormReport are tested
// on their own, the report on the default crossing timing.
const programs::Norm& NormOf(const char* id) {
  const programs::Norm* norm = programs::FindNorm(id);
  // An unknown id fails the test here. The first norm is then returned so the caller still gets a
  // valid reference rather than dereferencing null.
  EXPECT_NE(norm, nullptr) << id;
  return norm != nullptr ? *norm : programs::Norms().front();
}

std::vector<std::string> Failures(const SignalProgram& program, Kind kind,
                                  const programs::Norm& norm) {
  // The speed limit comes from the program, so the amber and intergreen asked for follow each
  // preset's own limit.
  return programs::CheckCycle(sim::TypeOf(kind).cycle(program), norm, program.speedLimit).failures;
}

TEST(Norms, EachPresetMeetsItsOwnNorm) {
  for (const std::string& name : shipped::Names()) {
    const SignalProgram program = shipped::Read(name);
    // A file with stages and neither fixed section belongs to a junction read from a file, which
    // the built-in junction kinds here do not cover.
    if (program.stages && !program.crossing && !program.crossroads)
      continue;  // a program of stages, for a junction read from a file
    // Every other preset must carry both fixed sections, because it is checked at each kind below.
    ASSERT_TRUE(program.crossing && program.crossroads) << name;
    // A preset without a norm has nothing to meet.
    if (program.norm.empty())
      continue;
    for (const Kind kind : junction::kKinds) {
      EXPECT_EQ(Failures(program, kind, NormOf(program.norm.c_str())), std::vector<std::string>{})
          << name << " at the " << junction::Describe(kind).id;
    }
  }
}

TEST(Norms, TheClassicTimingFailsEveryNormForItsReasons) {
  // At the crossing, cars to pedestrians need 3 + (7 + 6)/10 = 4.3 s, rounded up to a whole
  // second, 5 s. The classic timing gives 2 s.
  const SignalProgram classic = programs::ClassicProgram();
  // Every requirement the crossing's classic timing breaks under the German rules.
  EXPECT_EQ(Failures(classic, Kind::crossing, NormOf("de")),
            (std::vector<std::string>{
                "Cars: amber 1 s given, 3 s required at 50 km/h (3 s up to 50 km/h)",
                "Cars → Pedestrians: intergreen 2 s given, 5 s required: t_z = t_ü + (s_r + "
                "l)/v_r = 3 + (7 + 6)/10 = 4.3 → 5",
                "Pedestrians → Cars: intergreen 2 s given, 9 s required: t_z = s_r/v_r − s_e/v_e "
                "= 10/1.2 − 3/11.1 = 8.06 → 9",
            }));
  // The crossroads: for each norm, what must be among its reasons.
  struct Reason {
    const char* norm;
    const char* failure;
  };
  // For the crossroads each line need only be among the failures, so other failures may come with
  // it. The us lines round up to tenths, 1 + 13.89/6.1 = 3.28 giving 3.3 s, where de rounds up to
  // whole seconds.
  const Reason reasons[] = {
      {"de",
       "Cars E-W → Cars N-S: intergreen 3 s given, 5 s required: t_z = t_ü + (s_r + l)/v_r "
       "− s_e/v_e = 3 + (12 + 6)/10 − 2/11.1 = 4.62 → 5"},
      {"de",
       "Pedestrians N-S → Cars E-W: intergreen 3 s given, 7 s required: t_z = s_r/v_r − "
       "s_e/v_e = 10/1.2 − 17.5/11.1 = 6.76 → 7"},
      {"uk", "Cars N-S: red-amber 1 s given, 2 s required"},
      {"uk", "Cars E-W: green 5 s given, at least 7 s required"},
      {"uk", "Cars E-W: amber 1 s given, 3 s required at 50 km/h (3 s up to 130 km/h)"},
      {"us", "Cars N-S: red-amber 1 s given, none allowed"},
      {"us",
       "Cars N-S: amber 1 s given, 3.3 s required at 50 km/h: y = t + v/(2a + 2Gg) = 1 + "
       "13.89/(2 × 3.05 + 2 × 0 × 9.81) = 3.28 → 3.3"},
      {"us", "Pedestrians E-W: green 6 s given, at least 7 s required"},
      {"us",
       "Cars E-W → Pedestrians N-S: intergreen 2 s given, 5.3 s required: t_z = t_ü + (s_r "
       "+ l)/v_r = 3.3 + (20.5 + 6.1)/13.89 = 5.22 → 5.3"},
      {"us",
       "Pedestrians E-W → Cars N-S: intergreen 3 s given, 12.4 s required: t_z = t_ü + "
       "s_r/v_r = 3 + 10/1.07 = 12.35 → 12.4"},
  };
  for (const Reason& reason : reasons) {
    const std::vector<std::string> failures =
        Failures(classic, Kind::crossroads, NormOf(reason.norm));
    // On a miss the whole list is printed, so the nearest actual line can be compared with the one
    // expected.
    EXPECT_NE(std::find(failures.begin(), failures.end(), reason.failure), failures.end())
        << reason.norm << ": " << reason.failure << "\nfailures:\n"
        << ::testing::PrintToString(failures);
  }
}

TEST(Norms, AmberLengthensWithTheSpeedLimit) {
  struct Case {
    const char* norm;
    double speed;
    programs::Millis amber;
  };
  // de steps by speed: 3 s up to 50 km/h, 4 s just above 50 through 60, and 5 s at 70 and 130. uk
  // stays at 3 s. us follows y = 1 + v/6.1 with v in m/s: 70 km/h is 19.44 m/s, which gives 4.19,
  // so 4.2 s. Yet 30 km/h expects 3 s, where the formula alone gives 2.37.
  const Case cases[] = {{"de", 30, 3s},     {"de", 50, 3s},     {"de", 50.5, 4s},   {"de", 60, 4s},
                        {"de", 70, 5s},     {"de", 130, 5s},    {"uk", 100, 3s},    {"us", 30, 3s},
                        {"us", 50, 3300ms}, {"us", 70, 4200ms}, {"us", 100, 5600ms}};
  for (const Case& c : cases) {
    std::string why;
    // why receives the explanation of the requirement. It is printed only when the amber differs.
    EXPECT_EQ(programs::RequiredAmber(NormOf(c.norm), c.speed, why), c.amber)
        << c.norm << " at " << c.speed << why;
  }
}

// A program changed from the German preset, and the failure the change must bring.
struct Broken {
  const char* what;
  Kind kind;
  // This is applied to a fresh copy of the de-50 preset. The failure line below must then be among
  // the failures of that kind.
  std::function<void(SignalProgram&)> change;
  const char* failure;
};

TEST(Norms, BrokenTimingIsCaughtWithHeadsTimesAndFormula) {
  // In the all-red case, cars east-west to pedestrians north-south need 3 + (20.5 + 6)/10 = 5.65
  // s, rounded up to 6 s, but get 3 s. The red-amber case shows de asks for exactly 1 s, so one
  // millisecond over fails just as one under would.
  const Broken cases[] = {
      {"no amber", Kind::crossroads,
       [](SignalProgram& p) { p.crossroads->northSouth.carsAmber = 0s; },
       "Cars N-S: amber 0 s given, 3 s required at 50 km/h (3 s up to 50 km/h)"},
      {"no all-red before the other direction's pedestrians", Kind::crossroads,
       [](SignalProgram& p) { p.crossroads->eastWest.carsAllRed = 0s; },
       "Cars E-W → Pedestrians N-S: intergreen 3 s given, 6 s required: t_z = t_ü + (s_r + "
       "l)/v_r = 3 + (20.5 + 6)/10 = 5.65 → 6"},
      {"a short pedestrian clearance", Kind::crossing,
       [](SignalProgram& p) { p.crossing->pedClearance = 2s; },
       "Pedestrians → Cars: intergreen 3 s given, 9 s required: t_z = s_r/v_r − s_e/v_e = "
       "10/1.2 − 3/11.1 = 8.06 → 9"},
      {"a short pedestrian green", Kind::crossing,
       [](SignalProgram& p) { p.crossing->pedGreen = 4s; },
       "Pedestrians: green 4 s given, at least 5 s required: max(5, 0.5 × 10 m / 1.2 m/s = "
       "4.17)"},
      {"pedestrians walking into the other direction's turn", Kind::crossroads,
       [](SignalProgram& p) { p.crossroads->eastWest.pedGreen = 30s; },
       "Cars N-S and Pedestrians E-W show other than red together from 27 s to 30 s of the "
       "cycle: their paths cross"},
      // A millisecond short is short: the times asked and given are compared exactly.
      {"an amber a millisecond short", Kind::crossroads,
       [](SignalProgram& p) { p.crossroads->eastWest.carsAmber = 2999ms; },
       "Cars E-W: amber 2.999 s given, 3 s required at 50 km/h (3 s up to 50 km/h)"},
      {"an intergreen a millisecond short", Kind::crossing,
       [](SignalProgram& p) { p.crossing->carsAllRed = 1999ms; },
       "Cars → Pedestrians: intergreen 4.999 s given, 5 s required: t_z = t_ü + (s_r + "
       "l)/v_r = 3 + (7 + 6)/10 = 4.3 → 5"},
      {"a red-amber a millisecond long", Kind::crossing,
       [](SignalProgram& p) { p.crossing->carsRedAmber = 1001ms; },
       "Cars: red-amber 1.001 s given, 1 s required"},
      {"a pedestrian green a millisecond short", Kind::crossing,
       [](SignalProgram& p) { p.crossing->pedGreen = 4999ms; },
       "Pedestrians: green 4.999 s given, at least 5 s required: max(5, 0.5 × 10 m / 1.2 m/s = "
       "4.17)"},
  };
  for (const Broken& c : cases) {
    SignalProgram program = shipped::Read("de-50");
    // The unchanged preset must pass first, so any failure found afterwards comes from the change
    // alone.
    ASSERT_TRUE(Failures(program, c.kind, NormOf("de")).empty());
    c.change(program);
    const std::vector<std::string> failures = Failures(program, c.kind, NormOf("de"));
    EXPECT_NE(std::find(failures.begin(), failures.end(), c.failure), failures.end())
        << c.what << ":\n"
        << ::testing::PrintToString(failures);
  }
}

TEST(Norms, TheReportShowsTheIntergreenMatrixAndEachFailure) {
  // The default CrossingTiming gives the same three failures at 50 km/h as the classic timing does
  // at the crossing, and the report repeats them after the matrix.
  const programs::NormReport report =
      programs::CheckCycle(programs::CrossingCycle(programs::CrossingTiming{}), NormOf("de"), 50.0);
  std::ostringstream out;
  programs::WriteNormReport(out, report);
  // The diagonal shows - because a group needs no intergreen to itself. Each failure follows the
  // matrix on its own line with the NORM: prefix.
  EXPECT_EQ(out.str(),
            "  norm de (German guidance) at 50 km/h: 3 failures\n"
            "  intergreens in s, required / given, from the end of the row's green to the start "
            "of the column's:\n"
            "                Cars  Pedestrians\n"
            "  Cars             -        5 / 2\n"
            "  Pedestrians  9 / 2            -\n"
            "  NORM: Cars: amber 1 s given, 3 s required at 50 km/h (3 s up to 50 km/h)\n"
            "  NORM: Cars → Pedestrians: intergreen 2 s given, 5 s required: t_z = t_ü + (s_r + "
            "l)/v_r = 3 + (7 + 6)/10 = 4.3 → 5\n"
            "  NORM: Pedestrians → Cars: intergreen 2 s given, 9 s required: t_z = s_r/v_r − "
            "s_e/v_e = 10/1.2 − 3/11.1 = 8.06 → 9\n");
}

}  // namespace
