// The traffic model: arrivals, car following with the signals and the crosswalks, pedestrians,
// and what the steps measure.
#include "traffic/Traffic.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <utility>

#include "traffic/Indicators.h"

namespace traffic {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSecondsPerHour = 3600.0;
// A waiting car's front keeps this far from its stop line or from a crosswalk.
constexpr double kStopMargin = 0.5;
// Below this speed a car counts as stopped (a stop, a queue); above the second one it moves again.
constexpr double kStoppedBelow = 1.5;
constexpr double kMovingAbove = 3.0;
// A car past its stopping place halts this far short of the margin's end.
constexpr double kHaltShort = 0.1;
// A car ahead slower than this may leave no room behind it beyond a stretch to keep clear.
constexpr double kSlowLeader = 2.0;
// While the signals are dark or blinking, a car this slow and no farther than this before its
// stopping place has come to a stop there (IDM would creep up to it ever more slowly).
constexpr double kCreep = 0.3;
constexpr double kAtLine = 1.0;
// Pedestrians wait on the pavement this far from the kerb, and spread over most of the zebra.
constexpr double kKerbSetback = 0.5;
constexpr double kLateralSpread = 0.8;
// Waiting pedestrians stand in places this far apart, across the zebra and in rows behind the
// kerb, each a little off the middle of its place (never so far that two come closer than a body
// width, 0.5 m). Beyond the last place they share it.
constexpr double kPlaceSpacing = 0.6;
constexpr double kPlaceJitter = 0.04;
constexpr std::size_t kPlaces = 64;
// A walking pedestrian's stride (one full cycle of the legs), metres.
constexpr double kStrideLength = 1.5;
// Cars come in this many colours.
constexpr std::uint8_t kColours = 8;
// The streams of the turns cars draw, one per lane, are numbered from here on, clear of the
// arrival streams of the lanes and the crosswalks.
constexpr std::uint64_t kTurnStreams = 1024;
// A car ahead that has yet to leave a curve that allows less than this (m/s) counts as slow.
constexpr double kTightCurve = 5.0;
// A car slows down for a curve ahead once that takes this share of its comfortable deceleration.
constexpr double kCurveBraking = 0.5;
// A car of lower rank on its way across at no less than this (m/s) keeps going: one with the right
// of way may count on it being gone.
constexpr double kCrossingSpeed = 1.0;
// ... or setting off from rest with at least this (m/s²).
constexpr double kStarting = 0.5;
// The least time between one road user leaving a conflict area and the next entering it that
// drivers with the right of way accept without slowing down (s).
constexpr double kPostEncroachment = 1.0;
// Turning, a pedestrian steps onto a car's way no sooner than this after a car has left it (s):
// those walking wait until the car is by.
constexpr double kClearance = 1.5;

// The percentage of its lane's cars that take `route`: the demand's share of its turn, else the
// junction file's, else all follow the lane's own path.
double ShareOf(const Demand& demand, const junction::Route& route) {
  if (demand.turns)
    return (*demand.turns)[static_cast<std::size_t>(route.turn)];
  if (route.share >= 0.0)
    return route.share;
  return route.plain ? 100.0 : 0.0;
}

double Heading(const junction::Point& direction) {
  return std::atan2(direction.x, direction.z);
}

// Whether a road user on lane `other` comes from the right of one on lane `own`, as both head
// for their stop lines.
bool FromTheRight(const junction::Lane& own, const junction::Lane& other) {
  const junction::Point mine = own.path.DirectionAt(own.stopLine);
  const junction::Point theirs = other.path.DirectionAt(other.stopLine);
  return mine.x * theirs.z - mine.z * theirs.x > 0.0;
}

}  // namespace

double Demand::CarsOn(const char* approach) const {
  if (approaches.empty())
    return carsPerHour;
  for (const ApproachDemand& given : approaches) {
    if (given.approach == approach)
      return given.carsPerHour;
  }
  return 0.0;
}

bool Turning(junction::Kind kind, const Demand& demand) {
  if (demand.turns)
    return true;
  const junction::Description& turning = junction::DescribeTurning(kind);
  return std::any_of(turning.routes.begin(), turning.routes.end(),
                     [](const junction::Route& route) { return route.share >= 0.0; });
}

const junction::Description& JunctionFor(junction::Kind kind, const Demand& demand) {
  return Turning(kind, demand) ? junction::DescribeTurning(kind) : junction::Describe(kind);
}

std::optional<std::string> DemandFault(const Demand& demand,
                                       std::span<const junction::Kind> kinds) {
  for (const ApproachDemand& given : demand.approaches) {
    bool known = false;
    std::string names;
    std::vector<std::string> seen;
    for (const junction::Kind kind : kinds) {
      for (const junction::Lane& lane : junction::Describe(kind).lanes) {
        known = known || given.approach == lane.id;
        if (std::find(seen.begin(), seen.end(), lane.id) == seen.end()) {
          seen.push_back(lane.id);
          names += (names.empty() ? "" : ", ") + seen.back();
        }
      }
    }
    if (!known)
      return "--cars: no approach is called \"" + given.approach + "\"; there are " + names;
  }
  for (const junction::Kind kind : kinds) {
    if (!Turning(kind, demand))
      continue;
    const junction::Description& junction = junction::DescribeTurning(kind);
    for (std::size_t l = 0; l < junction.lanes.size(); ++l) {
      std::string allowed;
      double total = 0.0;
      for (const junction::Route& route : junction.routes) {
        if (route.lane != l)
          continue;
        allowed += (allowed.empty() ? "" : " or ") + std::string(junction::TurnName(route.turn));
        total += ShareOf(demand, route);
      }
      if (total <= 0.0 && demand.CarsOn(junction.lanes[l].id) > 0.0) {
        return std::string(demand.turns ? "--turns" : "the junction file") + ": lane \"" +
               junction.lanes[l].id + "\" of the " + junction.title + " goes only " + allowed +
               ", which the shares give 0 %";
      }
    }
  }
  return std::nullopt;
}

Parameters ForSpeedLimit(double kmh) {
  Parameters parameters;
  parameters.desiredSpeed = kmh / 3.6;
  return parameters;
}

bool Traffic::Backlog::Push(double time) {
  if (size_ == times_.size())
    return false;
  times_[(first_ + size_) % times_.size()] = time;
  ++size_;
  sum_ += time;
  return true;
}

void Traffic::Stream::Start(std::uint64_t seed, double perHour, Arrivals arrivals, double now) {
  random = Random(seed);
  rate = perHour / kSecondsPerHour;
  uniform = arrivals == Arrivals::uniform;
  if (rate <= 0.0) {
    next = kInfinity;
    return;
  }
  // Evenly spaced streams start at a random point of their first gap, so that they do not arrive
  // in step.
  next = now + (uniform ? random.Uniform() / rate : random.Exponential(rate));
}

double Traffic::Stream::Gap() {
  return uniform ? 1.0 / rate : random.Exponential(rate);
}

void Traffic::Backlog::Pop() {
  sum_ -= times_[first_];
  first_ = (first_ + 1) % times_.size();
  --size_;
  // Emptied, it starts its sum afresh, so that rounding does not pile up over a run.
  if (size_ == 0)
    sum_ = 0.0;
}

