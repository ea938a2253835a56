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

}  // namespace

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
