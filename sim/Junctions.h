// What the simulation does differently from junction to junction, in one table: the controller it
// makes (the built-in one, or one that runs a signal program), how it reads the lamps, what the
// rules expect of the program, and the controller's state for the exhaustive check. The two
// built-in junctions have a row each; every junction read from a file shares one, whose controller
// runs the program of stages resolved against that junction.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "control/Lightsystem.h"
#include "control/SafetyRules.h"
#include "control/SignalCycle.h"
#include "control/SignalProgram.h"
#include "junction/Junction.h"

namespace sim {

// Makes a controller in place of the real one; tests put in controllers that break the rules.
using ControllerMaker = std::unique_ptr<Lightsystem> (*)();
// A maker per built-in junction, indexed by its kind's value, and the last for every junction
// read from a file; null: the real controller.
using ControllerMakers = std::array<ControllerMaker, junction::kKinds.size() + 1>;

struct JunctionType {
  junction::Kind kind = junction::Kind::crossroads;
  // The built-in controller with its classic timing.
  std::unique_ptr<Lightsystem> (*makeClassic)() = nullptr;
  // Whether `program` has a section for this junction, and a controller that runs it.
  bool (*covers)(const programs::SignalProgram& program) = nullptr;
  std::unique_ptr<Lightsystem> (*makeProgrammed)(const programs::SignalProgram& program) = nullptr;
  // What the controller's heads show; it must be one this row made.
  safety::SignalView (*read)(const Lightsystem& system) = nullptr;
  // One cycle of the program's timing for this junction (one it covers).
  programs::Cycle (*cycle)(const programs::SignalProgram& program) = nullptr;
  // What the rules expect of the program's sequence of aspects.
  safety::Expectations (*expect)(const programs::SignalProgram& program) = nullptr;
  // Appends every field that decides what the controller does next to `key`.
  void (*putState)(const Lightsystem& system, std::string& key) = nullptr;
};

const JunctionType& TypeOf(junction::Kind kind);

// A controller for `kind`: `maker`'s when given, else one that runs `program` when it covers the
// junction, else the built-in one. A junction read from a file (Kind::file) has no built-in
// controller: its program must carry a plan of stages resolved against it (programs::
// ResolveStages, or programs::DefaultStageProgram where the user gives none), else the result is
// null.
std::unique_ptr<Lightsystem> MakeController(junction::Kind kind,
                                            const programs::SignalProgram* program,
                                            ControllerMaker maker = nullptr);

// Whether `program` (none: the classic timing) runs `kind` with its own timing.
bool Covers(junction::Kind kind, const programs::SignalProgram* program);

}  // namespace sim