Traffic::Traffic(const junction::Description& junction, const Demand& demand,
                 const Parameters& parameters, double now, std::uint64_t generation,
                 std::uint64_t firstId, Measures& measures, Listener& listener)
    : junction_(&junction),
      parameters_(parameters),
      measures_(&measures),
      listener_(&listener),
      birth_(now),
      clock_(now),
      lastUntil_(now),
      nextId_(firstId) {
  turning_ = !junction.routes.empty();
  const std::vector<junction::ConflictArea> areas =
      turning_ ? junction::BodyConflictAreas(junction, parameters.bodyHalfWidth)
               : junction::ConflictAreas(junction);
  areas_.resize(areas.size());
  BuildRoutes(areas);
  BuildLanes(demand, generation);
  BuildWalks(areas, demand, generation);
  views_.reserve(lanes_.size() * parameters_.vehiclesPerLane +
                 walks_.size() * parameters_.pedestriansPerCrosswalk);
}

Traffic::~Traffic() {
  for (ApproachMeasures& approach : measures_->approaches) {
    approach.unserved = 0;
    approach.unservedDelay = 0.0;
  }
}

std::vector<Traffic::Span> Traffic::SpansOf(
    std::size_t path, const std::vector<junction::ConflictArea>& areas) const {
  std::vector<Span> spans;
  for (std::size_t a = 0; a < areas.size(); ++a) {
    if ((areas[a].first != path && areas[a].second != path) || areas[a].area.count == 0)
      continue;
    Span span;
    span.area = a;
    span.side = areas[a].first == path ? 0 : 1;
    span.other = span.side == 0 ? areas[a].second : areas[a].first;
    const junction::Stretch across = junction_->PathOf(path).Across(areas[a].area);
    span.near = across.near;
    span.far = across.far;
    spans.push_back(span);
  }
  return spans;
}

void Traffic::BuildRoutes(const std::vector<junction::ConflictArea>& areas) {
  routes_.resize(junction_->VehiclePaths());
  for (std::size_t r = 0; r < routes_.size(); ++r) {
    RouteState& route = routes_[r];
    route.curveSpeed = kInfinity;
    if (turning_) {
      const junction::Route& given = junction_->routes[r];
      route.path = &given.path;
      route.lane = given.lane;
      route.turn = given.turn;
      route.leaves = given.leaves;
      route.split = given.Split();
      if (given.radius > 0.0) {
        route.curveFrom = given.curveFrom;
        route.curveTo = given.curveTo;
        route.curveSpeed = std::sqrt(parameters_.lateralAcceleration * given.radius);
      }
      for (std::size_t o = 0; o < routes_.size(); ++o) {
        const junction::Route& other = junction_->routes[o];
        if (other.lane != given.lane && other.exit == given.exit)
          route.sameExit.push_back(o);
      }
    } else {
      const junction::Lane& lane = junction_->lanes[r];
      route.path = &lane.path;
      route.lane = r;
      route.leaves = lane.leaves;
      route.split = lane.path.length;
    }
    route.spans = SpansOf(r, areas);
    for (const Span& span : route.spans) {
      if (!junction_->IsLane(span.other)) {
        Span walk = span;
        walk.area = span.other - junction_->VehiclePaths();
        route.crosswalks.push_back(walk);
      }
    }
    std::sort(route.spans.begin(), route.spans.end(),
              [](const Span& a, const Span& b) { return a.near < b.near; });
    // Stretches to keep clear: the conflict areas, joined where a car could not stand between.
    for (const Span& span : route.spans) {
      if (!route.keepClear.empty() &&
          span.near - route.keepClear.back().far < parameters_.length + parameters_.minimumGap) {
        route.keepClear.back().far = std::max(route.keepClear.back().far, span.far);
      } else {
        route.keepClear.push_back(span);
      }
    }
  }
  // Each area as the other path sees it, and the first place a car may give way at.
  for (RouteState& route : routes_) {
    route.firstYield = 0.0;
    for (const Span& span : route.spans) {
      if (junction_->IsLane(span.other)) {
        route.firstYield = span.near;
        break;
      }
    }
    for (Span& span : route.spans) {
      if (!junction_->IsLane(span.other))
        continue;
      for (const Span& theirs : routes_[span.other].spans) {
        if (theirs.area == span.area) {
          span.otherNear = theirs.near;
          span.otherFar = theirs.far;
        }
      }
    }
  }
}

void Traffic::BuildLanes(const Demand& demand, std::uint64_t generation) {
  lanes_.resize(junction_->lanes.size());
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    LaneState& lane = lanes_[i];
    lane.lane = &junction_->lanes[i];
    lane.arrivals.Start(StreamSeed(demand.seed, generation, i), demand.CarsOn(lane.lane->id),
                        demand.arrivals, birth_);
    lane.outside = Backlog(parameters_.outsidePerStream);
    lane.vehicles.reserve(parameters_.vehiclesPerLane);
    double total = 0.0;
    for (std::size_t r = 0; r < routes_.size(); ++r) {
      if (routes_[r].lane != i)
        continue;
      lane.routes.push_back(r);
      double share = 100.0;
      if (turning_) {
        share = ShareOf(demand, junction_->routes[r]);
      }
      total += std::max(0.0, share);
      lane.shares.push_back(total);
    }
    if (turning_)
      lane.turns = Random(StreamSeed(demand.seed, generation, kTurnStreams + i));
    // The first car stands before the stop line, or before the stretch it would stand in, on
    // any of its routes.
    lane.stopFront = lane.lane->stopLine - kStopMargin;
    for (const std::size_t r : lane.routes) {
      for (const Span& clear : routes_[r].keepClear) {
        if (lane.stopFront > clear.near && lane.stopFront - parameters_.length < clear.far)
          lane.stopFront = clear.near - kStopMargin;
      }
    }
  }
}

void Traffic::BuildWalks(const std::vector<junction::ConflictArea>& areas, const Demand& demand,
                         std::uint64_t generation) {
  walks_.resize(junction_->crosswalks.size());
  for (std::size_t w = 0; w < walks_.size(); ++w) {
    WalkState& walk = walks_[w];
    walk.walk = &junction_->crosswalks[w];
    const std::size_t path = junction_->VehiclePaths() + w;
    // Seeded by the crosswalk's place after the lanes, whatever the routes.
    const std::size_t stream = junction_->lanes.size() + w;
    for (std::size_t side = 0; side < 2; ++side) {
      walk.arrivals[side].Start(StreamSeed(demand.seed, generation, 2 * stream + side + 64),
                                demand.pedestriansPerHour, demand.arrivals, birth_);
      walk.outside[side] = Backlog(parameters_.outsidePerStream);
    }
    walk.people.reserve(parameters_.pedestriansPerCrosswalk);
    walk.spans = SpansOf(path, areas);
    for (const Span& span : walk.spans) {
      if (!junction_->IsLane(span.other))
        continue;
      const std::vector<Span>& alongLane = routes_[span.other].spans;
      const auto onLane = std::find_if(alongLane.begin(), alongLane.end(),
                                       [&](const Span& own) { return own.area == span.area; });
      Span lane = span;
      lane.near = onLane->near;
      lane.far = onLane->far;
      walk.lanes.push_back(lane);
    }
  }
}

