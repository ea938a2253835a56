// Any junction run by a program of stages: a traffic or pedestrian light for each of the
// junction's heads, set as the program's cycle lays them out, one step for each moment at which
// a head changes. Off is dark; blinking shows the traffic heads' amber blinking and the
// pedestrian heads dark; on again starts the cycle from the start, all red.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "control/Lightsystem.h"
#include "control/PedestrianLight.h"
#include "control/ProgramTimed.h"
#include "control/SignalCycle.h"
#include "control/SignalProgram.h"
#include "control/TrafficLight.h"
#include "junction/Junction.h"

class ProgramStages : public Lightsystem, public ProgramTimed {
 public:
  // Runs `plan`, whose junction outlives the controller; the new system is on, all red.
  explicit ProgramStages(const programs::StagePlan& plan);

  // Back to all red at the start of the cycle, then notifies.
  void SwitchOn() override;
  // Darkens every head and notifies.
  void SwitchOff() override;
  // Sets every head as the cycle shows it from the current step on, waits until the next, and
  // notifies.
  void Advance() override;
  // All red at the start of the cycle, without notifying.
  void Init() override;
  // Toggles the amber of every traffic head; pedestrian heads stay dark.
  void Blink() override;
  // Nothing to check.
  void Checkinvariants() override;

  programs::Millis StepDelay() const override { return delay_; }

  const junction::Description& Junction() const { return *plan_.junction; }
  const programs::StagePlan& Plan() const { return plan_; }
  // The cycle the controller steps through once it has brought up the first stage.
  const programs::Cycle& Cycle() const { return cycle_; }
  // The light of head `head`: a traffic light for a traffic head, else null; and the other way.
  const TrafficLight* TrafficHead(std::size_t head) const { return traffic_[head].get(); }
  const PedestrianLight* PedestrianHead(std::size_t head) const { return pedestrians_[head].get(); }
  // The step taken next, counting the steps that bring up the first stage first.
  std::size_t get_step() const { return step_; }

 protected:
  // Sets head `head` to `lamps` through its light's own steps.
  void SetHead(std::size_t head, std::uint8_t lamps);

 private:
  // What every head shows from one moment on, and how long until the next.
  struct Step {
    std::array<std::uint8_t, junction::kMaxHeads> lamps{};
    programs::Millis delay{0};
  };

  programs::StagePlan plan_;
  programs::Cycle cycle_;
  std::vector<std::unique_ptr<TrafficLight>> traffic_;
  std::vector<std::unique_ptr<PedestrianLight>> pedestrians_;
  std::vector<Step> steps_;
  std::size_t loop_ = 0;  // the step the cycle repeats from
  std::size_t step_ = 0;
  programs::Millis delay_{1000};  // as the interface's delay, whole
};
