// The decisions of a program of stages run by its detectors.
#include "control/ProgramActuated.h"

#include <algorithm>

#include "control/SafetyRules.h"

using programs::Millis;

namespace {

// Each head's bit in the 32-bit masks `calls_` and `green_`: head 3 gives 8.
std::uint32_t Bit(std::size_t head) {
  return 1u << head;
}

}  // namespace

// Skips are left out of the sum, since a stage passed over ended no green.
std::uint64_t ProgramActuated::StageTally::Ended() const {
  return ends[static_cast<std::size_t>(Why::gapOut)] + ends[static_cast<std::size_t>(Why::maxOut)] +
         ends[static_cast<std::size_t>(Why::fixed)];
}

ProgramActuated::StageTally& ProgramActuated::StageTally::operator+=(const StageTally& other) {
  served += other.served;
  for (std::size_t why = 0; why < kWhys; ++why)
    ends[why] += other.ends[why];
  green += other.green;
  return *this;
}

// A head's horizon is its longest intergreen to any head: with rows of 3000 and 5000 it is 5000,
// and `sinceGreen_` stops growing there because no wait can depend on more.
ProgramActuated::ProgramActuated(const programs::StagePlan& plan) : ProgramStages(plan) {
  for (std::size_t head = 0; head < junction::kMaxHeads; ++head) {
    for (const Millis intergreen : Plan().intergreens[head])
      horizon_[head] = std::max(horizon_[head], intergreen);
  }
  ProgramActuated::Init();
}

void ProgramActuated::Init() {
  ProgramStages::Init();
  Reset();
}

// Setting `sinceGreen_` to the horizons makes every head count as long cleared, so the first stage
// after switching on waits for no intergreen.
void ProgramActuated::Reset() {
  stage_ = 0;
  next_ = 0;
  phase_ = Phase::idle;
  lastEnd_ = End::none;
  greenFor_ = gap_ = Millis{0};
  occupied_ = false;
  calls_ = green_ = 0;
  sinceGreen_ = horizon_;
  delay_ = Millis{1000};
}

void ProgramActuated::SwitchOn() {
  Init();
  Show();
}

void ProgramActuated::SwitchOff() {
  Reset();
  ProgramStages::SwitchOff();
}

// Detections are ignored while the system is off or blinking, or when the detector or its head is
// out of range.
void ProgramActuated::Detected(std::size_t detector) {
  const junction::Description& junction = Junction();
  if (state != on || blinking || detector >= junction.detectors.size())
    return;
  const junction::Detector& d = junction.detectors[detector];
  if (d.head >= junction.HeadCount())
    return;
  const bool inStage = InStage(stage_, d.head);
  if (phase_ == Phase::green && inStage && d.kind == junction::DetectorKind::loop)
    occupied_ = true;
  // A head that is green, or that is about to be green in the current red-amber, is already
  // served, so nothing is called for it.
  const bool served = (green_ & Bit(d.head)) != 0 || (phase_ == Phase::redAmber && inStage);
  if (served)
    return;
  // Only a new call is counted: pressing again while the bit is set changes nothing.
  if ((calls_ & Bit(d.head)) == 0)
    ++callsArrived_[d.head];
  calls_ |= Bit(d.head);
}

// The delay that has just run out is first added to the timers; then the phase's handler sets the
// next `delay_`.
void ProgramActuated::Advance() {
  if (state == on) {
    Tick(delay_);
    switch (phase_) {
      case Phase::idle:
        next_ = NextStage(kNone);
        RecordSkips(kNone, next_);
        Clear();
        break;
      case Phase::redAmber:
        StartGreen();
        break;
      case Phase::green:
        Decide();
        break;
      case Phase::amber:
        ToRed();
        Clear();
        break;
      case Phase::clearing:
        Begin(next_);
        break;
    }
    timedelay = static_cast<float>(programs::Seconds(delay_));
  }
  Show();
  Checkinvariants();
}