void Traffic::Advance(double until, const safety::SignalView& signals) {
  ReadSignals(signals);
  const double step = parameters_.step;
  while (birth_ + static_cast<double>(steps_ + 1) * step <= until) {
    ++steps_;
    clock_ = birth_ + static_cast<double>(steps_) * step;
    Step(clock_);
  }
  lastUntil_ = until;
  FillViews(until);
}

void Traffic::ReadSignals(const safety::SignalView& signals) {
  const bool wasOn = SignalsOn();
  mode_ = signals.mode;
  for (std::size_t head = 0; head < junction_->HeadCount(); ++head) {
    HeadSignal& signal = heads_[head];
    const std::uint8_t lamps = signals.mode == safety::Mode::on ? signals.lamps[head] : 0;
    // The lamps changed when the frame before ended.
    if ((lamps & safety::kRed) != 0 && (!seenSignals_ || (signal.lamps & safety::kRed) == 0))
      signal.redSince = lastUntil_;
    const bool amberNow = SignalsOn() && lamps == safety::kAmber && signal.lamps != lamps;
    const bool darkNow = !SignalsOn() && (wasOn || !seenSignals_);
    signal.deciding = signal.deciding || amberNow || darkNow;
    signal.lamps = lamps;
  }
  cameOn_ = cameOn_ || (SignalsOn() && !wasOn && seenSignals_);
  seenSignals_ = true;
}

void Traffic::Step(double t) {
  for (LaneState& lane : lanes_) {
    Arrive(lane, t);
    Enter(lane, t);
    Decide(lane, t);
  }
  for (HeadSignal& signal : heads_)
    signal.deciding = false;
  cameOn_ = false;
  if (!SignalsOn())
    GrantPassage();
  clearing_ = false;
  for (const LaneState& lane : lanes_) {
    for (const Vehicle& vehicle : lane.vehicles)
      clearing_ = clearing_ || vehicle.clearing;
  }
  for (LaneState& lane : lanes_) {
    for (std::size_t i = 0; i < lane.vehicles.size(); ++i)
      lane.vehicles[i].acceleration = Acceleration(lane, i);
    Move(lane, t);
  }
  for (WalkState& walk : walks_) {
    for (std::size_t side = 0; side < 2; ++side)
      ArriveOnFoot(walk, side, t);
    const bool safe = SafeToCross(walk);
    for (std::size_t i = 0; i < walk.people.size();) {
      Pedestrian& person = walk.people[i];
      // With the signals dark or blinking the zebras are the pedestrians' own rule.
      const bool mayWalk = !SignalsOn() || Lamps(walk.walk->head) == safety::kGreen;
      if (!person.walking && safe && mayWalk) {
        person.walking = true;
        person.started = t;
      }
      const std::size_t before = walk.people.size();
      Walk(walk, i, t);
      if (walk.people.size() == before)
        ++i;
    }
  }
  Watch(t);
  SampleQueues(t);
  measures_->seconds += parameters_.step;
}

void Traffic::Arrive(LaneState& lane, double t) {
  Stream& stream = lane.arrivals;
  while (stream.next <= t) {
    if (!lane.outside.Push(stream.next))
      ++measures_->approaches[static_cast<std::size_t>(&lane - lanes_.data())].turnedAway;
    stream.next += stream.Gap();
  }
}

void Traffic::Enter(LaneState& lane, double t) {
  if (lane.outside.Size() == 0 || lane.vehicles.size() >= parameters_.vehiclesPerLane)
    return;
  const Parameters& p = parameters_;
  const double arrival = lane.outside.Front();
  // One that arrived within this step is placed where it was at the step's start had it driven
  // on beyond the edge, so that the step's move brings it as far in as it would be had it entered
  // on arrival.
  const double elapsed = std::clamp(t - arrival, 0.0, p.step);
  double speed = p.desiredSpeed;
  double front = (elapsed - p.step) * speed;
  if (!lane.vehicles.empty()) {
    // Behind the last car at the gap the model keeps at that car's speed: the queue outside the
    // scene moves up as if it went on beyond the ground's edge.
    const Vehicle& last = lane.vehicles.back();
    speed = std::min(p.desiredSpeed, last.speed);
    const double behind = last.front - p.length - p.minimumGap - speed * p.timeGap;
    if (behind < -p.outsideReach)
      return;
    front = std::min(front, behind);
  }
  lane.outside.Pop();
  Vehicle vehicle;
  vehicle.id = nextId_++;
  vehicle.arrival = arrival;
  vehicle.front = vehicle.previousFront = front;
  vehicle.speed = speed;
  vehicle.colour = static_cast<std::uint8_t>(vehicle.id % kColours);
  vehicle.route = lane.routes.front();
  if (turning_) {
    // Its turn, by the shares of its lane's routes.
    const double draw = lane.turns.Uniform() * lane.shares.back();
    for (std::size_t k = 0; k < lane.routes.size(); ++k) {
      if (draw < lane.shares[k]) {
        vehicle.route = lane.routes[k];
        break;
      }
    }
  }
  if (speed < kStoppedBelow) {
    vehicle.halted = true;
    vehicle.stops = 1;
    vehicle.haltedSince = t;
  }
  lane.vehicles.push_back(vehicle);
}

void Traffic::Decide(LaneState& lane, double t) {
  const std::size_t head = lane.lane->head;
  const std::uint8_t lamps = Lamps(head);
  const Parameters& p = parameters_;
  bool first = true;
  for (Vehicle& vehicle : lane.vehicles) {
    if (vehicle.passedLine) {
      vehicle.clearing = vehicle.clearing || cameOn_;
      continue;
    }
    const bool firstBeforeLine = std::exchange(first, false);
    if (SignalsOn() && lamps == safety::kGreen) {
      vehicle.intent = Intent::none;
      vehicle.stoppedAtLine = false;
      continue;
    }
    const double v2 = vehicle.speed * vehicle.speed;
    // It may come to rest a little past its stopping place, still short of what it guards.
    const double toStop = lane.stopFront + kStopMargin - kHaltShort - vehicle.front;
    const bool canStop = toStop >= 0.0 && v2 <= 2.0 * p.emergencyDeceleration * toStop;
    // Held up before the line: it does not start against the signal. Behind turning cars, one
    // slowed down so far that it could stop comfortably at red stops too.
    const bool heldUp = vehicle.speed < 0.5 || (turning_ && (lamps & safety::kRed) != 0 &&
                                                v2 <= 2.0 * p.deceleration * toStop);
    if (vehicle.intent == Intent::go && heldUp && SignalsOn() && canStop) {
      vehicle.intent = Intent::stop;
      vehicle.clearing = false;
      vehicle.committed = false;
    }
    if (heads_[head].deciding || cameOn_) {
      // The onset of amber, the signals going dark or coming on: a car stopping already goes on
      // stopping while it can; another stops if it can do so before the line at the comfortable
      // deceleration (and before a crosswalk it must keep clear at all); otherwise it drives on.
      // Decided once.
      const bool comfortable = v2 <= 2.0 * p.deceleration * (lane.lane->stopLine - vehicle.front);
      const bool stopping = vehicle.intent == Intent::stop || comfortable;
      vehicle.intent = canStop && stopping ? Intent::stop : Intent::go;
      // One that cannot stop when the signals come on crosses as at the onset of amber.
      if (cameOn_)
        vehicle.clearing = vehicle.intent == Intent::go;
      // Turning: one that goes on at amber has entered, however much it slows for its turn.
      if (turning_ && vehicle.intent == Intent::go && SignalsOn() && (lamps & safety::kRed) == 0)
        vehicle.committed = true;
    } else if (vehicle.intent == Intent::none) {
      // Came up after the onset: it stops, braking as hard as it must.
      vehicle.intent = canStop ? Intent::stop : Intent::go;
    }
    // At a dark junction the first car before the line comes to a full stop at its stopping place.
    if (!SignalsOn() && firstBeforeLine && vehicle.intent == Intent::stop &&
        !vehicle.stoppedAtLine && vehicle.speed < kCreep &&
        vehicle.front >= lane.stopFront - kAtLine) {
      vehicle.speed = 0.0;
      vehicle.stoppedAtLine = true;
      vehicle.stoppedAt = t;
    }
  }
}

