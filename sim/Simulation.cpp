// One frame of the simulation, in the order the program has always kept: the clock, the speed,
// a switch of junction, pause and single step, the road users up to the new clock, the request
// and the modes, the due step, and the record and check of what the lamps show.
#include "sim/Simulation.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "control/ProgramTimed.h"
#include "junction/JunctionFile.h"
#include "programs/Stages.h"
#include "traffic/Detectors.h"

namespace sim {
namespace {

constexpr float kSpeedStep = 0.01f;
constexpr float kTopSpeed = 10.0f;
// The detectors a frame can hold on, one bit each: every detector a junction file may give, and
// the defaults of its most lanes and crosswalks.
constexpr std::size_t kDetectorBits = 64;
static_assert(junction::file::kMostDetectors <= kDetectorBits &&
              2 * junction::kMaxLanes + junction::file::kMostCrosswalks <= kDetectorBits);

static_assert(ProgramActuated::kStages >= programs::kMostStages);

// Broken rules reported on standard error; later ones are only counted and marked.
constexpr long kReportedViolations = 100;

// The plan's word for a rule a road user broke, from the report's wording.
const char* RoadUserBreach(std::string_view rule) {
  if (rule.find(" on red") != std::string_view::npos)
    return "ran red";
  if (rule.find("conflict area") != std::string_view::npos)
    return "conflict";
  return "road user";
}

std::size_t IndexOf(junction::Kind kind) {
  return static_cast<std::size_t>(kind);
}

}  // namespace

char InputKey(Input input) {
  static constexpr char kKeys[kInputs] = {'R', 'O', 'A', 'B', 'S', '+', '-', '0', 'P', 'N'};
  const auto index = static_cast<std::size_t>(input);
  return index < kInputs ? kKeys[index] : 'D';
}

Simulation::Simulation(const Setup& setup, JunctionObserver* observer)
    : setup_(setup), observer_(observer) {
  std::size_t kinds = junction::kKinds.size();
  for (const junction::Kind kind : setup.junctions)
    kinds = std::max(kinds, IndexOf(kind) + 1);
  toldClassic_.assign(kinds, false);
  measures_.resize(kinds);
  tallies_.resize(kinds);
  Enter(setup.start);
}

Simulation::~Simulation() {
  if (observer_ != nullptr)
    observer_->Leaving(*system_);
}

const traffic::Measures* Simulation::Measures(junction::Kind kind) const {
  return IndexOf(kind) < measures_.size() ? measures_[IndexOf(kind)].get() : nullptr;
}

double Simulation::ClockAfter(float seconds) const {
  if (paused_)
    return simtime_;
  return static_cast<double>(seconds) * static_cast<double>(speed_) + simtime_;
}

const programs::SignalProgram* Simulation::Program() const {
  const programs::SignalProgram* program = ProgramFor(kind_);
  return Covers(kind_, program) ? program : nullptr;
}

safety::SignalView Simulation::Signals() const {
  return TypeOf(kind_).read(*system_);
}

void Simulation::Frame(float seconds, Events events) {
  const Inputs inputs = Gather(events);
  simtime_ = ClockAfter(seconds);
  ApplySpeed(inputs);
  if (inputs.Has(Input::switchJunction))
    SwitchJunction();
  ApplyPause(inputs);
  AdvanceTraffic();
  ApplyModes(inputs);
  StepWhenDue();
  WatchLamps();
  WatchActuation();
}

Simulation::Inputs Simulation::Gather(Events events) {
  Inputs inputs;
  for (const Event& event : events) {
    if (event.input == Input::detector && event.detector < kDetectorBits) {
      inputs.detectors |= std::uint64_t{1} << event.detector;
      continue;
    }
    const auto index = static_cast<std::size_t>(event.input);
    if (index >= kInputs)
      continue;
    inputs.any[index] = true;
    inputs.fresh[index] = inputs.fresh[index] || !event.repeat;
  }
  return inputs;
}

void Simulation::ApplySpeed(const Inputs& inputs) {
  if (inputs.Has(Input::faster) && speed_ < kTopSpeed)
    speed_ = speed_ + kSpeedStep;
  // Tested in double precision against single-precision steps, so the speed stays above zero.
  if (inputs.Has(Input::slower) && static_cast<double>(speed_) > 0.01)
    speed_ = speed_ - kSpeedStep;
  if (inputs.Has(Input::standardSpeed))
    speed_ = 1.0f;
}

void Simulation::ApplyPause(const Inputs& inputs) {
  if (inputs.Pressed(Input::pause))
    paused_ = !paused_;
  // The next step falls due in this frame, as if the clock had reached it; inputs of the same
  // frame still act first, as they would on a due step.
  if (inputs.Pressed(Input::step) && paused_)
    DueAt(simtime_);
}

void Simulation::ApplyModes(const Inputs& inputs) {
  Lightsystem& system = *system_;
  const bool pedestrian = pedestrianRequest_;
  pedestrianRequest_ = false;
  // Detectors act first: a mode the same frame changes then forgets what they called.
  detected_ = inputs.detectors | occupied_;
  std::uint64_t detected = detected_;
  occupied_ = 0;
  for (; detected != 0; detected &= detected - 1)
    system.Detected(static_cast<std::size_t>(std::countr_zero(detected)));
  if (inputs.Has(Input::request) || pedestrian)
    system.Requestped();
  if ((inputs.Pressed(Input::request) || pedestrian) && junction::Describe(kind_).requests)
    history_.MarkKey(simtime_, InputKey(Input::request));
  if (inputs.Has(Input::blink) && !system.get_blinking() && system.get_state() == Device::off) {
    system.Doblinking();
    DueAt(static_cast<double>(system.get_timedelay()) + simtime_);
    history_.MarkKey(simtime_, InputKey(Input::blink));
  }
  if (inputs.Has(Input::on) && system.get_state() == Device::off && !system.get_blinking()) {
    system.SwitchOn();
    DueAt(static_cast<double>(system.get_timedelay()) + simtime_);
    history_.MarkKey(simtime_, InputKey(Input::on));
  }
  if (inputs.Has(Input::off)) {
    if (system.get_blinking()) {
      system.Stopblinking();
      history_.MarkKey(simtime_, InputKey(Input::off));
    } else if (system.get_state() == Device::on) {
      system.SwitchOff();
      history_.MarkKey(simtime_, InputKey(Input::off));
    }
  }
}

void Simulation::StepWhenDue() {
  if (nexttime_ > simtime_)
    return;
  Lightsystem& system = *system_;
  if (system.get_state() == Device::on) {
    system.Advance();
  } else if (system.get_blinking()) {
    system.Doblinking();
  }
  ScheduleNext();
}

void Simulation::DueAt(double at) {
  nexttime_ = at;
  restart_ = true;
}

void Simulation::ScheduleNext() {
  const Lightsystem& system = *system_;
  if (timed_ == nullptr || system.get_state() != Device::on || system.get_blinking()) {
    DueAt(static_cast<double>(system.get_timedelay()) + simtime_);
    return;
  }
  const std::int64_t delay = timed_->StepDelay().count();
  const double onSchedule = anchor_ + static_cast<double>(sinceAnchor_ + delay) / 1000.0;
  if (!restart_ && onSchedule > simtime_) {
    sinceAnchor_ += delay;
    nexttime_ = onSchedule;
    return;
  }
  // The schedule counts from the first step shown after it was set, and starts anew from a step
  // that fell due a whole step late (frames longer than the step) rather than show every step
  // for a single frame until it has caught up.
  anchor_ = simtime_;
  sinceAnchor_ = delay;
  nexttime_ = anchor_ + static_cast<double>(delay) / 1000.0;
  restart_ = false;
}

void Simulation::WatchLamps() {
  const safety::SignalView now = Signals();
  if (watched_ && now == lastView_)
    return;
  const std::string broken =
      watched_ ? safety::CheckTransition(lastView_, now, expected_) : safety::CheckSignals(now);
  history_.Record(simtime_, now);
  lastView_ = now;
  watched_ = true;
  if (!broken.empty())
    ReportViolation(broken, "signals", now);
}

void Simulation::WatchActuation() {
  if (actuated_ == nullptr)
    return;
  const ProgramActuated::GreenEnd& end = actuated_->LastGreenEnd();
  if (end.count != seenGreenEnds_) {
    seenGreenEnds_ = end.count;
    if (end.why == ProgramActuated::Why::gapOut || end.why == ProgramActuated::Why::maxOut)
      history_.MarkGreenEnd(simtime_, end.heads,
                            end.why == ProgramActuated::Why::gapOut ? 'g' : 'm');
  }
  for (std::size_t head = 0; head < history_.Heads(); ++head) {
    const std::uint32_t calls = actuated_->CallsArrived(head);
    if (calls != seenCalls_[head]) {
      seenCalls_[head] = calls;
      history_.MarkCall(simtime_, head);
    }
  }
}

void Simulation::KeepTallies() {
  if (actuated_ == nullptr)
    return;
  std::unique_ptr<ProgramActuated::Tallies>& kept = tallies_[IndexOf(kind_)];
  if (kept == nullptr)
    kept = std::make_unique<ProgramActuated::Tallies>();
  const ProgramActuated::Tallies& now = actuated_->StageTallies();
  for (std::size_t stage = 0; stage < now.size(); ++stage)
    (*kept)[stage] += now[stage];
}

std::vector<ProgramActuated::StageTally> Simulation::StageTallies(junction::Kind kind) const {
  const programs::SignalProgram* program = ProgramFor(kind);
  if (IndexOf(kind) >= tallies_.size() || program == nullptr || program->stagePlan == nullptr)
    return {};
  const std::unique_ptr<ProgramActuated::Tallies>& kept = tallies_[IndexOf(kind)];
  const bool running = kind == kind_ && actuated_ != nullptr;
  if (kept == nullptr && !running)
    return {};
  const std::size_t stages = std::min(program->stagePlan->stages.size(), ProgramActuated::kStages);
  std::vector<ProgramActuated::StageTally> out(stages);
  for (std::size_t stage = 0; stage < stages; ++stage) {
    if (kept != nullptr)
      out[stage] += (*kept)[stage];
    if (running)
      out[stage] += actuated_->StageTallies()[stage];
  }
  return out;
}

void Simulation::ReportViolation(std::string_view rule, const char* what,
                                 const safety::SignalView& view) {
  ++violations_;
  history_.MarkViolation(simtime_, what);
  if (!reportViolations_)
    return;
  if (violations_ <= kReportedViolations) {
    std::fprintf(stderr, "kreuzvia: safety rule broken at %.3f s: %.*s; lamps: %s\n", simtime_,
                 static_cast<int>(rule.size()), rule.data(), safety::DescribeLamps(view).c_str());
  }
  if (violations_ == kReportedViolations)
    std::fprintf(stderr, "kreuzvia: further broken rules are counted, not reported\n");
}

void Simulation::SwitchJunction() {
  if (observer_ != nullptr)
    observer_->Leaving(*system_);
  KeepTallies();
  actuated_ = nullptr;
  system_.reset();
  traffic_.reset();
  Enter(NextJunction());
  DueAt(simtime_);
}

const programs::SignalProgram* Simulation::ProgramFor(junction::Kind kind) const {
  for (const Setup::FileProgram& own : setup_.filePrograms) {
    if (own.kind == kind)
      return own.program;
  }
  return setup_.program;
}

std::span<const junction::Kind> Simulation::Junctions() const {
  if (setup_.junctions.empty())
    return junction::kKinds;
  return setup_.junctions;
}

junction::Kind Simulation::NextJunction() const {
  const std::vector<junction::Kind>& order = setup_.junctions;
  if (order.empty())
    return junction::Next(kind_);
  const auto at = std::find(order.begin(), order.end(), kind_);
  return at == order.end() || at + 1 == order.end() ? order.front() : *(at + 1);
}

void Simulation::Enter(junction::Kind kind) {
  kind_ = kind;
  const programs::SignalProgram* program = ProgramFor(kind);
  const ControllerMaker maker = setup_.makers[std::min(IndexOf(kind), setup_.makers.size() - 1)];
  system_ = MakeController(kind, program, maker);
  const bool covered = Covers(kind, program);
  // The classic timing keeps the built-in controllers' schedule as well, so that a program that
  // gives it runs exactly as none.
  timed_ = covered && programs::OwnTiming(*program, kind)
               ? dynamic_cast<const ProgramTimed*>(system_.get())
               : nullptr;
  expected_ = covered ? TypeOf(kind).expect(*program) : safety::Expectations{};
  detects_ = covered && program->stagePlan != nullptr && program->stagePlan->actuated &&
             junction::IsFile(kind);
  actuated_ = detects_ ? dynamic_cast<const ProgramActuated*>(system_.get()) : nullptr;
  seenGreenEnds_ = 0;
  seenCalls_.fill(0);
  if (program != nullptr && !covered && !toldClassic_[IndexOf(kind)]) {
    toldClassic_[IndexOf(kind)] = true;
    std::fprintf(stderr,
                 "kreuzvia: the program \"%s\" has no %s section: the %s runs its classic "
                 "timing\n",
                 program->name.c_str(), junction::Describe(kind).id,
                 junction::Describe(kind).title);
  }
  history_.Clear(kind);
  watched_ = false;
  ++visits_;
  if (setup_.traffic) {
    const junction::Description& junction = traffic::JunctionFor(kind, *setup_.traffic);
    std::unique_ptr<traffic::Measures>& measures = measures_[IndexOf(kind)];
    if (measures == nullptr)
      measures = std::make_unique<traffic::Measures>(junction);
    const double limit = covered ? program->speedLimit : programs::SignalProgram{}.speedLimit;
    traffic_ = std::make_unique<traffic::Traffic>(
        junction, *setup_.traffic, traffic::ForSpeedLimit(limit), simtime_, visits_, nextRoadUser_,
        *measures, static_cast<traffic::Listener&>(*this));
  }
  loops_ = traffic_ != nullptr && detects_ ? traffic::LoopPlaces(*traffic_)
                                           : std::vector<traffic::LoopPlace>{};
  if (observer_ != nullptr)
    observer_->Entered(kind, *system_, covered ? program : nullptr);
}

void Simulation::AdvanceTraffic() {
  if (traffic_ == nullptr)
    return;
  traffic_->Advance(simtime_, Signals());
  nextRoadUser_ = traffic_->NextId();
  // The road users drive over the loops and wait at the buttons: the detectors' events.
  if (detects_)
    occupied_ = traffic::OccupiedDetectors(*traffic_);
}

void Simulation::Departed(const traffic::Departure& departure) {
  if (setup_.departures != nullptr)
    setup_.departures->Departed(departure);
}

void Simulation::Broke(std::string_view rule) {
  ReportViolation(rule, RoadUserBreach(rule), Signals());
}

void Simulation::Requested() {
  pedestrianRequest_ = true;
}

}  // namespace sim
