// The crossroads' cycle cut into steps at every change, and stepped through.
#include "control/ProgramCrossroads.h"

#include "control/LightSteps.h"
#include "control/SignalCycle.h"

ProgramCrossroads::ProgramCrossroads(const programs::CrossroadsTiming& timing) : timing_(timing) {
  const programs::Cycle cycle = programs::CrossroadsCycle(timing);
  for (std::size_t i = 0; i < cycle.changes.size(); ++i) {
    const programs::CycleChange& change = cycle.changes[i];
    if (steps_.empty() || change.at > cycle.changes[i - 1].at)
      steps_.push_back(Step{});
    steps_.back().lamps[change.head] = change.lamps;
    const bool last = i + 1 == cycle.changes.size();
    const programs::Millis next = last ? cycle.length : cycle.changes[i + 1].at;
    steps_.back().delay = next - change.at;
    // The next moment belongs to north-south's turn from the end of east-west's on.
    const bool northSouthNext = !last && next >= timing.eastWest.Length();
    steps_.back().phase = northSouthNext ? phaseNS : phaseEW;
  }
}

void ProgramCrossroads::Init() {
  System2T2P::Init();
  step_ = 0;
}

void ProgramCrossroads::Advance() {
  if (phase != phaseoff && !steps_.empty()) {
    const Step& step = steps_[step_];
    for (std::size_t head = 0; head < step.lamps.size(); ++head) {
      if (step.lamps[head] != 0)
        SetHead(head, step.lamps[head]);
    }
    phase = step.phase;
    delay_ = step.delay;
    timedelay = static_cast<float>(programs::Seconds(delay_));
    step_ = (step_ + 1) % steps_.size();
  }
  Show();
  Checkinvariants();
}

void ProgramCrossroads::SetHead(std::size_t head, std::uint8_t lamps) {
  // Heads in the order of the junction's description: cars N-S, cars E-W, pedestrians N-S, E-W.
  if (head < 2)
    StepTo(head == 0 ? *get_traflightNS() : *get_traflightEW(), lamps);
  else
    StepTo(head == 2 ? *get_pedlightNS() : *get_pedlightEW(), lamps);
}