// While the signals are dark or blinking, the junction is an all-way stop. Every car comes to a
// full stop at its line and goes in its turn, one road user at a time in each conflict area: the
// car that stopped first goes first; of two that stopped in the same step on crossing lanes, the
// one the other has on its right (priority to the right). A car whose turn it is goes when no road
// user of a crossing path is on or bound for its way (pedestrians waiting at a zebra on it
// included), and the car of a lane that does not cross its own, such as the one straight on from
// the opposite side, goes along with it. When each of the first cars has another on its right,
// the first of them in the junction's order of lanes goes.
void Traffic::GrantPassage() {
  struct Waiting {
    std::size_t lane = 0;
    double since = 0.0;
  };
  std::array<Waiting, junction::kMaxLanes> waiting{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < lanes_.size() && count < waiting.size(); ++i) {
    for (const Vehicle& vehicle : lanes_[i].vehicles) {
      if (vehicle.passedLine)
        continue;
      if (vehicle.stoppedAtLine && vehicle.intent == Intent::stop)
        waiting[count++] = {i, vehicle.stoppedAt};
      break;
    }
  }
  const auto grant = [&](std::size_t lane) {
    for (Vehicle& vehicle : lanes_[lane].vehicles) {
      if (!vehicle.passedLine) {
        vehicle.intent = Intent::go;
        vehicle.stoppedAtLine = false;
        return;
      }
    }
  };
  // Whether the car of `a` goes after that of `b`, counting the right of way or not.
  const auto after = [&](const Waiting& a, const Waiting& b, bool rightOfWay) {
    if (!Crossing(a.lane, b.lane))
      return false;
    if (b.since != a.since)
      return b.since < a.since;
    return rightOfWay && FromTheRight(*lanes_[a.lane].lane, *lanes_[b.lane].lane);
  };
  const auto turn = [&](std::size_t k, bool rightOfWay) {
    for (std::size_t j = 0; j < count; ++j) {
      if (j != k && after(waiting[k], waiting[j], rightOfWay))
        return false;
    }
    return true;
  };
  std::array<bool, junction::kMaxLanes> granted{};
  bool any = false;
  for (std::size_t k = 0; k < count; ++k) {
    if (turn(k, true) && MayPass(waiting[k].lane)) {
      grant(waiting[k].lane);
      granted[k] = any = true;
    }
  }
  for (std::size_t k = 0; k < count && !any; ++k) {
    if (turn(k, false) && MayPass(waiting[k].lane)) {
      grant(waiting[k].lane);
      granted[k] = any = true;
    }
  }
  // The car opposite one let go goes along: it crosses nothing the other does not, and clears
  // with it.
  for (std::size_t k = 0; k < count && any; ++k) {
    bool along = !granted[k];
    for (std::size_t g = 0; g < count && along; ++g)
      along = !granted[g] || !Crossing(waiting[k].lane, waiting[g].lane);
    if (along && MayPass(waiting[k].lane))
      grant(waiting[k].lane);
  }
}

std::size_t Traffic::WaitingRoute(std::size_t laneIndex) const {
  for (const Vehicle& vehicle : lanes_[laneIndex].vehicles) {
    if (!vehicle.passedLine)
      return vehicle.route;
  }
  return lanes_[laneIndex].routes.front();
}

bool Traffic::Clearing(std::size_t route) const {
  for (const Span& span : routes_[route].spans) {
    if (!junction_->IsLane(span.other))
      continue;
    for (const Vehicle& vehicle : lanes_[routes_[span.other].lane].vehicles) {
      if (vehicle.route == span.other && vehicle.clearing &&
          vehicle.front - parameters_.length < span.otherFar)
        return true;
    }
  }
  return false;
}

bool Traffic::Crossing(std::size_t a, std::size_t b) const {
  const std::size_t other = WaitingRoute(b);
  for (const Span& span : routes_[WaitingRoute(a)].spans) {
    if (span.other == other)
      return true;
  }
  return false;
}

bool Traffic::MayPass(std::size_t laneIndex) const {
  for (const Span& span : routes_[WaitingRoute(laneIndex)].spans) {
    if (Engaged(span.other, span))
      return false;
  }
  return true;
}

// Whether a road user of path `path` is in the area of `span`, or bound for it.
bool Traffic::Engaged(std::size_t path, const Span& span) const {
  if (!junction_->IsLane(path)) {
    // Pedestrians waiting at the kerb go first; one who has walked past the area leaves it free.
    const WalkState& walk = walks_[path - junction_->VehiclePaths()];
    for (const Span& own : walk.spans) {
      if (own.area != span.area)
        continue;
      for (const Pedestrian& person : walk.people) {
        if (person.direction > 0 ? person.at < own.far : person.at > own.near)
          return true;
      }
    }
    return false;
  }
  const LaneState& lane = lanes_[routes_[path].lane];
  const double far = span.otherFar;
  for (const Vehicle& vehicle : lane.vehicles) {
    const bool moving = vehicle.intent == Intent::go || vehicle.passedLine ||
                        vehicle.front > lane.stopFront + kStopMargin;
    if (vehicle.route == path && moving && vehicle.front - parameters_.length < far)
      return true;
  }
  return false;
}

bool Traffic::JustLeft(std::size_t area, int notSide) const {
  const std::size_t side = notSide == 0 ? 1 : 0;
  const AreaState& state = areas_[area];
  return state.left[side] && clock_ - state.leftAt[side] < kClearance;
}

bool Traffic::Walkers(std::size_t crosswalk) const {
  for (const Pedestrian& person : walks_[crosswalk].people) {
    if (person.walking)
      return true;
  }
  return false;
}

