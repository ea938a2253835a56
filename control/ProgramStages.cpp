// A program of stages stepped through on any junction.
#include "control/ProgramStages.h"

#include "control/LightSteps.h"
#include "control/SafetyRules.h"

// Gives each head one light, a traffic light for a traffic head and a pedestrian light otherwise,
// leaving the other vector's slot null. It then builds the steps: an optional opening step, then
// one step per distinct moment of the cycle.
ProgramStages::ProgramStages(const programs::StagePlan& plan)
    : plan_(plan), cycle_(programs::StageCycle(plan)) {
  const junction::Description& junction = *plan_.junction;
  // Both vectors have one slot per head, so each head index is valid in both. Exactly one of the
  // two slots is non-null, which SetHead and ReadSignals rely on.
  traffic_.resize(junction.HeadCount());
  pedestrians_.resize(junction.HeadCount());
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    if (junction.IsTraffic(head))
      traffic_[head] = std::make_unique<TrafficLight>();
    else
      pedestrians_[head] = std::make_unique<PedestrianLight>();
  }
  // Heads green across the end of the cycle come up first through their red-amber, from the
  // all red the system starts with.
  Step opening;
  opening.lamps = cycle_.start;
  opening.delay = plan_.redAmber;
  // The opening step is added only when some traffic head is green at the cycle's start and the
  // plan has a red-amber. Pedestrian heads green at the start take their green directly in it.
  bool needed = false;
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    if (junction.IsTraffic(head) && cycle_.start[head] == safety::kGreen &&
        plan_.redAmber > programs::Millis{0}) {
      opening.lamps[head] = safety::kRedAmber;
      needed = true;
    }
  }
  if (needed)
    steps_.push_back(opening);
  // This is 1 with an opening step and 0 without one. Advance wraps back to it, so the opening is
  // shown once after each Init.
  loop_ = steps_.size();
  // A step at the start of the cycle, and one at every later moment a head changes.
  std::vector<programs::Millis> moments = {programs::Millis{0}};
  // The changes come sorted by time, so comparing with the last moment drops duplicates. For
  // example, changes at 0, 0, 5000, 5000 and 8000 give the moments 0, 5000 and 8000.
  for (const programs::CycleChange& change : cycle_.changes) {
    if (change.at > moments.back())
      moments.push_back(change.at);
  }
  for (std::size_t i = 0; i < moments.size(); ++i) {
    Step step;
    for (std::size_t head = 0; head < junction.HeadCount(); ++head)
      step.lamps[head] = cycle_.LampsAt(head, moments[i]);
    // With those moments and a cycle length of 12000, the delays are 5000, 3000 and 4000.
    step.delay = (i + 1 < moments.size() ? moments[i + 1] : cycle_.length) - moments[i];
    steps_.push_back(step);
  }
  // Qualified, so the constructor runs this class's Init and leaves the system on at step 0.
  ProgramStages::Init();
}

void ProgramStages::Init() {
  for (const auto& light : traffic_) {
    if (light != nullptr && light->get_trafficstate() != TrafficLight::trafred)
      light->SwitchOn();
  }
  for (const auto& light : pedestrians_) {
    if (light != nullptr && light->get_pedstate() != PedestrianLight::pedred)
      light->SwitchOn();
  }
  state = on;
  blinking = false;
  step_ = 0;
  delay_ = programs::Millis{1000};
  // Kept equal to delay_ in seconds.
  timedelay = 1.0f;
  Checkinvariants();
}

void ProgramStages::SwitchOn() {
  Init();
  Show();
}

void ProgramStages::SwitchOff() {
  for (const auto& light : traffic_) {
    if (light != nullptr)
      light->SwitchOff();
  }
  for (const auto& light : pedestrians_) {
    if (light != nullptr)
      light->SwitchOff();
  }
  state = off;
  Show();
  Checkinvariants();
}

void ProgramStages::Advance() {
  // While off, Advance takes no step and only notifies.
  if (state == on && !steps_.empty()) {
    const Step& step = steps_[step_];
    for (std::size_t head = 0; head < traffic_.size(); ++head)
      SetHead(head, step.lamps[head]);
    delay_ = step.delay;
    timedelay = static_cast<float>(programs::Seconds(delay_));
    // For example, with an opening step and steps 0 to 3, the step after 3 is 1, not 0.
    step_ = step_ + 1 < steps_.size() ? step_ + 1 : loop_;
  }
  Show();
  Checkinvariants();
}

void ProgramStages::Blink() {
  for (const auto& light : traffic_) {
    if (light != nullptr)
      light->Blink();
  }
  Checkinvariants();
}

void ProgramStages::Checkinvariants() {}

void ProgramStages::SetHead(std::size_t head, std::uint8_t lamps) {
  // A null traffic slot means the head is a pedestrian head.
  if (TrafficLight* light = traffic_[head].get())
    StepTo(*light, lamps);
  else
    StepTo(*pedestrians_[head], lamps);
}
