// Laying out one cycle of each junction's program.
#include "control/SignalCycle.h"

#include <algorithm>

#include "control/SafetyRules.h"

namespace programs {
namespace {

// Crossroads heads, as the junction's description orders them.
constexpr std::size_t kCarsNS = 0;
constexpr std::size_t kCarsEW = 1;
constexpr std::size_t kPedestriansNS = 2;
constexpr std::size_t kPedestriansEW = 3;

// The crossing's heads.
constexpr std::size_t kCars = 0;
constexpr std::size_t kPedestrians = 1;

void Add(Cycle& cycle, Millis at, std::size_t head, std::uint8_t lamps) {
  cycle.changes.push_back(CycleChange{at, head, lamps});
}

// One direction's turn from `begin`: red-amber (if any), green, amber, red; its pedestrians walk
// from the start of the turn.
void AddTurn(Cycle& cycle, Millis begin, const DirectionTiming& turn, std::size_t cars,
             std::size_t pedestrians) {
  Millis at = begin;
  if (turn.carsRedAmber > Millis{0}) {
    Add(cycle, at, cars, safety::kRedAmber);
    at += turn.carsRedAmber;
  }
  Add(cycle, at, cars, safety::kGreen);
  at += turn.carsGreen;
  Add(cycle, at, cars, safety::kAmber);
  at += turn.carsAmber;
  Add(cycle, at, cars, safety::kRed);
  Add(cycle, begin, pedestrians, safety::kGreen);
  Add(cycle, begin + turn.pedGreen, pedestrians, safety::kRed);
}

void Sort(Cycle& cycle) {
  std::stable_sort(cycle.changes.begin(), cycle.changes.end(),
                   [](const CycleChange& a, const CycleChange& b) {
                     return a.at < b.at || (a.at == b.at && a.head < b.head);
                   });
}

using HeadSet = std::array<bool, junction::kMaxHeads>;

// Where each stage of a plan begins and ends, for given transition lengths.
struct StageTimes {
  std::vector<Millis> begin;  // the stage's red-amber, or its green where it has none
  std::vector<Millis> end;    // the end of its green
  Millis length{0};
};

// The stages of a plan as sets of heads, and which of them enter and leave at each stage.
class StageLayout {
 public:
  explicit StageLayout(const StagePlan& plan) : plan_(plan), green_(plan.stages.size()) {
    for (std::size_t k = 0; k < Count(); ++k) {
      for (const std::size_t head : plan.stages[k].heads)
        green_[k][head] = true;
    }
  }

  std::size_t Count() const { return plan_.stages.size(); }
  std::size_t Before(std::size_t k) const { return (k + Count() - 1) % Count(); }
  std::size_t After(std::size_t k) const { return (k + 1) % Count(); }
  bool Green(std::size_t k, std::size_t head) const { return green_[k][head]; }
  bool Enters(std::size_t k, std::size_t head) const {
    return Green(k, head) && !Green(Before(k), head);
  }
  bool Leaves(std::size_t k, std::size_t head) const {
    return Green(k, head) && !Green(After(k), head);
  }
  bool Traffic(std::size_t head) const { return plan_.junction->IsTraffic(head); }
  std::size_t Heads() const { return plan_.junction->HeadCount(); }

  // The red-amber at the start of stage `k`: only where a traffic head enters.
  Millis RedAmber(std::size_t k) const {
    for (std::size_t head = 0; head < Heads(); ++head) {
      if (Enters(k, head) && Traffic(head))
        return plan_.redAmber;
    }
    return Millis{0};
  }
  // The shortest transition after stage `k`: until its ending traffic heads show red.
  Millis Clearing(std::size_t k) const {
    for (std::size_t head = 0; head < Heads(); ++head) {
      if (Leaves(k, head) && Traffic(head))
        return plan_.amber;
    }
    return Millis{0};
  }

  StageTimes Times(const std::vector<Millis>& transitions) const {
    StageTimes times;
    Millis at{0};
    for (std::size_t k = 0; k < Count(); ++k) {
      times.begin.push_back(at);
      at += RedAmber(k) + plan_.stages[k].green;
      times.end.push_back(at);
      at += transitions[k];
    }
    times.length = at;
    return times;
  }

  // The stage whose end is the last end of `head`'s green before stage `k` begins.
  std::size_t LastLeft(std::size_t k, std::size_t head) const {
    std::size_t j = Before(k);
    for (std::size_t i = 0; i < Count() && !Leaves(j, head); ++i)
      j = Before(j);
    return j;
  }