// The Intelligent Driver Model's acceleration towards something `gap` metres ahead that moves
// `closing` m/s slower.
namespace {

double Idm(const Parameters& p, double speed, double gap, double closing) {
  const double ratio = speed / p.desiredSpeed;
  const double free =
      p.exponent == 4.0 ? ratio * ratio * ratio * ratio : std::pow(ratio, p.exponent);
  if (gap == kInfinity)
    return p.acceleration * (1.0 - free);
  const double wanted =
      p.minimumGap +
      std::max(0.0, speed * p.timeGap +
                        speed * closing / (2.0 * std::sqrt(p.acceleration * p.deceleration)));
  const double interaction = wanted / std::max(gap, 0.01);
  return p.acceleration * (1.0 - free - interaction * interaction);
}

}  // namespace

Traffic::Ahead Traffic::Leader(const LaneState& lane, std::size_t index) const {
  Ahead ahead;
  if (!turning_) {
    if (index > 0) {
      const Vehicle& leader = lane.vehicles[index - 1];
      ahead = {true, leader.front, leader.speed};
    }
    return ahead;
  }
  const Vehicle& vehicle = lane.vehicles[index];
  const RouteState& own = routes_[vehicle.route];
  // A car on a tight curve that may still have to give way, or braking there, may come to a
  // stop soon whatever its speed now.
  const auto take = [&](const Vehicle& other, double front) {
    if (front > vehicle.front && (!ahead.found || front < ahead.front)) {
      const RouteState& theirs = routes_[other.route];
      const bool curving =
          theirs.curveSpeed < kTightCurve && other.front - parameters_.length < theirs.curveTo;
      const bool mayStop = other.front < theirs.firstYield ||
                           other.acceleration < -kCurveBraking * parameters_.deceleration;
      ahead = {true, front, other.speed, curving && mayStop, other.acceleration};
    }
  };
  // The nearest car of the lane on its route, or still on the way they share.
  for (std::size_t j = index; j-- > 0;) {
    const Vehicle& other = lane.vehicles[j];
    const double split = std::min(own.split, routes_[other.route].split);
    if (other.route == vehicle.route || other.front - parameters_.length < split) {
      take(other, other.front);
      break;
    }
  }
  // Cars of other lanes already on the lane out it enters.
  for (const std::size_t r : own.sameExit) {
    const RouteState& theirs = routes_[r];
    for (const Vehicle& other : lanes_[theirs.lane].vehicles) {
      if (other.route == r && other.front >= theirs.leaves)
        take(other, other.front - theirs.leaves + own.leaves);
    }
  }
  return ahead;
}

double Traffic::Acceleration(const LaneState& lane, std::size_t index) const {
  const Parameters& p = parameters_;
  const Vehicle& vehicle = lane.vehicles[index];
  const double v = vehicle.speed;
  // Something standing `ahead` metres in front of where the front must stop.
  const auto standing = [&](double stopAt) {
    return Idm(p, v, stopAt + p.minimumGap - vehicle.front, v);
  };
  // Whether it can still stop before `edge` at its hardest braking.
  const auto canStopBefore = [&](double edge) {
    return v * v <= 2.0 * p.emergencyDeceleration * std::max(0.0, edge - vehicle.front);
  };
  // Turning cars creep up behind those giving way, past where they would stop before an edge: one
  // already past its stopping place halts within the margin.
  const auto haltBefore = [&](double edge) {
    const double room = edge - kHaltShort - vehicle.front;
    if (vehicle.front <= edge - kStopMargin)
      return standing(edge - kStopMargin);
    return room > 0.0 ? -v * v / (2.0 * room) : -p.emergencyDeceleration;
  };
  double acceleration = Idm(p, v, kInfinity, 0.0);
  const Ahead leader = Leader(lane, index);
  if (leader.found) {
    acceleration = std::min(acceleration,
                            Idm(p, v, leader.front - p.length - vehicle.front, v - leader.speed));
  }
  const RouteState& route = routes_[vehicle.route];
  // The obstacles below hold a car until it would be on what they guard; IDM keeps it just
  // short of them.
  if (!vehicle.passedLine && vehicle.intent == Intent::stop &&
      vehicle.front < lane.stopFront + kStopMargin) {
    acceleration = std::min(acceleration, standing(lane.stopFront));
    // Braking late, IDM may carry it past its stopping place: it halts within the margin, which it
    // could when it decided to stop.
    if (vehicle.front > lane.stopFront) {
      const double room = lane.stopFront + kStopMargin - kHaltShort - vehicle.front;
      acceleration =
          std::min(acceleration, room > 0.0 ? -v * v / (2.0 * room) : -p.emergencyDeceleration);
    }
    // Stopped at a dark junction: it stays until its turn.
    if (vehicle.stoppedAtLine)
      acceleration = std::min(acceleration, 0.0);
  }
  // Cars still crossing since the signals came on go first, green or not.
  if (clearing_ && !vehicle.passedLine && vehicle.front < lane.stopFront + kStopMargin &&
      SignalsOn() && canStopBefore(lane.stopFront + kStopMargin) && Clearing(vehicle.route)) {
    acceleration = std::min(acceleration, standing(lane.stopFront));
  }
  // Crosswalks ahead with pedestrians on them.
  for (const Span& walk : route.crosswalks) {
    const double stopAt = walk.near - kStopMargin;
    if (vehicle.front < walk.near && Walkers(walk.area) && canStopBefore(walk.near))
      acceleration = std::min(acceleration, turning_ ? haltBefore(walk.near) : standing(stopAt));
  }
  // Stretches it could not clear behind a slow car ahead.
  if (leader.found && leader.speed < kSlowLeader) {
    const double room = leader.front - 2.0 * p.length - p.minimumGap;
    for (const Span& clear : route.keepClear) {
      const double stopAt = clear.near - kStopMargin;
      if (vehicle.front < clear.near && room < clear.far && canStopBefore(clear.near))
        acceleration = std::min(acceleration, turning_ ? haltBefore(clear.near) : standing(stopAt));
    }
  } else if (leader.found && leader.slow) {
    // Behind a car still on a tight curve it follows on into the junction, but onto a crosswalk
    // only where it could stand beyond it.
    const double room = leader.front - 2.0 * p.length - p.minimumGap;
    for (const Span& walk : route.crosswalks) {
      if (vehicle.front < walk.near && room < walk.far && canStopBefore(walk.near))
        acceleration = std::min(acceleration, haltBefore(walk.near));
    }
  }
  // Turning, cars stop inside the junction to give way: behind one braking to a halt it waits
  // before a stretch to keep clear where it could not stand beyond it.
  if (turning_ && leader.found && leader.acceleration < 0.0) {
    const double halt = leader.front + leader.speed * leader.speed / (-2.0 * leader.acceleration);
    const double room = halt - 2.0 * p.length - p.minimumGap;
    for (const Span& clear : route.keepClear) {
      if (vehicle.front < clear.near && room < clear.far && canStopBefore(clear.near - kHaltShort))
        acceleration = std::min(acceleration, haltBefore(clear.near));
    }
  }
  if (turning_)
    acceleration = TurningLimit(vehicle, acceleration);
  return std::max(acceleration, -p.emergencyDeceleration);
}

