// Turning traffic against its demand, the rules of the road and gap-acceptance theory: the turns
// taken keep to the shares asked; turning paths are curves tangent to the lanes they join; under
// signals that cycle, no two road users are ever in one conflict area at once and no car stands on
// a crosswalk, at both built-in junctions and the T-junction; a permitted left turn's capacity
// falls with the oncoming flow as the capacity manual's gap-acceptance formula says; a turning
// car indicates its side from a fixed distance before its curve to its end, blinking at the rate
// the lighting rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "junction/FileJunction.h"
#include "programs/JunctionFile.h"
#include "traffic/Indicators.h"
#include "traffic/Traffic.h"

namespace {

using junction::Kind;
using junction::Turn;

class Log : public traffic::Listener {
 public:
  void Departed(const traffic::Departure& departure) override { departures.push_back(departure); }
  void Broke(std::string_view rule) override { broken.emplace_back(rule); }
  void Requested() override {}

  std::vector<traffic::Departure> departures;
  std::vector<std::string> broken;
};

const junction::FileJunction& TJunction() {
  static const std::shared_ptr<const junction::FileJunction> built = [] {
    std::string error;
    const auto read = programs::ReadJunction(KZ_SOURCE_ROOT "/junctions/t-junction.toml", error);
    EXPECT_TRUE(read) << error;
    return std::shared_ptr<const junction::FileJunction>(junction::FileJunction::Build(*read));
  }();
  return *built;
}

std::size_t HeadIndex(const junction::Description& junction, const char* id) {
  const std::size_t head = junction.HeadIndex(id);
  EXPECT_LT(head, junction.HeadCount()) << id;
  return head;
}

// A cycle of stages, each a set of heads green for `green` seconds, then amber for the vehicles'
// heads (red at once for the pedestrians') and an all-red, over and over.
struct Cycle {
  std::vector<std::vector<std::size_t>> stages;
  double green = 30.0;
  double amber = 3.0;
  double allRed = 3.0;
  // Off or blinking: the junction is an all-way stop, whatever the stages say.
  safety::Mode mode = safety::Mode::on;