// Each field is appended as its raw bytes; `sinceGreen_` is written only for the junction's heads,
// and the report fields are left out.
void ProgramActuated::PutState(std::string& key) const {
  const auto put = [&key](auto value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  put(static_cast<std::uint8_t>(stage_));
  put(static_cast<std::uint8_t>(next_));
  put(phase_);
  put(greenFor_.count());
  put(gap_.count());
  put(occupied_);
  put(calls_);
  put(green_);
  for (std::size_t head = 0; head < Junction().HeadCount(); ++head)
    put(sinceGreen_[head].count());
  put(delay_.count());
}

// From a stage, the search starts at the stage after it, wraps around and leaves the stage itself
// out: with 4 stages and `from` 2, it checks 3, 0, 1.
std::size_t ProgramActuated::NextStage(std::size_t from) const {
  const std::size_t count = Plan().stages.size();
  // From no stage (switched on), the first stage is the first candidate.
  const std::size_t first = from == kNone ? 0 : 1;
  const std::size_t base = from == kNone ? 0 : from;
  for (std::size_t i = first; i < count; ++i) {
    const std::size_t stage = (base + i) % count;
    if (StageCalled(stage))
      return stage;
  }
  return from == Plan().rest ? kNone : Plan().rest;
}

// Max-out is checked first, so a fixed stage, whose maximum equals its green, ends there as
// maxOut, which Record turns into Why::fixed.
ProgramActuated::End ProgramActuated::Ending(std::size_t) const {
  if (greenFor_ >= MaxGreen(stage_))
    return End::maxOut;
  const programs::StagePlan::Stage& stage = Plan().stages[stage_];
  if (!stage.actuated)
    return End::none;
  // Without a loop, vehicles keep the green to its maximum; pedestrians alone, to their minimum.
  const bool vehicles = std::any_of(stage.heads.begin(), stage.heads.end(),
                                    [this](std::size_t h) { return Junction().IsTraffic(h); });
  // Where a stage has only pedestrian heads and no loops, it gaps out at the first decision, which
  // comes at its minimum green.
  const bool gap = HasLoops(stage_) ? gap_ >= stage.extension : !vehicles;
  return gap ? End::gapOut : End::none;
}

bool ProgramActuated::StageCalled(std::size_t stage) const {
  const programs::StagePlan::Stage& s = Plan().stages[stage];
  // Fixed and recalled stages always count as called, so they are never skipped.
  if (!s.actuated || s.recall != programs::Recall::none)
    return true;
  return std::any_of(s.heads.begin(), s.heads.end(),
                     [this](std::size_t head) { return Called(head); });
}

bool ProgramActuated::InStage(std::size_t stage, std::size_t head) const {
  if (stage >= Plan().stages.size())
    return false;
  const std::vector<std::size_t>& heads = Plan().stages[stage].heads;
  return std::find(heads.begin(), heads.end(), head) != heads.end();
}

Millis ProgramActuated::MinGreen(std::size_t stage) const {
  const programs::StagePlan::Stage& s = Plan().stages[stage];
  return s.actuated ? s.minGreen : s.green;
}

Millis ProgramActuated::MaxGreen(std::size_t stage) const {
  const programs::StagePlan::Stage& s = Plan().stages[stage];
  return s.actuated ? s.maxGreen : s.green;
}

bool ProgramActuated::HasLoops(std::size_t stage) const {
  const junction::Description& junction = Junction();
  return std::any_of(junction.detectors.begin(), junction.detectors.end(),
                     [&](const junction::Detector& d) {
                       return d.kind == junction::DetectorKind::loop && InStage(stage, d.head);
                     });
}

// `occupied_` is cleared on every step, so the gap restarts only after a detection since the last
// step.
void ProgramActuated::Tick(Millis elapsed) {
  if (phase_ == Phase::green) {
    greenLasted_ += elapsed;
    greenFor_ = std::min(greenFor_ + elapsed, MaxGreen(stage_));
    // Without a loop the gap never counts: a state that leaves it at 0 is the same state.
    if (HasLoops(stage_))
      gap_ = occupied_ ? Millis{0} : std::min(gap_ + elapsed, Plan().stages[stage_].extension);
  }
  occupied_ = false;
  for (std::size_t head = 0; head < Junction().HeadCount(); ++head) {
    if ((green_ & Bit(head)) == 0)
      sinceGreen_[head] = std::min(sinceGreen_[head] + elapsed, horizon_[head]);
  }
}

// A head already green from the previous stage stays green, and its call is cleared. Pedestrian
// heads go green at once, and traffic heads go to red-amber only if the plan has one.
void ProgramActuated::Begin(std::size_t stage) {
  const junction::Description& junction = Junction();
  stage_ = stage;
  bool redAmber = false;
  for (const std::size_t head : Plan().stages[stage].heads) {
    calls_ &= ~Bit(head);
    if ((green_ & Bit(head)) != 0)
      continue;
    if (!junction.IsTraffic(head)) {
      SetHead(head, safety::kGreen);
      green_ |= Bit(head);
    } else if (Plan().redAmber > Millis{0}) {
      SetHead(head, safety::kRedAmber);
      redAmber = true;
    }
  }
  if (!redAmber) {
    StartGreen();
    return;
  }
  phase_ = Phase::redAmber;
  delay_ = Plan().redAmber;
}

// `delay_` is set to the minimum green, so the first Decide comes exactly at the minimum.
void ProgramActuated::StartGreen() {
  for (const std::size_t head : Plan().stages[stage_].heads) {
    if ((green_ & Bit(head)) == 0)
      SetHead(head, safety::kGreen);
    green_ |= Bit(head);
    calls_ &= ~Bit(head);
  }
  phase_ = Phase::green;
  greenLasted_ = Millis{0};
  // Tallies exist only for the first kStages stages.
  if (stage_ < kStages)
    ++tallies_[stage_].served;
  // Where the last transition went is done with: a state that forgets it is the same state.
  next_ = 0;
  greenFor_ = gap_ = Millis{0};
  occupied_ = false;
  delay_ = MinGreen(stage_);
}

// With nothing else to serve, the green is held, and demand is checked again after a second.
void ProgramActuated::Decide() {
  const std::size_t next = NextStage(stage_);
  if (next == kNone) {
    delay_ = kDecision;
    return;
  }
  const End end = Ending(next);
  if (end == End::none) {
    const Millis left = MaxGreen(stage_) - greenFor_;
    // The wait is cut short so that max-out falls exactly on the maximum: with a maximum of 30000
    // and `greenFor_` at 29400, the next decision comes after 600.
    delay_ = left > Millis{0} ? std::min(kDecision, left) : kDecision;
    return;
  }
  lastEnd_ = end;
  Record(stage_, next, end);
  EndGreen(next);
}

void ProgramActuated::Record(std::size_t from, std::size_t next, End end) {
  Why why = end == End::gapOut ? Why::gapOut : Why::maxOut;
  if (!Plan().stages[from].actuated)
    why = Why::fixed;
  if (from < kStages) {
    StageTally& tally = tallies_[from];
    ++tally.ends[static_cast<std::size_t>(why)];
    tally.green += greenLasted_;
  }
  // The heads this end takes from green are those green now that are not in `next`.
  std::uint32_t ending = 0;
  for (std::size_t head = 0; head < Junction().HeadCount(); ++head) {
    if ((green_ & Bit(head)) != 0 && !InStage(next, head))
      ending |= Bit(head);
  }
  lastGreenEnd_ = GreenEnd{lastGreenEnd_.count + 1, from, why, ending};
  RecordSkips(from, next);
}

// Only the stages strictly between `from` and `next` are counted as skipped: with 4 stages, `from`
// 1 and `next` 0, these are stages 2 and 3. `passed` bounds the loop to one round.
void ProgramActuated::RecordSkips(std::size_t from, std::size_t next) {
  const std::size_t count = Plan().stages.size();
  if (next >= count)
    return;
  std::size_t stage = from == kNone ? 0 : (from + 1) % count;
  for (std::size_t passed = 0; stage != next && passed < count;
       stage = (stage + 1) % count, ++passed) {
    if (stage < kStages)
      ++tallies_[stage].ends[static_cast<std::size_t>(Why::skip)];
  }
}

// Heads that continue into `next` keep their green. Each ending head's `sinceGreen_` restarts at
// 0, so its intergreens are timed from here.
void ProgramActuated::EndGreen(std::size_t next) {
  const junction::Description& junction = Junction();
  next_ = next;
  greenFor_ = gap_ = Millis{0};
  bool amber = false;
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    if ((green_ & Bit(head)) == 0 || InStage(next, head))
      continue;
    green_ &= ~Bit(head);
    sinceGreen_[head] = Millis{0};
    const bool traffic = junction.IsTraffic(head);
    SetHead(head, traffic ? safety::kAmber : safety::kRed);
    amber = amber || traffic;
  }
  // When no traffic head ends, or the plan has no amber, the red and the clearing follow in the
  // same step.
  if (amber && Plan().amber > Millis{0}) {
    phase_ = Phase::amber;
    delay_ = Plan().amber;
    return;
  }
  ToRed();
  Clear();
}