double Traffic::TurningLimit(const Vehicle& vehicle, double acceleration) const {
  const Parameters& p = parameters_;
  const RouteState& route = routes_[vehicle.route];
  const double v = vehicle.speed;
  // On the curve, and until its rear has left it, no faster than the curve allows; before it,
  // slowing down to that speed in time.
  if (route.curveSpeed < kInfinity && vehicle.front - p.length < route.curveTo) {
    const double limit = route.curveSpeed;
    if (vehicle.front >= route.curveFrom) {
      const double ratio = v / limit;
      acceleration = std::min(acceleration, p.acceleration * (1.0 - ratio * ratio * ratio * ratio));
    } else if (v > limit) {
      const double needed = (v * v - limit * limit) / (2.0 * (route.curveFrom - vehicle.front));
      if (needed > kCurveBraking * p.deceleration)
        acceleration = std::min(acceleration, -needed);
    }
  }
  // Give way before the first area of a crossing route whose road users it yields to.
  const double reach = v * v / (2.0 * p.deceleration) + 2.0 * p.length + p.minimumGap;
  for (const Span& span : route.spans) {
    if (span.near - vehicle.front > reach)
      break;
    if (vehicle.front >= span.near || !junction_->IsLane(span.other))
      continue;
    // One that could not stop before it any more goes on.
    if (v * v > 2.0 * p.emergencyDeceleration * (span.near - vehicle.front))
      continue;
    if (Yields(vehicle, span)) {
      const double stopAt = span.near - kStopMargin;
      acceleration = std::min(acceleration, Idm(p, v, stopAt + p.minimumGap - vehicle.front, v));
      break;
    }
  }
  return acceleration;
}

// The ranks of right of way between turns: through before right before left.
namespace {

// When a car at `speed` reaches a place `distance` ahead, accelerating freely: one waiting to go
// comes soon, though it stands now.
double ArrivalIn(const Parameters& p, double speed, double distance) {
  const double ratio = speed / p.desiredSpeed;
  const double a = std::max(0.0, p.acceleration * (1.0 - ratio * ratio * ratio * ratio));
  if (a < 1e-9)
    return speed > 0.0 ? distance / speed : kInfinity;
  return (std::sqrt(speed * speed + 2.0 * a * distance) - speed) / a;
}

// How long a car at `speed`, gaining `acceleration` up to `top`, takes to cover `distance`.
double TimeToCover(double distance, double speed, double acceleration, double top) {
  const double a = speed < top ? std::max(0.0, acceleration) : 0.0;
  if (a < 1e-9)
    return distance / speed;
  const double toTop = (top * top - speed * speed) / (2.0 * a);
  if (distance <= toTop)
    return (std::sqrt(speed * speed + 2.0 * a * distance) - speed) / a;
  return (top - speed) / a + (distance - toTop) / top;
}

int Rank(junction::Turn turn) {
  switch (turn) {
    case junction::Turn::through:
      return 0;
    case junction::Turn::right:
      return 1;
    case junction::Turn::left:
      break;
  }
  return 2;
}

}  // namespace

// A car gives way to one on the other route that is in the area, or that could not stop
// comfortably before it. Otherwise: a car that passed its line and is clearing the junction at
// the end of its green goes before one that has not; of two alike, the one of the lower rank
// (through, right, left; then the lane that comes first) yields to the other coming within the
// critical gap. Cars that stop at their line do not come.
bool Traffic::Yields(const Vehicle& vehicle, const Span& span) const {
  const Parameters& p = parameters_;
  const RouteState& mine = routes_[vehicle.route];
  const RouteState& theirs = routes_[span.other];
  const auto clearingJunction = [&](const Vehicle& car, const RouteState& route) {
    return car.passedLine && SignalsOn() && Lamps(lanes_[route.lane].lane->head) != safety::kGreen;
  };
  const bool meClearing = clearingJunction(vehicle, mine);
  const int myRank = Rank(mine.turn);
  const int theirRank = Rank(theirs.turn);
  const bool theyFirst = theirRank < myRank || (theirRank == myRank && theirs.lane < mine.lane);
  // One with the right of way need not slow down for a car of lower rank that is on its way
  // across and will have left the area, by a margin, before it gets there itself.
  const auto goneBefore = [&](const Vehicle& other) {
    const bool moving = other.speed >= kCrossingSpeed || other.acceleration >= kStarting;
    if (theyFirst || !moving || other.acceleration < -kCurveBraking * p.deceleration)
      return false;
    const RouteState& route = routes_[other.route];
    const double clearIn = TimeToCover(span.otherFar + p.length - other.front, other.speed,
                                       other.acceleration, route.curveSpeed);
    const double arriveIn = ArrivalIn(p, vehicle.speed, std::max(0.0, span.near - vehicle.front));
    return arriveIn > clearIn + kPostEncroachment;
  };
  for (const Vehicle& other : lanes_[theirs.lane].vehicles) {
    if (other.route != span.other || other.front - p.length >= span.otherFar)
      continue;
    if (other.front > span.otherNear) {
      if (goneBefore(other))
        continue;
      return true;
    }
    if (!other.passedLine && other.intent == Intent::stop)
      continue;
    const double distance = span.otherNear - other.front;
    if (other.speed * other.speed > 2.0 * p.deceleration * std::max(0.0, distance)) {
      if (goneBefore(other))
        continue;
      return true;
    }
    const bool themClearing = clearingJunction(other, theirs);
    if (themClearing != meClearing) {
      if (themClearing)
        return true;
      continue;
    }
    // Two of one rank that both wait to give way, such as left turners facing each other, would
    // wait for each other: one standing still is not coming.
    const bool standing = other.speed < kCrossingSpeed && other.acceleration < kStarting;
    if (theirRank == myRank && standing)
      continue;
    if (theyFirst && ArrivalIn(p, other.speed, distance) < p.criticalGap)
      return true;
  }
  // Beyond the edge of the ground the road goes on: the next car to come onto it counts too,
  // at free speed.
  if (theyFirst && !meClearing) {
    const LaneState& lane = lanes_[theirs.lane];
    const double next = lane.outside.Size() > 0 ? clock_ : lane.arrivals.next;
    if (next - clock_ + span.otherNear / p.desiredSpeed < p.criticalGap)
      return true;
  }
  return false;
}

void Traffic::Move(LaneState& lane, double t) {
  const Parameters& p = parameters_;
  const double dt = p.step;
  for (std::size_t i = 0; i < lane.vehicles.size(); ++i) {
    Vehicle& vehicle = lane.vehicles[i];
    vehicle.previousFront = vehicle.front;
    const double a = vehicle.acceleration;
    double speed = vehicle.speed + a * dt;
    if (speed < 0.0) {
      // Comes to a halt within the step.
      vehicle.front += a < 0.0 ? -vehicle.speed * vehicle.speed / (2.0 * a) : 0.0;
      speed = 0.0;
    } else {
      vehicle.front += 0.5 * (vehicle.speed + speed) * dt;
    }
    vehicle.speed = speed;
    // Never into the car ahead (which has moved already).
    const Ahead leader = Leader(lane, i);
    if (leader.found) {
      const double limit = leader.front - p.length - 0.1;
      if (vehicle.front > limit) {
        vehicle.front = std::max(vehicle.previousFront, limit);
        vehicle.speed = std::min(vehicle.speed, leader.speed);
      }
    }
    if (!vehicle.halted && vehicle.speed < kStoppedBelow) {
      vehicle.halted = true;
      vehicle.haltedSince = t;
      ++vehicle.stops;
    } else if (vehicle.halted && vehicle.speed > kMovingAbove) {
      vehicle.halted = false;
    }
    // Turning: so has one that passed the place it could have stopped at before red began.
    if (turning_ && !vehicle.committed && vehicle.front > lane.stopFront + kStopMargin)
      vehicle.committed = SignalsOn() && (Lamps(lane.lane->head) & safety::kRed) == 0;
    if (!vehicle.passedLine && vehicle.front >= lane.lane->stopLine)
      PassLine(lane, vehicle, t);
  }
  Leave(lane, t);
}

