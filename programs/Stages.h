// Programs of stages for junctions read from files: a program's stages, named by group as the
// file gives them, resolved against the junction it runs into heads and transition figures; and
// the program a junction runs when the user gives none.
#pragma once

#include <string>

#include "control/SignalProgram.h"
#include "junction/Junction.h"

namespace programs {

// The most stages a program may have.
inline constexpr std::size_t kMostStages = 24;

// The norm whose figures a program of stages without a norm takes for what its file leaves out.
inline constexpr const char* kStagesFallbackNorm = "de";

// Resolves `program.stages` against `junction` and puts the plan into `program.stagePlan`. The
// amber, the red-amber and the intergreen of each pair of heads whose paths cross are the file's
// where it gives them, else what the program's norm asks at the program's speed limit (the German
// rule's where the program follows none), computed as the norm's check computes them. Every group
// must exist, stand at most once in a stage, be green in some stage, and share no stage with a
// group whose paths cross its own. On failure returns false and puts one line into `error`:
// "FILE:LINE:COLUMN: what is wrong".
bool ResolveStages(SignalProgram& program, const junction::Description& junction,
                   std::string& error);

// The program a junction runs when the user gives none, resolved: its groups in their order, each
// put into the first stage whose groups' paths do not cross its own (a new stage at the end where
// none is free); every stage green for kDefaultStageGreen or the longest green the German rule
// asks of one of its groups if longer; the transitions after the German rule at `speedLimit`.
SignalProgram DefaultStageProgram(const junction::Description& junction, double speedLimit);

// The green of a stage of the default program.
inline constexpr Millis kDefaultStageGreen{10'000};

}  // namespace programs
