// A program of stages run by its detectors: each stage's green held for its minimum, then extended
// while a loop of its groups keeps being occupied within the unit extension, ended by a gap
// (gap-out) or at its maximum green (max-out); a stage nothing calls is skipped, and without
// demand the controller rests in the program's rest stage. Calls made while a group does not
// show green are kept until it does. The transitions between stages are those of the fixed-time
// programs: ending traffic groups show amber and then red, pedestrians red at once, and a group
// starts (with its red-amber) only once every group whose paths cross its own has had its
// intergreen since its green ended, whichever stages came between.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "control/ProgramStages.h"

class ProgramActuated : public ProgramStages {
 public:
  // Decisions on a green are taken at its minimum and then every whole second, as German
  // time-gap control evaluates its loops.
  static constexpr programs::Millis kDecision{1000};
  // No stage: the controller rests in the one it serves.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  enum class Phase : std::uint8_t {
    idle,      // all red, after switching on: the first step picks the first stage
    redAmber,  // the stage's traffic groups come up
    green,     // every group of the stage shows green
    amber,     // the ending traffic groups show amber
    clearing,  // all that ended show red; waiting for the intergreens into the next stage
  };
  // How the last green ended.
  enum class End : std::uint8_t { none, gapOut, maxOut };
  // Why a stage's green ended, or that the stage was passed over for lack of demand: what the
  // plan marks and the recorder counts.
  enum class Why : std::uint8_t { gapOut, maxOut, skip, fixed };
  static constexpr std::size_t kWhys = 4;
  // The most stages the controller keeps a record of (as many as a program may have).
  static constexpr std::size_t kStages = 24;
  // One stage's record since the controller was made: its greens begun, how often each reason
  // ended its green or passed it over (indexed by Why), and the total of its greens that ended.
  struct StageTally {
    std::uint64_t served = 0;
    std::array<std::uint64_t, kWhys> ends{};
    programs::Millis green{0};
    // Greens that ended: by gap-out, max-out or as a fixed stage.
    std::uint64_t Ended() const;
    StageTally& operator+=(const StageTally& other);
  };
  using Tallies = std::array<StageTally, kStages>;
  // The last green that ended: its stage, why, and the heads whose green it ended (one bit each);
  // `count` greens have ended since the controller was made.
  struct GreenEnd {
    std::uint64_t count = 0;
    std::size_t stage = 0;
    Why why = Why::fixed;
    std::uint32_t heads = 0;
  };

  // Runs `plan` (actuated), whose junction outlives the controller; the new system is on, all red.
  explicit ProgramActuated(const programs::StagePlan& plan);

  // All red, no call, the first step picking the stage; SwitchOn also notifies.
  void Init() override;
  void SwitchOn() override;
  // Darkens every head, forgets every call and notifies.
  void SwitchOff() override;
  // Takes the step that falls due and notifies.
  void Advance() override;
  // A loop or button of the junction is occupied or pressed: a call for its group while that does
  // not show green, an extension of the green while a loop's group is in the stage's green.
  void Detected(std::size_t detector) override;

  programs::Millis StepDelay() const override { return delay_; }

  std::size_t Stage() const { return stage_; }
  Phase CurrentPhase() const { return phase_; }
  End LastEnd() const { return lastEnd_; }
  // Whether a call waits for head `head`.
  bool Called(std::size_t head) const { return (calls_ >> head & 1u) != 0; }
  // Appends every field that decides what the controller does next to `key`.
  void PutState(std::string& key) const;

  // What the controller did, as plain data for the plan and the recorder; kept through switching
  // off and on, never read by its decisions.
  const Tallies& StageTallies() const { return tallies_; }
  const GreenEnd& LastGreenEnd() const { return lastGreenEnd_; }
  // How many calls arrived for head `head` since the controller was made: a detector of the head
  // occupied or pressed while it neither shows green nor has a call waiting.
  std::uint32_t CallsArrived(std::size_t head) const { return callsArrived_[head]; }

 protected:
  // The stage to serve after `from`: the next one in the program's order that is called, else the
  // rest stage, else kNone (when `from` is the rest stage: it rests).
  virtual std::size_t NextStage(std::size_t from) const;
  // How the green of the current stage ends now that `next` waits; End::none: it goes on.
  virtual End Ending(std::size_t next) const;

  bool StageCalled(std::size_t stage) const;
  programs::Millis GreenFor() const { return greenFor_; }

 private:
  // No stage, no call, every timer at its start: as after switching on.
  void Reset();
  bool InStage(std::size_t stage, std::size_t head) const;
  programs::Millis MinGreen(std::size_t stage) const;
  programs::Millis MaxGreen(std::size_t stage) const;
  bool HasLoops(std::size_t stage) const;
  // Moves every timer on by `elapsed`, each up to where it stops mattering.
  void Tick(programs::Millis elapsed);
  void Begin(std::size_t stage);
  void StartGreen();
  void Decide();
  void EndGreen(std::size_t next);
  void ToRed();
  // Begins the next stage, or waits until its intergreens are kept.
  void Clear();
  // Counts the green of the current stage ended by `end`, and the stages passed over between it
  // (from, with kNone: before the first stage) and `next`.
  void Record(std::size_t from, std::size_t next, End end);
  void RecordSkips(std::size_t from, std::size_t next);

  std::size_t stage_ = 0;
  std::size_t next_ = 0;
  Phase phase_ = Phase::idle;
  End lastEnd_ = End::none;
  programs::Millis greenFor_{0};  // since the stage's traffic groups showed green
  programs::Millis gap_{0};       // since a loop of the stage's groups was last seen occupied
  bool occupied_ = false;         // a loop of the stage's groups was occupied since the last step
  std::uint32_t calls_ = 0;       // one bit per head
  std::uint32_t green_ = 0;       // one bit per head showing green
  // Per head, since its green ended, up to its longest intergreen to another head (`horizon_`).
  std::array<programs::Millis, junction::kMaxHeads> sinceGreen_{};
  std::array<programs::Millis, junction::kMaxHeads> horizon_{};
  programs::Millis delay_{1000};
  // The report: not part of the state, as nothing decides by it.
  programs::Millis greenLasted_{0};  // the current green so far, beyond its maximum too
  Tallies tallies_{};
  GreenEnd lastGreenEnd_;
  std::array<std::uint32_t, junction::kMaxHeads> callsArrived_{};
};