 private:
  const StagePlan& plan_;
  std::vector<HeadSet> green_;
};

// Lengthens the transitions of `layout` until every pair of heads whose paths cross has the
// plan's intergreen. A longer transition never shortens a gap, so one pass over the pairs holds.
std::vector<Millis> Transitions(const StagePlan& plan, const StageLayout& layout) {
  std::vector<Millis> transitions;
  for (std::size_t k = 0; k < layout.Count(); ++k)
    transitions.push_back(layout.Clearing(k));
  for (std::size_t k = 0; k < layout.Count(); ++k) {
    for (std::size_t entering = 0; entering < layout.Heads(); ++entering) {
      if (!layout.Enters(k, entering))
        continue;
      for (std::size_t clearing = 0; clearing < layout.Heads(); ++clearing) {
        const Millis asked = plan.intergreens[clearing][entering];
        if (asked <= Millis{0} || layout.Green(k, clearing))
          continue;
        const std::size_t j = layout.LastLeft(k, clearing);
        if (!layout.Leaves(j, clearing))
          continue;  // never green
        const StageTimes times = layout.Times(transitions);
        const Millis green =
            times.begin[k] + (layout.Traffic(entering) ? layout.RedAmber(k) : Millis{0});
        const Millis gap = j < k ? green - times.end[j] : green + times.length - times.end[j];
        if (gap < asked)
          transitions[layout.Before(k)] += asked - gap;
      }
    }
  }
  return transitions;
}

}  // namespace

Cycle StageCycle(const StagePlan& plan) {
  Cycle cycle;
  cycle.kind = plan.junction->kind;
  cycle.description = plan.junction;
  cycle.start.fill(safety::kRed);
  if (plan.stages.empty())
    return cycle;
  const StageLayout layout(plan);
  const StageTimes times = layout.Times(Transitions(plan, layout));
  cycle.length = times.length;
  for (std::size_t head = 0; head < layout.Heads(); ++head) {
    if (layout.Green(0, head) && !layout.Enters(0, head))
      cycle.start[head] = safety::kGreen;
  }
  for (std::size_t k = 0; k < layout.Count(); ++k) {
    const Millis redAmber = layout.RedAmber(k);
    for (std::size_t head = 0; head < layout.Heads(); ++head) {
      const bool traffic = layout.Traffic(head);
      if (layout.Enters(k, head)) {
        if (traffic && redAmber > Millis{0})
          Add(cycle, times.begin[k], head, safety::kRedAmber);
        Add(cycle, times.begin[k] + (traffic ? redAmber : Millis{0}), head, safety::kGreen);
      }
      if (layout.Leaves(k, head)) {
        Add(cycle, times.end[k], head, traffic ? safety::kAmber : safety::kRed);
        // A red that falls where the cycle repeats is the start's.
        if (traffic && times.end[k] + plan.amber < cycle.length)
          Add(cycle, times.end[k] + plan.amber, head, safety::kRed);
      }
    }
  }
  Sort(cycle);
  return cycle;
}

std::uint8_t Cycle::LampsAt(std::size_t head, Millis at) const {
  std::uint8_t lamps = start[head];
  for (const CycleChange& change : changes) {
    if (change.at > at)
      break;
    if (change.head == head)
      lamps = change.lamps;
  }
  return lamps;
}

Intergreen IntergreenOf(const Cycle& cycle, std::size_t clearing, std::size_t entering) {
  // Where each green ends and begins, in one cycle.
  std::vector<Millis> ends;
  std::vector<Millis> starts;
  std::uint8_t clearingLamps = cycle.start[clearing];
  std::uint8_t enteringLamps = cycle.start[entering];
  for (const CycleChange& change : cycle.changes) {
    std::uint8_t& lamps = change.head == clearing ? clearingLamps : enteringLamps;
    if (change.head != clearing && change.head != entering)
      continue;
    const bool wasGreen = lamps == safety::kGreen;
    const bool green = change.lamps == safety::kGreen;
    if (change.head == clearing && wasGreen && !green)
      ends.push_back(change.at);
    if (change.head == entering && !wasGreen && green)
      starts.push_back(change.at);
    lamps = change.lamps;
  }
  // A green shown at the start of the cycle begins where the cycle repeats.
  if (cycle.start[entering] == safety::kGreen && enteringLamps != safety::kGreen)
    starts.push_back(cycle.length);
  Intergreen shortest;
  for (const Millis end : ends) {
    Millis next{-1};
    for (const Millis start : starts) {
      const Millis gap = start >= end ? start - end : start + cycle.length - end;
      if (next < Millis{0} || gap < next)
        next = gap;
    }
    if (next >= Millis{0} && (shortest.length < Millis{0} || next < shortest.length))
      shortest = Intergreen{end, next};
  }
  return shortest;
}

bool OwnTiming(const SignalProgram& program, junction::Kind kind) {
  if (junction::IsFile(kind))
    return program.stagePlan != nullptr;
  if (kind == junction::Kind::crossing)
    return program.crossing && !(*program.crossing == CrossingTiming{});
  return program.crossroads && !(*program.crossroads == CrossroadsTiming{});
}

Cycle CrossroadsCycle(const CrossroadsTiming& timing) {
  Cycle cycle;
  cycle.kind = junction::Kind::crossroads;
  cycle.start.fill(safety::kRed);
  AddTurn(cycle, Millis{0}, timing.eastWest, kCarsEW, kPedestriansEW);
  AddTurn(cycle, timing.eastWest.Length(), timing.northSouth, kCarsNS, kPedestriansNS);
  cycle.length = timing.eastWest.Length() + timing.northSouth.Length();
  Sort(cycle);
  return cycle;
}

Cycle CrossingCycle(const CrossingTiming& timing) {
  Cycle cycle;
  cycle.kind = junction::Kind::crossing;
  cycle.start = {safety::kGreen, safety::kRed};
  Millis at = timing.carsMinGreen;
  Add(cycle, at, kCars, safety::kAmber);
  at += timing.carsAmber;
  Add(cycle, at, kCars, safety::kRed);
  at += timing.carsAllRed;
  Add(cycle, at, kPedestrians, safety::kGreen);
  at += timing.pedGreen;
  Add(cycle, at, kPedestrians, safety::kRed);
  at += timing.pedClearance;
  if (timing.carsRedAmber > Millis{0}) {
    Add(cycle, at, kCars, safety::kRedAmber);
    at += timing.carsRedAmber;
  }
  cycle.length = at;
  Sort(cycle);
  return cycle;
}

}  // namespace programs
