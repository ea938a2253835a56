// The crossroads run by a signal program: the directions take turns as the program's cycle lays
// them out, one step for each moment at which a head changes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "control/ProgramTimed.h"
#include "control/SignalProgram.h"
#include "control/System2T2P.h"
#include "junction/Junction.h"

class ProgramCrossroads : public System2T2P, public ProgramTimed {
 public:
  explicit ProgramCrossroads(const programs::CrossroadsTiming& timing);

  // Sets every head that changes at the current step of the cycle, hands over to the other
  // direction once the running one shows red, and waits until the cycle's next change.
  void Advance() override;
  // All lights red, east-west next to move, at the start of the cycle.
  void Init() override;

  programs::Millis StepDelay() const override { return delay_; }

  const programs::CrossroadsTiming& Timing() const { return timing_; }
  // The step of the cycle taken next.
  std::size_t get_step() const { return step_; }

 private:
  // What the heads show from one moment of the cycle on, and how long until the next.
  struct Step {
    std::array<std::uint8_t, junction::kMaxHeads> lamps{};  // 0: unchanged
    phase2t2p phase = phaseEW;                              // the direction whose turn comes next
    programs::Millis delay{0};
  };

  // Sets head `head` to `lamps` through its light's own steps.
  void SetHead(std::size_t head, std::uint8_t lamps);

  programs::CrossroadsTiming timing_;
  std::vector<Step> steps_;
  std::size_t step_ = 0;
  programs::Millis delay_{1000};  // as the interface's delay, whole
};
