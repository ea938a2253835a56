// The simulation: the simulated clock with its speed, pause and single step, the junction that
// runs and its controller, the lamp history of the signal plan and the live check of the safety
// rules, and the road users when traffic is on. It is advanced frame by frame with the frame's
// time and the inputs it brought; whatever shows the junction hears of a new controller through an
// observer. Standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/Lightsystem.h"
#include "control/SafetyRules.h"
#include "control/SignalProgram.h"
#include "junction/Junction.h"
#include "plan/SignalHistory.h"
#include "sim/Input.h"
#include "sim/Junctions.h"
#include "traffic/Measures.h"
#include "traffic/Detectors.h"
#include "traffic/Parameters.h"
#include "traffic/Traffic.h"

#include "control/ProgramActuated.h"

class ProgramTimed;

namespace sim {

// Told when the controller of the running junction is replaced.
class JunctionObserver {
 public:
  virtual ~JunctionObserver() = default;
  // `system` is about to be destroyed.
  virtual void Leaving(Lightsystem& system) = 0;
  // `system` now runs junction `kind` with `program`'s timing (null: the classic timing); it has
  // not notified anyone yet.
  virtual void Entered(junction::Kind kind, Lightsystem& system,
                       const programs::SignalProgram* program) = 0;
};

struct Setup {
  junction::Kind start = junction::Kind::crossroads;
  // The junctions S switches among, in order, `start` among them; empty: the built-in two.
  std::vector<junction::Kind> junctions;
  // The program that times the junctions it covers; the others run their classic timing. Observed:
  // it outlives the simulation.
  const programs::SignalProgram* program = nullptr;
  // The programs of stages of junctions read from files, each resolved against its junction; such
  // a junction runs its own in place of `program`. Observed, like `program`.
  struct FileProgram {
    junction::Kind kind = junction::Kind::file;
    const programs::SignalProgram* program = nullptr;
  };
  std::vector<FileProgram> filePrograms;
  // Controllers to make in place of the real ones, per junction (tests); null: the real one.
  ControllerMakers makers{};
  // Road users at the junctions, arriving with this demand; none without.
  std::optional<traffic::Demand> traffic;
  // Told of every road user that leaves the scene (observed, may be null).
  traffic::DepartureLog* departures = nullptr;
};

class Simulation : private traffic::Listener {
 public:
  // Makes the controller of the start junction and tells `observer` (observed, may be null).
  explicit Simulation(const Setup& setup, JunctionObserver* observer = nullptr);
  // Tells the observer the controller is leaving, then destroys it.
  ~Simulation() override;
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // One frame of `seconds` of real time with the inputs it brought: the clock moves on by
  // `seconds` times the speed (unless paused), the inputs act, the controller takes its step when
  // it falls due, and a change of the lamps is recorded and checked.
  void Frame(float seconds, Events events);

  // The simulated clock, in seconds; it never goes back, not at a switch either.
  double Now() const { return simtime_; }
  // The clock after a frame of `seconds` (the clock itself while paused).
  double ClockAfter(float seconds) const;
  // When the controller's next step falls due.
  double NextStep() const { return nexttime_; }
  // Simulated seconds per real second, above 0 and up to about 10.
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  bool Paused() const { return paused_; }

  junction::Kind Current() const { return kind_; }
  // The junctions S switches among, in order.
  std::span<const junction::Kind> Junctions() const;
  Lightsystem& System() const { return *system_; }
  // The program timing the running junction; null while it runs its classic timing.
  const programs::SignalProgram* Program() const;
  // What the running junction's heads show.
  safety::SignalView Signals() const;

  const plan::SignalHistory& History() const { return history_; }
  // How many times a safety rule was found broken since the start.
  long Violations() const { return violations_; }
  // Whether a broken rule is written to standard error (on by default).
  void SetViolationReports(bool on) { reportViolations_ = on; }

  // Replaces the running junction by the next one, started anew; its first step falls due now.
  void SwitchJunction();

  // The road users of the running junction, made anew with it; null while traffic is off.
  const traffic::Traffic* Traffic() const { return traffic_.get(); }
  // Where the loops of the running junction lie, while traffic drives over them and its
  // controller runs by detectors; none otherwise.
  std::span<const traffic::LoopPlace> Loops() const { return loops_; }
  // The detectors that called the controller in the last frame, one bit each (bit d for the
  // junction's detector d): the road users over loops and at buttons, and the frame's own events.
  std::uint64_t Detected() const { return detected_; }
  // What the traffic measured at junction `kind` over all its visits; null before its first
  // visit with traffic on.
  const traffic::Measures* Measures(junction::Kind kind) const;
  // What the programs run by their detectors did at junction `kind` over all its visits, per
  // stage of its program; empty where no such program ran.
  std::vector<ProgramActuated::StageTally> StageTallies(junction::Kind kind) const;

