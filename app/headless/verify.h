// The exhaustive check (kreuzvia --verify): every state each light system can reach from its start
// under every combination of the inputs a frame can bring (R, O, A, B and a step of the clock),
// with every safety rule checked on every state and transition, and two liveness bounds.
//
// The check drives the program's own simulation frame by frame with the inputs as events, so it
// checks what the program does, inputs applied in the frame's order. A frame whose clock reaches
// the next step is a frame longer than any step; a frame without one takes no time (time that
// passes without reaching a step changes nothing but when the step comes, and every such moment is
// a frame with or without the step). A state is named by every field of the system, its lights and
// lamps, and whether a step is due at once; the renderer's own part (the time to the next step)
// follows from them. The controllers are not copied: a state is expanded by replaying its shortest
// input sequence from the start on a fresh program, which also gives every violation its shortest
// key sequence.
//
// With a signal program, the check explores the junctions the program covers, and holds the
// timing of each against a norm: the one given, or else the one the program claims.
//
// A junction run by its detectors (a program with actuated stages) has one more input per head
// that has a detector: a demand, as though one of its detectors were on in that frame. Every
// detector of a head acts alike on the controller (a call, and for a loop of a stage in green an
// extension; a head's detectors are all loops or all buttons), so one per head is exact. A frame's
// demands act first, each alone and in any order alike, and are forgotten by a mode the frame
// changes; a frame of several demands is therefore the same as frames of one demand each, taking
// no time, with the frame's other inputs and step on the last. So each state is explored under the
// 32 combinations of the keys and under one demand alone with or without a step; a state whose
// step falls due at once (where even a frame that takes no time steps) under every set of demands
// as well, up to 8 heads. Liveness then asks that a demand for a head is served (its green) within
// a bound, and that a head's green ends within the maximum greens of its stages (and the
// transitions between them, where it is in several) once a head outside its stages is called.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <array>

#include "control/SafetyRules.h"
#include "control/SignalProgram.h"
#include "junction/Junction.h"
#include "programs/Norms.h"
#include "sim/Junctions.h"
#include "sim/Simulation.h"

namespace headless {

// The inputs of one frame, one bit each.
enum InputBit : std::uint8_t {
  kInputR = 1,
  kInputO = 2,
  kInputA = 4,
  kInputB = 8,
  kInputStep = 16,
};
inline constexpr unsigned kInputCombinations = 32;

// A frame's inputs: InputBits in the low byte, and on a junction run by its detectors a demand
// for head h (one of its detectors on in that frame) at bit kDemandShift + h.
using FrameInputs = std::uint32_t;
inline constexpr unsigned kDemandShift = 8;
static_assert(kDemandShift + junction::kMaxHeads <= 32, "a demand bit per head");
constexpr FrameInputs DemandBit(std::size_t head) {
  return FrameInputs{1} << (kDemandShift + head);
}

// A broken rule and the shortest input sequence from the start that breaks it.
struct Violation {
  std::string rule;
  std::vector<FrameInputs> inputs;  // per frame
  std::vector<FrameInputs> cycle;   // for a liveness rule: inputs repeated without end
};

// A liveness bound: within how many steps of the clock (and at most how many simulated seconds)
// a head shows green while the system stays on; `bounded` false when some run never gets there.
struct Bound {
  std::string what;
  bool bounded = true;
  int steps = 0;
  double seconds = 0.0;
};

struct SystemReport {
  junction::Kind kind = junction::Kind::crossroads;
  std::size_t states = 0;
  std::size_t transitions = 0;  // (state, input combination) pairs
  std::size_t distinct = 0;     // distinct (state, next state) pairs
  std::vector<Bound> bounds;
  std::vector<Violation> violations;
};

// What is explored: the junctions' controllers as the program (none: the classic timing) makes
// them, or as `makers` make them where given (tests).
struct Explored {
  const programs::SignalProgram* program = nullptr;
  sim::ControllerMakers makers{};
  // The junctions explored, in order; empty: the built-in two. Those read from files run their own
  // programs of stages.
  std::vector<junction::Kind> junctions;
  std::vector<sim::Setup::FileProgram> filePrograms;
};

// Explores the junction of `kind`.
SystemReport Explore(junction::Kind kind, const Explored& explored = {});

// A frame's inputs as the report writes them, e.g. "R+step", a demand by its head's id on
// `junction` ("D:side+step") or else by its index; "-" for a frame without any.
std::string InputName(FrameInputs inputs, const junction::Description* junction = nullptr);

// Explores the systems (those the program covers, or both) and writes the report to `out`; checks
// the timing (the program's, or the classic one) against `norm`, or the program's own norm when
// none is given. Returns 0 when no rule is broken and the timing meets the norm, 3 otherwise.
int RunVerify(std::ostream& out, const Explored& explored = {},
              const programs::Norm* norm = nullptr);

}  // namespace headless