// The moment within the step ending at `t` at which a road user moving from `from` to `to` reached
// `mark`.
namespace {

double Crossed(double t, double step, double from, double to, double mark) {
  const double fraction = to > from ? (mark - from) / (to - from) : 1.0;
  return t - step + std::clamp(fraction, 0.0, 1.0) * step;
}

}  // namespace

void Traffic::PassLine(LaneState& lane, Vehicle& vehicle, double t) {
  vehicle.passedLine = true;
  if (!SignalsOn() || vehicle.clearing)
    return;
  const std::size_t index = static_cast<std::size_t>(&lane - lanes_.data());
  const std::uint8_t lamps = Lamps(lane.lane->head);
  if ((lamps & safety::kRed) != 0 && !vehicle.committed) {
    vehicle.ranRed = true;
    ++measures_->approaches[index].redRunners;
    const double when =
        Crossed(t, parameters_.step, vehicle.previousFront, vehicle.front, lane.lane->stopLine);
    Report("car %llu (%s) entered the %s on red at %.1f km/h, %.2f s after red began",
           static_cast<unsigned long long>(vehicle.id), lane.lane->id, junction_->title,
           vehicle.speed * 3.6, when - heads_[lane.lane->head].redSince);
  } else if (lamps == safety::kAmber || (lamps & safety::kRed) != 0) {
    vehicle.ranAmber = true;
    ++measures_->approaches[index].amberRunners;
  }
}

void Traffic::Leave(LaneState& lane, double t) {
  const std::size_t index = static_cast<std::size_t>(&lane - lanes_.data());
  for (std::size_t i = 0; i < lane.vehicles.size();) {
    const Vehicle& vehicle = lane.vehicles[i];
    const double end = routes_[vehicle.route].path->length;
    if (vehicle.front < end) {
      // Without turns the cars keep their order: none behind one still on the ground has left.
      if (!turning_)
        break;
      ++i;
      continue;
    }
    Departure departure;
    departure.id = vehicle.id;
    departure.kind = UserKind::car;
    departure.junction = junction_->kind;
    departure.approach = lane.lane->id;
    if (turning_)
      departure.movement = junction::TurnName(routes_[vehicle.route].turn);
    departure.arrival = vehicle.arrival;
    departure.departure = Crossed(t, parameters_.step, vehicle.previousFront, vehicle.front, end);
    departure.delay = departure.departure - vehicle.arrival - end / parameters_.desiredSpeed;
    departure.stops = vehicle.stops;
    departure.ranRed = vehicle.ranRed;
    departure.ranAmber = vehicle.ranAmber;
    ApproachMeasures& measures = measures_->approaches[index];
    ++measures.departed;
    measures.delaySum += departure.delay;
    if (turning_) {
      ApproachMeasures& movement = measures_->movements[vehicle.route];
      ++movement.departed;
      movement.delaySum += departure.delay;
      movement.redRunners += vehicle.ranRed ? 1 : 0;
      movement.amberRunners += vehicle.ranAmber ? 1 : 0;
    }
    lane.vehicles.erase(lane.vehicles.begin() + static_cast<std::ptrdiff_t>(i));
    listener_->Departed(departure);
  }
}

void Traffic::ArriveOnFoot(WalkState& walk, std::size_t side, double t) {
  Stream& stream = walk.arrivals[side];
  const std::size_t index = static_cast<std::size_t>(&walk - walks_.data());
  while (stream.next <= t) {
    if (!walk.outside[side].Push(stream.next))
      ++measures_->crosswalks[index].turnedAway;
    stream.next += stream.Gap();
  }
  while (walk.outside[side].Size() > 0 &&
         walk.people.size() < parameters_.pedestriansPerCrosswalk) {
    Pedestrian person;
    person.id = nextId_++;
    person.arrival = walk.outside[side].Front();
    walk.outside[side].Pop();
    person.direction = side == 0 ? 1 : -1;
    // Places fill from the kerb back, each row from the middle of the zebra out.
    const auto across =
        static_cast<std::size_t>(kLateralSpread * walk.walk->path.halfWidth / kPlaceSpacing + 1e-9);
    const std::size_t columns = 2 * across + 1;
    person.place = FreePlace(walk, person.direction);
    const std::size_t column = person.place % columns;
    const double row = static_cast<double>(person.place / columns);
    const double offset =
        static_cast<double>((column + 1) / 2) * (column % 2 == 1 ? 1.0 : -1.0) * kPlaceSpacing;
    const double back = kKerbSetback + row * kPlaceSpacing;
    person.at = person.previousAt = side == 0 ? -back : walk.walk->path.length + back;
    person.speed = stream.random.Between(parameters_.walkLow, parameters_.walkHigh);
    person.lateral = offset + stream.random.Between(-kPlaceJitter, kPlaceJitter);
    walk.people.push_back(person);
    if (junction_->requests)
      listener_->Requested();
  }
}

void Traffic::Walk(WalkState& walk, std::size_t index, double t) {
  Pedestrian& person = walk.people[index];
  person.previousAt = person.at;
  if (!person.walking)
    return;
  person.at += person.direction * person.speed * parameters_.step;
  const double length = walk.walk->path.length;
  const double goal = person.direction > 0 ? length + kKerbSetback : -kKerbSetback;
  if ((person.direction > 0 && person.at < goal) || (person.direction < 0 && person.at > goal))
    return;
  const std::size_t w = static_cast<std::size_t>(&walk - walks_.data());
  Departure departure;
  departure.id = person.id;
  departure.kind = UserKind::pedestrian;
  departure.junction = junction_->kind;
  departure.approach = walk.walk->id;
  departure.arrival = person.arrival;
  departure.departure = Crossed(t, parameters_.step, person.direction * person.previousAt,
                                person.direction * person.at, person.direction * goal);
  departure.delay = person.started - person.arrival;
  departure.stops = departure.delay > 0.0 ? 1 : 0;
  CrosswalkMeasures& measures = measures_->crosswalks[w];
  ++measures.crossed;
  measures.waitSum += departure.delay;
  measures.longestWait = std::max(measures.longestWait, departure.delay);
  walk.people[index] = walk.people.back();
  walk.people.pop_back();
  listener_->Departed(departure);
}