 private:
  // Which inputs a frame brought, new presses apart from held ones.
  struct Inputs {
    std::array<bool, kInputs> any{};
    std::array<bool, kInputs> fresh{};
    std::uint64_t detectors = 0;  // one bit per detector on in the frame
    bool Has(Input input) const { return any[static_cast<std::size_t>(input)]; }
    bool Pressed(Input input) const { return fresh[static_cast<std::size_t>(input)]; }
  };

  static Inputs Gather(Events events);
  void ApplySpeed(const Inputs& inputs);
  void ApplyPause(const Inputs& inputs);
  void ApplyModes(const Inputs& inputs);
  void StepWhenDue();
  // The next step falls due at `at`, and a program's schedule counts from the step taken then.
  void DueAt(double at);
  // After a step: a program's next step falls due its exact delay after this one fell due, so
  // its cycles neither drift nor lose a phase; the built-in controllers' after their delay from
  // now, as they always have.
  void ScheduleNext();
  void WatchLamps();
  // Marks the calls and the ends of greens a program run by its detectors reported since the
  // frame before.
  void WatchActuation();
  // Adds what the running controller reported of its stages to its junction's tallies.
  void KeepTallies();
  // Counts, marks (labelled `what`, static text) and reports a broken rule.
  void ReportViolation(std::string_view rule, const char* what, const safety::SignalView& view);
  // The program that times junction `kind`, if any.
  const programs::SignalProgram* ProgramFor(junction::Kind kind) const;
  // The junction S switches to from the running one.
  junction::Kind NextJunction() const;
  // Makes the controller of `kind` and tells the observer.
  void Enter(junction::Kind kind);
  // Moves the road users on to the clock, the heads showing what they showed since the last frame.
  void AdvanceTraffic();
  // The traffic's news: a departure goes on to the setup's log, a broken rule is reported as the
  // lamps' are, and a pedestrian's press of the button acts as the request input.
  void Departed(const traffic::Departure& departure) override;
  void Broke(std::string_view rule) override;
  void Requested() override;

  Setup setup_;
  JunctionObserver* observer_ = nullptr;
  // The clock is held in double precision: in single precision its increment is rounded away
  // after hours of fast frames, and the lights would stop changing.
  double simtime_ = 0.0;
  double nexttime_ = 0.0;
  // The running controller when it runs a program (observed, null otherwise). Its steps fall due
  // whole milliseconds after `anchor_`, the first step taken after a switch, a mode or a single
  // step set the next one due (`restart_`).
  const ProgramTimed* timed_ = nullptr;
  double anchor_ = 0.0;
  std::int64_t sinceAnchor_ = 0;
  bool restart_ = true;
  float speed_ = 1.0f;
  bool paused_ = false;
  junction::Kind kind_ = junction::Kind::crossroads;
  std::unique_ptr<Lightsystem> system_;
  safety::Expectations expected_;
  plan::SignalHistory history_;
  safety::SignalView lastView_;  // what the heads showed at the last recorded change
  bool watched_ = false;         // lastView_ belongs to the running controller
  long violations_ = 0;
  bool reportViolations_ = true;
  // Per junction kind: said once that the program skips it; its measures, with traffic.
  std::vector<bool> toldClassic_;
  std::vector<std::unique_ptr<traffic::Measures>> measures_;
  std::unique_ptr<traffic::Traffic> traffic_;
  std::uint64_t visits_ = 0;        // junctions entered: each visit's traffic draws anew
  std::uint64_t nextRoadUser_ = 1;  // road users are numbered through the whole run
  bool pedestrianRequest_ = false;  // a pedestrian pressed the button in this frame
  std::uint64_t occupied_ = 0;      // the detectors the road users held on in this frame
  bool detects_ = false;            // the running controller runs by detectors
  std::uint64_t detected_ = 0;      // what the detectors told the controller in this frame
  std::vector<traffic::LoopPlace> loops_;
  // The running controller when it runs by detectors (observed, null otherwise), and how far the
  // history has followed its reports.
  const ProgramActuated* actuated_ = nullptr;
  std::uint64_t seenGreenEnds_ = 0;
  std::array<std::uint32_t, junction::kMaxHeads> seenCalls_{};
  // Per junction kind: the stage tallies of its visits before the running one (null: none).
  std::vector<std::unique_ptr<ProgramActuated::Tallies>> tallies_;
};

}  // namespace sim
