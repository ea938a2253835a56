// What a controller that runs a signal program tells beyond the light control's interface: the
// time until its next step in whole milliseconds, exact where the single-precision delay of the
// interface would round a short phase away.
#pragma once

#include "control/SignalProgram.h"

class ProgramTimed {
 public:
  virtual ~ProgramTimed() = default;
  // The time from the step just taken to the next, as the program gives it.
  virtual programs::Millis StepDelay() const = 0;
};
