// The pedestrian crossing run by a signal program: the crossing's own phases and request handling,
// with the program's times for each step, and no red-amber where the program has none.
#pragma once

#include "control/ProgramTimed.h"
#include "control/SignalProgram.h"
#include "control/System1T1P.h"

class ProgramCrossing : public System1T1P, public ProgramTimed {
 public:
  explicit ProgramCrossing(const programs::CrossingTiming& timing) : timing_(timing) {}

  // Takes the crossing's step, then sets the time the program gives the aspects it now shows.
  void Advance() override;

  programs::Millis StepDelay() const override { return delay_; }

  const programs::CrossingTiming& Timing() const { return timing_; }

 private:
  // How long the aspects shown after a step last; `carsBefore` is the cars' step before it.
  programs::Millis Delay(TrafficLight::trafficstates carsBefore) const;

  programs::CrossingTiming timing_;
  programs::Millis delay_{1000};  // as the interface's delay, whole
};
