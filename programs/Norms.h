// The check of a signal program's timing against a norm: the amber its speed limit asks, the
// red-amber, the shortest greens, and for every pair of heads whose road users' paths cross the
// intergreen the junction's geometry asks, against what one cycle of the program gives. Each norm
// is one row of parameters; the checks read every figure from it. Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/SignalCycle.h"
#include "control/SignalProgram.h"
#include "junction/Junction.h"

namespace programs {

// Up to `upToKmh` (inclusive), at least `seconds`.
struct SpeedStep {
  double upToKmh = 0.0;
  double seconds = 0.0;
};

// How the road users of one stream leave a conflict area after their green and reach one at the
// start of theirs. A clearing user still passes the stop line for t_ü after the end of green,
// then needs (s_r + l)/v_r to leave the area; an entering one needs s_e/v_e to reach it. The
// intergreen asked is t_ü + (s_r + l)/v_r − s_e/v_e.
struct Stream {
  bool passingIsAmber = false;  // t_ü is the amber asked at the speed limit (else `passing`)
  double passing = 0.0;         // t_ü, s
  double length = 0.0;          // l, m
  double clearingSpeed = 0.0;   // v_r, m/s; 0: the speed limit
  double enteringSpeed = 0.0;   // v_e, m/s; 0: no entering time is counted
};

// One norm's figures.
struct Norm {
  const char* id = "";     // as --norm and a program file name it
  const char* title = "";  // e.g. "German guidance"
  // The shortest amber: the larger of the step for the speed limit and, where `yellowDeceleration`
  // is above 0, y = t + v/(2a + 2Gg) with t `yellowReaction`, a the deceleration, G the grade.
  std::array<SpeedStep, 3> amberSteps{};
  double yellowReaction = 0.0;      // t, s
  double yellowDeceleration = 0.0;  // a, m/s²
  double yellowGrade = 0.0;         // G, as a fraction
  double redAmber = 0.0;            // the red-amber asked; 0: none may be shown
  double minGreen = 0.0;            // the shortest green of a traffic head, s
  // The shortest green of a pedestrian head: at least `pedMinGreen`, and at least the time to walk
  // `pedGreenShare` of the longest crossing at the pedestrians' clearing speed.
  double pedMinGreen = 0.0;
  double pedGreenShare = 0.0;
  Stream vehicles;
  Stream pedestrians;
  double rounding = 1.0;  // every time asked is rounded up to a multiple of this, s
};

// Every norm a program can be checked against.
std::span<const Norm> Norms();
// The norm with this id, or null.
const Norm* FindNorm(std::string_view id);
// The norm a program's timing is held against: `asked` when given, else the one `program` claims
// (null when neither names one).
const Norm* NormFor(const SignalProgram* program, const Norm* asked);
// The ids joined with `separator`, e.g. "de|uk|us".
std::string NormIds(const char* separator);

// The intergreen from the end of `clearing`'s green to the start of `entering`'s.
struct IntergreenCheck {
  std::size_t clearing = 0;
  std::size_t entering = 0;
  Millis required{0};   // 0 when no conflict area of the pair governs one
  Millis given{0};      // < 0 when one of the two never shows green
  std::string formula;  // how `required` follows from the worst conflict area, with its inputs
};

// The check of one junction's cycle against a norm.
struct NormReport {
  junction::Kind kind = junction::Kind::crossroads;
  // The junction read from a file whose heads these are; null for the built-in one of `kind`.
  const junction::Description* description = nullptr;
  const Norm* norm = nullptr;
  double speedLimit = 0.0;
  std::vector<IntergreenCheck> intergreens;  // every ordered pair of conflicting heads
  std::vector<std::string> failures;         // one line each, naming heads, times and formula

  // The junction whose heads these are.
  const junction::Description& Junction() const {
    return description != nullptr ? *description : junction::Describe(kind);
  }
};

// Checks `cycle` (of its junction, `cycle.Junction()`) against `norm` at `speedLimit` km/h. Every
// time the norm asks is rounded up to its step and held in whole milliseconds, as the cycle's are,
// and compared with them exactly: 2.999 s of amber does not meet 3 s.
NormReport CheckCycle(const Cycle& cycle, const Norm& norm, double speedLimit);

// Adds to `report.failures` each group of an actuated stage of `plan` whose green the stage's
// minimum green leaves shorter than `norm` asks (a stage that gaps out at its minimum ends the
// green of every group of it there): the cycle CheckCycle is given runs each stage to its maximum
// and cannot show it.
void CheckMinimumGreens(const StagePlan& plan, const Norm& norm, NormReport& report);

// The shortest amber `norm` asks at `speedLimit` km/h, and how it follows (into `why`).
Millis RequiredAmber(const Norm& norm, double speedLimit, std::string& why);

// The intergreen `norm` asks at `speedLimit` km/h from the end of `clearing`'s green to the start
// of `entering`'s on `junction`, from the worst of their conflict areas, with its formula (0 and
// none where no area governs one), as CheckCycle holds a cycle against it. `given` is left 0.
IntergreenCheck RequiredIntergreen(const junction::Description& junction, const Norm& norm,
                                   double speedLimit, std::size_t clearing, std::size_t entering);

// The shortest green `norm` asks of `head` on `junction`, as CheckCycle holds a cycle against it.
Millis RequiredGreen(const junction::Description& junction, const Norm& norm, std::size_t head);

// The red-amber `norm` asks; 0: none may be shown.
Millis RequiredRedAmber(const Norm& norm);

// Writes the verdict, the intergreen matrix (required / given) and each failure, indented.
void WriteNormReport(std::ostream& out, const NormReport& report);

}  // namespace programs