  std::uint8_t Lamps(const junction::Description& junction, std::size_t head, double t) const {
    const double stage = green + amber + allRed;
    const double into = std::fmod(t, stage * static_cast<double>(stages.size()));
    const auto& heads = stages[static_cast<std::size_t>(into / stage)];
    const double at = std::fmod(into, stage);
    if (std::find(heads.begin(), heads.end(), head) == heads.end() || at >= green + amber)
      return safety::kRed;
    if (at < green)
      return safety::kGreen;
    return junction.IsTraffic(head) ? safety::kAmber : safety::kRed;
  }
};

// Where a car of route `route` stands on a crosswalk: the stretches along the route of the
// crosswalks it crosses.
std::vector<junction::Stretch> CrosswalksAlong(const junction::Description& junction,
                                               std::size_t route) {
  std::vector<junction::Stretch> stretches;
  for (const junction::ConflictArea& area : junction::ConflictAreas(junction)) {
    if ((area.first == route && !junction.IsLane(area.second)) ||
        (area.second == route && !junction.IsLane(area.first))) {
      stretches.push_back(junction.PathOf(route).Across(area.area));
    }
  }
  return stretches;
}

struct Outcome {
  std::vector<std::string> broken;
  std::string standingOnCrosswalk;
  std::uint64_t conflicts = 0;
  std::vector<traffic::Departure> departures;
};

// An hour of turning traffic at `junction` under `cycle`.
Outcome RunTurning(const junction::Description& junction, const Cycle& cycle,
                   const traffic::Demand& demand, double hours = 1.0) {
  const traffic::Parameters parameters = traffic::ForSpeedLimit(50.0);
  traffic::Measures measures(junction);
  Log log;
  traffic::Traffic traffic(junction, demand, parameters, 0.0, 1, 1, measures, log);
  std::vector<std::vector<junction::Stretch>> crosswalks;
  for (std::size_t route = 0; route < junction.VehiclePaths(); ++route)
    crosswalks.push_back(CrosswalksAlong(junction, route));
  safety::SignalView view;
  view.kind = junction.kind;
  view.mode = cycle.mode;
  Outcome outcome;
  const auto steps = static_cast<int>(hours * 72000.0);
  for (int i = 1; i <= steps; ++i) {
    const double t = i * parameters.step;
    for (std::size_t head = 0; head < junction.HeadCount(); ++head)
      view.lamps[head] = cycle.Lamps(junction, head, t);
    traffic.Advance(t, view);
    for (std::size_t lane = 0; lane < junction.lanes.size() && outcome.standingOnCrosswalk.empty();
         ++lane) {
      for (const traffic::Vehicle& vehicle : traffic.Vehicles(lane)) {
        for (const junction::Stretch& walk : crosswalks[vehicle.route]) {
          if (vehicle.speed < 0.1 && vehicle.front > walk.near &&
              vehicle.front - parameters.length < walk.far) {
            outcome.standingOnCrosswalk = "car " + std::to_string(vehicle.id) + " (" +
                                          junction.IdOf(vehicle.route) + ") at " +
                                          std::to_string(t) + " s";
          }
        }
      }
    }
  }
  for (const traffic::ConflictMeasures& area : measures.conflicts)
    outcome.conflicts += area.conflicts;
  outcome.broken = log.broken;
  outcome.departures = log.departures;
  return outcome;
}

traffic::Demand Turns(std::uint64_t seed) {
  traffic::Demand demand;
  demand.seed = seed;
  demand.turns = traffic::TurnShares{20.0, 60.0, 20.0};
  return demand;
}

TEST(Turning, ACurveJoinsItsLaneAndTheLaneOutTangentially) {
  const junction::Description& turning = junction::DescribeTurning(Kind::crossroads);
  const junction::Description& plain = junction::Describe(Kind::crossroads);
  ASSERT_EQ(turning.routes.size(), 3 * plain.lanes.size());
  for (const junction::Route& route : turning.routes) {
    const junction::Path& lane = plain.lanes[route.lane].path;
    const junction::Path& exit = plain.lanes[route.exit].path;
    // Up to the curve the route is its lane; from its end on, the lane out.
    const junction::Point before = route.path.At(route.curveFrom);
    EXPECT_NEAR(lane.Along(before), route.curveFrom, 1e-9) << route.id;
    const junction::Point after = route.path.At(route.path.length);
    EXPECT_NEAR(after.x, exit.At(exit.length).x, 1e-9) << route.id;
    EXPECT_NEAR(after.z, exit.At(exit.length).z, 1e-9) << route.id;
    if (route.turn == Turn::through) {
      EXPECT_EQ(route.radius, 0.0) << route.id;
      continue;
    }
    // A quarter turn of radius r is r pi / 2 long; its chords stay within a few centimetres.
    EXPECT_NEAR(route.curveTo - route.curveFrom, route.radius * M_PI / 2.0, 0.02 * route.radius)
        << route.id;
    const junction::Point in = route.path.DirectionAt(route.curveFrom + 0.01);
    const junction::Point out = route.path.DirectionAt(route.curveTo + 0.01);
    EXPECT_GT(in.x * lane.direction.x + in.z * lane.direction.z, std::cos(0.1)) << route.id;
    EXPECT_NEAR(out.x * exit.direction.x + out.z * exit.direction.z, 1.0, 1e-12) << route.id;
  }
  // A left turn crosses the oncoming lane, though both go under one head; a lane's own routes
  // share its way in and do not meet.
  const auto meet = [&](const char* a, const char* b) {
    for (const junction::ConflictArea& area : junction::ConflictAreas(turning)) {
      const std::string first = turning.IdOf(area.first);
      const std::string second = turning.IdOf(area.second);
      if ((first == a && second == b) || (first == b && second == a))
        return true;
    }
    return false;
  };
  EXPECT_TRUE(meet("northbound left", "southbound through"));
  EXPECT_TRUE(meet("northbound right", "east"));
  EXPECT_FALSE(meet("northbound left", "northbound through"));
  EXPECT_FALSE(meet("northbound through", "southbound through"));
}

TEST(Turning, OverAnHourTheMovementsKeepToTheirShares) {
  const junction::Description& junction = junction::DescribeTurning(Kind::crossroads);
  Cycle cycle;
  cycle.stages = {{0, 2}, {1, 3}};
  const Outcome outcome = RunTurning(junction, cycle, Turns(3));
  std::array<double, 3> counted{};
  double cars = 0.0;
  for (const traffic::Departure& departure : outcome.departures) {
    if (departure.kind != traffic::UserKind::car)
      continue;
    const std::string_view movement = departure.movement;
    counted[movement == "left" ? 0 : movement == "through" ? 1 : 2] += 1.0;
    cars += 1.0;
  }
  ASSERT_GT(cars, 800.0);
  const std::array<double, 3> asked{20.0, 60.0, 20.0};
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(100.0 * counted[k] / cars, asked[k], 5.0) << k;
}

TEST(Turning, NoTwoRoadUsersShareAConflictAreaAndNoCarStandsOnACrosswalk) {
  struct Case {
    const char* name;
    const junction::Description* junction;
    Cycle cycle;
  };
  const junction::Description& t = TJunction().DescribeTurning();
  Cycle crossroads;
  crossroads.stages = {{0, 2}, {1, 3}};
  Cycle crossing;
  crossing.stages = {{0}, {1}};
  Cycle tJunction;
  tJunction.stages = {{HeadIndex(t, "main_w"), HeadIndex(t, "main_e"), HeadIndex(t, "ped_south")},
                      {HeadIndex(t, "main_e"), HeadIndex(t, "left_e")},
                      {HeadIndex(t, "side")},
                      {HeadIndex(t, "ped_west"), HeadIndex(t, "ped_south")}};
  const Case cases[] = {
      {"crossroads", &junction::DescribeTurning(Kind::crossroads), crossroads},
      {"crossing", &junction::DescribeTurning(Kind::crossing), crossing},
      {"T-junction", &t, tJunction},
  };
  for (const Case& c : cases) {
    for (const std::uint64_t seed : {5u, 6u, 11u, 14u}) {
      traffic::Demand demand = Turns(seed);
      demand.pedestriansPerHour = 120.0;
      const Outcome outcome = RunTurning(*c.junction, c.cycle, demand);
      EXPECT_EQ(outcome.conflicts, 0u) << c.name << " seed " << seed;
      EXPECT_TRUE(outcome.broken.empty())
          << c.name << " seed " << seed << ": " << outcome.broken.front();
      EXPECT_EQ(outcome.standingOnCrosswalk, "") << c.name << " seed " << seed;
      const auto turned = std::count_if(
          outcome.departures.begin(), outcome.departures.end(), [](const traffic::Departure& d) {
            return d.kind == traffic::UserKind::car && std::string_view(d.movement) != "through";
          });
      if (c.junction->kind != Kind::crossing) {
        EXPECT_GT(turned, 200) << c.name << " seed " << seed;
      }
    }
  }
}

// At the default demand with a fifth of the cars turning each way, under signals that cycle and
// as an all-way stop (the signals off or blinking): no two road users in one conflict area, no car
// standing on a crosswalk, and, with the signals dark, no deadlock: every approach's cars still
// leave in the last quarter of the hour.
TEST(Turning, TurnersKeepClearUnderSignalsAndAsAnAllWayStop) {
  const junction::Description& t = TJunction().DescribeTurning();
  Cycle crossroads;
  crossroads.stages = {{0, 2}, {1, 3}};
  Cycle tJunction;
  tJunction.stages = {{HeadIndex(t, "main_w"), HeadIndex(t, "main_e"), HeadIndex(t, "ped_south")},
                      {HeadIndex(t, "main_e"), HeadIndex(t, "left_e")},
                      {HeadIndex(t, "side")},
                      {HeadIndex(t, "ped_west"), HeadIndex(t, "ped_south")}};
  struct Case {
    const char* name;
    const junction::Description* junction;
    Cycle cycle;
  };
  std::vector<Case> cases;
  for (const safety::Mode mode : {safety::Mode::on, safety::Mode::off, safety::Mode::blinking}) {
    crossroads.mode = mode;
    tJunction.mode = mode;
    cases.push_back({"crossroads", &junction::DescribeTurning(Kind::crossroads), crossroads});
    cases.push_back({"T-junction", &t, tJunction});
  }
  for (const Case& c : cases) {
    const std::string name =
        std::string(c.name) + (c.cycle.mode == safety::Mode::on ? " signalled" : " all-way stop");
    const Outcome outcome = RunTurning(*c.junction, c.cycle, Turns(7));
    EXPECT_EQ(outcome.conflicts, 0u) << name;
    EXPECT_TRUE(outcome.broken.empty()) << name << ": " << outcome.broken.front();
    EXPECT_EQ(outcome.standingOnCrosswalk, "") << name;
    if (c.cycle.mode == safety::Mode::on)
      continue;
    for (const junction::Lane& lane : c.junction->lanes) {
      EXPECT_TRUE(std::any_of(outcome.departures.begin(), outcome.departures.end(),
                              [&](const traffic::Departure& d) {
                                return d.departure > 2700.0 &&
                                       std::string_view(d.approach) == lane.id;
                              }))
          << name << ": no car from " << lane.id << " left in the last quarter hour";
    }
  }
}

// Cars from the north-bound lane, all turning left (or all going through), queued without end,
// through traffic from the south-bound one at `oncoming` vehicles an hour (Poisson), both under a
// green that never ends.
struct LeftTurns {
  double capacity = 0.0;  // the left turners that leave per hour
  // The follow-up headways: between turners entering the area they share with the oncoming lane
  // one after the other in one gap of the oncoming stream, with no oncoming car between them.
  std::vector<double> followUps;
  // How long an oncoming car at free speed takes to pass that area, front in to rear out.
  double passing = 0.0;
  // When the oncoming cars entered it.
  std::vector<double> oncoming;
};

LeftTurns LeftTurnCapacity(double oncoming, Turn northbound = Turn::left) {
  std::vector<junction::Route> routes;
  for (const junction::Route& route : junction::DescribeTurning(Kind::crossroads).routes) {
    if (route.lane == 0 ? route.turn == northbound : route.turn == Turn::through)
      routes.push_back(route);
  }
  for (junction::Route& route : routes)
    route.share = 100.0;
  junction::Description junction = junction::DescribeTurning(Kind::crossroads);
  junction.routes = routes;
  traffic::Demand demand;
  demand.pedestriansPerHour = 0.0;
  demand.seed = 17;
  demand.approaches = {{"northbound", 1800.0}, {"southbound", oncoming}};
  const traffic::Parameters parameters = traffic::ForSpeedLimit(50.0);
  traffic::Measures measures(junction);
  Log log;
  traffic::Traffic traffic(junction, demand, parameters, 0.0, 1, 1, measures, log);
  safety::SignalView view;
  view.kind = Kind::crossroads;
  view.lamps.fill(safety::kRed);
  view.lamps[junction.lanes[0].head] = safety::kGreen;
  // Where each lane's cars enter the area where the turners' and the oncoming cars' bodies meet
  // (route 0 is the north-bound lane's, route 1 the south-bound one's); through cars from the
  // north-bound lane are counted where they enter the box.
  std::array<double, 2> entry{junction.lanes[0].path.length / 2.0 - 5.0, 0.0};
  double passing = 0.0;
  for (const junction::ConflictArea& area :
       junction::BodyConflictAreas(junction, parameters.bodyHalfWidth)) {
    if (area.first == 0 && area.second == 1 && area.area.count > 0) {
      entry = {junction.PathOf(0).Across(area.area).near,
               junction.PathOf(1).Across(area.area).near};
      const junction::Stretch theirs = junction.PathOf(1).Across(area.area);
      EXPECT_GT(theirs.far - theirs.near, 1.0);
      EXPECT_LT(theirs.far - theirs.near, 6.0) << "a body's width across a lane, not the lane's";
      passing = (theirs.far - theirs.near + parameters.length) / parameters.desiredSpeed;
    }
  }
  LeftTurns result;
  result.passing = passing;
  constexpr double kWarmUp = 600.0;
  constexpr double kHours = 3.0;
  double lastTurner = -1.0;
  std::map<std::uint64_t, double> before;
  for (int i = 1; i <= static_cast<int>((kWarmUp + kHours * 3600.0) * 20.0); ++i) {
    before.clear();
    for (std::size_t lane = 0; lane < 2; ++lane) {
      for (const traffic::Vehicle& v : traffic.Vehicles(lane))
        before[v.id] = v.front;
    }
    const double t = i * parameters.step;
    traffic.Advance(t, view);
    for (std::size_t lane = 0; lane < 2; ++lane) {
      for (const traffic::Vehicle& v : traffic.Vehicles(lane)) {
        const auto was = before.find(v.id);
        if (was == before.end() || was->second >= entry[lane] || v.front < entry[lane])
          continue;
        if (lane == 1 && t > kWarmUp)
          result.oncoming.push_back(t);
        if (lane == 0 && lastTurner >= 0.0 && t > kWarmUp)
          result.followUps.push_back(t - lastTurner);
        lastTurner = lane == 0 ? t : -1.0;
      }
    }
  }
  EXPECT_TRUE(log.broken.empty()) << log.broken.front();
  EXPECT_EQ(traffic.Outside(1), 0u) << "the oncoming stream flows freely";
  const auto turned =
      std::count_if(log.departures.begin(), log.departures.end(), [&](const traffic::Departure& d) {
        return d.departure > kWarmUp && std::string_view(d.approach) == "northbound";
      });
  result.capacity = static_cast<double>(turned) / kHours;
  return result;
}

// The turners gap-acceptance theory lets through per hour in the gaps `entries` leave: in a gap of
// h >= tc, 1 + floor((h - tc) / tf) of them.
double TurnersInGaps(const std::vector<double>& entries, double tc, double tf, double hours) {
  double turners = 0.0;
  for (std::size_t k = 1; k < entries.size(); ++k) {
    const double gap = entries[k] - entries[k - 1];
    if (gap >= tc)
      turners += 1.0 + std::floor((gap - tc) / tf);
  }
  return turners / hours;
}

TEST(Turning, ATurningCarIndicatesItsSideFromThirtyMetresBeforeItsCurveToItsEnd) {
  const junction::Description& junction = junction::DescribeTurning(Kind::crossroads);
  for (const junction::Route& route : junction.routes) {
    const traffic::Indicator side = route.turn == Turn::left    ? traffic::Indicator::left
                                    : route.turn == Turn::right ? traffic::Indicator::right
                                                                : traffic::Indicator::none;
    const double from = route.curveFrom - traffic::kIndicateBefore;
    struct Place {
      double front;
      traffic::Indicator shown;
    };
    const Place places[] = {
        {0.0, traffic::Indicator::none},
        {from - 0.01, traffic::Indicator::none},
        {from + 0.01, side},
        {(route.curveFrom + route.curveTo) / 2.0, side},
        {route.curveTo - 0.01, side},
        {route.curveTo + 0.01, traffic::Indicator::none},
        {route.path.length, traffic::Indicator::none},
    };
    for (const Place& place : places) {
      EXPECT_EQ(traffic::IndicatorOf(route.turn, place.front, route.curveFrom, route.curveTo),
                place.shown)
          << route.id << " at " << place.front << " m";
    }
  }
}

TEST(Turning, AnIndicatorBlinksOneAndAHalfTimesASecondOnTheSimulatedClock) {
  constexpr double kDt = 0.001;
  std::vector<std::vector<bool>> lit;
  for (const std::uint64_t id : {1u, 2u, 1000u}) {
    std::vector<bool> samples;
    for (int i = 0; i < 20000; ++i)
      samples.push_back(traffic::IndicatorLit(i * kDt, id));
    // Over 20 s: 30 flashes (90 a minute), each lit for half of its period.
    int onsets = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
      onsets += samples[i] && !samples[i - 1] ? 1 : 0;
    EXPECT_NEAR(onsets, 30, 1) << "car " << id;
    const auto on = std::count(samples.begin(), samples.end(), true);
    EXPECT_NEAR(static_cast<double>(on) / static_cast<double>(samples.size()), 0.5, 0.01)
        << "car " << id;
    lit.push_back(samples);
  }
  // Cars one after the other do not blink in step.
  EXPECT_NE(lit[0], lit[1]);
}

// In a run with turns, a car the scene shows indicating lies on a route turning to that side,
// within the stretch it indicates on; without turns no car indicates.
TEST(Turning, TheSceneShowsIndicatorsOnlyOnTurningCarsNearTheirCurves) {
  const junction::Description& junction = junction::DescribeTurning(Kind::crossroads);
  const traffic::Parameters parameters = traffic::ForSpeedLimit(50.0);
  Cycle cycle;
  cycle.stages = {{0, 2}, {1, 3}};
  safety::SignalView view;
  view.kind = junction.kind;
  const auto onRouteNearCurve = [&](const traffic::RoadUserView& car, Turn turn) {
    for (const junction::Route& route : junction.routes) {
      if (route.turn != turn)
        continue;
      const junction::Point at{car.x, car.z};
      const double along = route.path.Along(at);
      const junction::Point on = route.path.At(along);
      const double front = along + parameters.length / 2.0;
      if (std::hypot(on.x - at.x, on.z - at.z) < 0.2 &&
          front > route.curveFrom - traffic::kIndicateBefore - 0.5 && front < route.curveTo + 0.5)
        return true;
    }
    return false;
  };
  for (const bool turning : {true, false}) {
    traffic::Demand demand;
    if (turning)
      demand.turns = traffic::TurnShares{30.0, 40.0, 30.0};
    const junction::Description& runOn = turning ? junction : junction::Describe(Kind::crossroads);
    traffic::Measures measures(runOn);
    Log log;
    traffic::Traffic traffic(runOn, demand, parameters, 0.0, 1, 1, measures, log);
    std::array<int, 3> seen{};
    for (int i = 1; i <= 12000; ++i) {
      const double t = i * parameters.step;
      for (std::size_t head = 0; head < runOn.HeadCount(); ++head)
        view.lamps[head] = cycle.Lamps(runOn, head, t);
      traffic.Advance(t, view);
      for (const traffic::RoadUserView& car : traffic.Views()) {
        seen[static_cast<std::size_t>(car.indicator)] += 1;
        if (car.indicator == traffic::Indicator::left) {
          EXPECT_TRUE(onRouteNearCurve(car, Turn::left)) << car.x << ", " << car.z << " at " << t;
        } else if (car.indicator == traffic::Indicator::right) {
          EXPECT_TRUE(onRouteNearCurve(car, Turn::right)) << car.x << ", " << car.z << " at " << t;
        } else {
          EXPECT_FALSE(car.indicatorLit);
        }
      }
      if (::testing::Test::HasFailure())
        return;
    }
    const std::size_t left = static_cast<std::size_t>(traffic::Indicator::left);
    const std::size_t right = static_cast<std::size_t>(traffic::Indicator::right);
    if (turning) {
      EXPECT_GT(seen[left], 0);
      EXPECT_GT(seen[right], 0);
    } else {
      EXPECT_EQ(seen[left] + seen[right], 0);
    }
  }
}

TEST(Turning, APermittedLeftTurnsCapacityFallsWithTheOncomingFlow) {
  // With no oncoming flow the turn discharges at the saturation flow of a turn, below that of
  // through traffic; with more oncoming traffic it finds fewer gaps of the critical headway.
  const double through = LeftTurnCapacity(0.0, Turn::through).capacity;
  double capacity = LeftTurnCapacity(0.0).capacity;
  EXPECT_LT(capacity, 0.8 * through);
  EXPECT_GT(capacity, 0.4 * through);
  // Harders' formula of the capacity manual, c = v e^(-v tc / 3600) / (1 - e^(-v tf / 3600)),
  // with the model's critical headway tc and its follow-up headway tf (the mean headway of turners
  // entering one after the other in one gap of the oncoming stream). The model's turner waits for
  // a lag of the critical gap after the last oncoming car has left the area: front to front, its
  // critical headway is that and the time that car took to pass. The formula takes the oncoming
  // stream as random (Poisson); a single lane of it bunches behind slower cars as the flow grows,
  // which leaves fewer long gaps, so beyond some 600 vehicles an hour the turn is held against the
  // gaps the stream did leave.
  const traffic::Parameters parameters = traffic::ForSpeedLimit(50.0);
  for (const double v : {150.0, 300.0, 450.0, 600.0, 800.0}) {
    const LeftTurns turns = LeftTurnCapacity(v);
    double tf = 0.0;
    for (const double headway : turns.followUps)
      tf += headway;
    tf /= static_cast<double>(turns.followUps.size());
    const double tc = parameters.criticalGap + turns.passing;
    const double harders = v * std::exp(-v * tc / 3600.0) / (1.0 - std::exp(-v * tf / 3600.0));
    const double inGaps = TurnersInGaps(turns.oncoming, tc, tf, 3.0);
    EXPECT_LT(turns.capacity, capacity) << v << " oncoming vehicles an hour";
    if (v <= 600.0) {
      EXPECT_NEAR(turns.capacity, harders, 0.2 * harders) << v << " oncoming vehicles an hour";
    }
    EXPECT_NEAR(turns.capacity, inGaps, 0.2 * inGaps) << v << " oncoming vehicles an hour";
    capacity = turns.capacity;
  }
}

}  // namespace