// No car is on the crosswalk, nor reaches it within the pedestrians' gap, nor one still crossing
// since the signals came on has yet to pass it. While the signals are dark or blinking, where
// nothing holds the cars but the pedestrians themselves, also none that could not stop before it
// at the comfortable deceleration, nor one let through the all-way stop that has yet to pass it.
bool Traffic::SafeToCross(const WalkState& walk) const {
  const Parameters& p = parameters_;
  for (const Span& span : walk.lanes) {
    if (turning_ && JustLeft(span.area, span.side))
      return false;
    for (const Vehicle& vehicle : lanes_[routes_[span.other].lane].vehicles) {
      if (vehicle.route != span.other)
        continue;
      const bool on = vehicle.front > span.near && vehicle.front - p.length < span.far;
      const bool coming =
          vehicle.front <= span.near && span.near - vehicle.front < vehicle.speed * p.pedestrianGap;
      if (on || coming)
        return false;
      if (vehicle.front > span.near)
        continue;
      if (vehicle.clearing)
        return false;
      if (SignalsOn())
        continue;
      const double room = std::max(0.0, span.near - kStopMargin - vehicle.front);
      const bool released = vehicle.intent == Intent::go || vehicle.passedLine;
      if (released || vehicle.speed * vehicle.speed > 2.0 * p.deceleration * room)
        return false;
    }
  }
  return true;
}

std::size_t Traffic::FreePlace(const WalkState& walk, int direction) const {
  std::uint64_t taken = 0;
  for (const Pedestrian& person : walk.people) {
    if (!person.walking && person.direction == direction && person.place < kPlaces)
      taken |= std::uint64_t{1} << person.place;
  }
  for (std::size_t place = 0; place < kPlaces; ++place) {
    if ((taken & (std::uint64_t{1} << place)) == 0)
      return place;
  }
  return kPlaces - 1;
}

// Who is inside each conflict area: two streams at once is a conflict; one entering after the
// other left gives a post-encroachment time.
void Traffic::Watch(double t) {
  for (AreaState& area : areas_)
    area.insideNow = {};
  const double length = parameters_.length;
  for (const LaneState& lane : lanes_) {
    for (const Vehicle& vehicle : lane.vehicles) {
      for (const Span& span : routes_[vehicle.route].spans) {
        if (vehicle.front > span.near && vehicle.front - length < span.far)
          areas_[span.area].insideNow[static_cast<std::size_t>(span.side)] = true;
      }
    }
  }
  for (const WalkState& walk : walks_) {
    for (const Pedestrian& person : walk.people) {
      for (const Span& span : walk.spans) {
        if (person.walking && person.at > span.near && person.at < span.far)
          areas_[span.area].insideNow[static_cast<std::size_t>(span.side)] = true;
      }
    }
  }
  for (std::size_t a = 0; a < areas_.size(); ++a) {
    AreaState& area = areas_[a];
    ConflictMeasures& measures = measures_->conflicts[a];
    const bool both = area.insideNow[0] && area.insideNow[1];
    if (both && !(area.inside[0] && area.inside[1])) {
      ++measures.conflicts;
      measures.Pet(0.0);
      const junction::ConflictArea& where = measures.area;
      Report("%s (%s) and %s (%s) inside the same conflict area at once",
             junction_->heads[where.firstHead].label, PathId(where.first),
             junction_->heads[where.secondHead].label, PathId(where.second));
    }
    for (std::size_t side = 0; side < 2; ++side) {
      const std::size_t other = 1 - side;
      if (area.insideNow[side] && !area.inside[side] && !area.insideNow[other] && area.left[other])
        measures.Pet(t - area.leftAt[other]);
      if (!area.insideNow[side] && area.inside[side]) {
        area.left[side] = true;
        area.leftAt[side] = t;
      }
    }
    area.inside = area.insideNow;
  }
}

void Traffic::SampleQueues(double t) {
  const Parameters& p = parameters_;
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    LaneState& lane = lanes_[i];
    std::size_t waiting = 0;
    double tail = lane.lane->stopLine;
    // Waiting outside, a car has had no free-flow time yet.
    double delay = static_cast<double>(lane.outside.Size()) * t - lane.outside.Sum();
    for (const Vehicle& vehicle : lane.vehicles) {
      delay += t - vehicle.arrival - std::max(0.0, vehicle.front) / p.desiredSpeed;
      if (vehicle.passedLine || vehicle.speed >= kStoppedBelow)
        continue;
      ++waiting;
      tail = std::min(tail, vehicle.front - p.length);
    }
    const std::size_t outside = lane.outside.Size();
    lane.queue = waiting + outside;
    double metres = lane.lane->stopLine - tail;
    metres += static_cast<double>(outside) * (p.length + p.minimumGap);
    ApproachMeasures& measures = measures_->approaches[i];
    measures.unserved = lane.vehicles.size() + outside;
    measures.unservedDelay = delay;
    measures.queueVehicles.Add(static_cast<double>(lane.queue));
    measures.queueMetres.Add(lane.queue == 0 ? 0.0 : metres);
  }
}

void Traffic::FillViews(double until) {
  views_.clear();
  const double fraction = std::clamp((until - clock_) / parameters_.step, 0.0, 1.0);
  for (const LaneState& lane : lanes_) {
    for (const Vehicle& vehicle : lane.vehicles) {
      const junction::Path& path = *routes_[vehicle.route].path;
      const double front =
          vehicle.previousFront + (vehicle.front - vehicle.previousFront) * fraction;
      if (front < 0.0)
        continue;  // still beyond the edge of the ground
      const double middle = front - parameters_.length / 2.0;
      const junction::Point at = path.At(middle);
      RoadUserView view;
      view.kind = UserKind::car;
      view.x = static_cast<float>(at.x);
      view.z = static_cast<float>(at.z);
      view.heading = static_cast<float>(Heading(path.DirectionAt(middle)));
      view.colour = vehicle.colour;
      view.braking = vehicle.acceleration < -0.5 || vehicle.speed < 0.1;
      const RouteState& route = routes_[vehicle.route];
      view.indicator = IndicatorOf(route.turn, front, route.curveFrom, route.curveTo);
      view.indicatorLit = view.indicator != Indicator::none && IndicatorLit(until, vehicle.id);
      views_.push_back(view);
    }
  }
  for (const WalkState& walk : walks_) {
    const junction::Path& path = walk.walk->path;
    for (const Pedestrian& person : walk.people) {
      const double along = person.previousAt + (person.at - person.previousAt) * fraction;
      const junction::Point centre = path.At(along);
      // The side offset follows the normal of the walking direction.
      RoadUserView view;
      view.kind = UserKind::pedestrian;
      view.x = static_cast<float>(centre.x - path.direction.z * person.lateral);
      view.z = static_cast<float>(centre.z + path.direction.x * person.lateral);
      view.heading = static_cast<float>(
          Heading({path.direction.x * person.direction, path.direction.z * person.direction}));
      view.colour = static_cast<std::uint8_t>(person.id % kColours);
      view.stride = person.walking
                        ? static_cast<float>(std::fmod(std::abs(along) / kStrideLength, 1.0))
                        : 0.0f;
      views_.push_back(view);
    }
  }
}

const char* Traffic::PathId(std::size_t path) const {
  return junction_->IdOf(path);
}

void Traffic::Report(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  listener_->Broke(text);
}

}  // namespace traffic