// Every traffic head that is not green is set to red; those already red are set again.
void ProgramActuated::ToRed() {
  const junction::Description& junction = Junction();
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    if (junction.IsTraffic(head) && (green_ & Bit(head)) == 0)
      SetHead(head, safety::kRed);
  }
}

// The wait is the largest shortfall of any intergreen from a non-green head into an entering head.
// For example, an intergreen of 5000, 3000 since the green ended and a red-amber of 1000 give a
// wait of 1000.
void ProgramActuated::Clear() {
  const junction::Description& junction = Junction();
  const programs::StagePlan& plan = Plan();
  Millis wait{0};
  for (const std::size_t entering : plan.stages[next_].heads) {
    if ((green_ & Bit(entering)) != 0)
      continue;
    // A traffic group's green starts after its red-amber, a pedestrian group's at once.
    const Millis before = junction.IsTraffic(entering) ? plan.redAmber : Millis{0};
    for (std::size_t clearing = 0; clearing < junction.HeadCount(); ++clearing) {
      if ((green_ & Bit(clearing)) != 0 || clearing == entering)
        continue;
      wait = std::max(wait, plan.intergreens[clearing][entering] - sinceGreen_[clearing] - before);
    }
  }
  if (wait > Millis{0}) {
    phase_ = Phase::clearing;
    delay_ = wait;
    return;
  }
  // Once the wait has run, Advance calls Begin directly, since Tick has moved `sinceGreen_` on by
  // the wait.
  Begin(next_);
}
