// The traffic against queueing theory, its own model and the rules of the road: a queue
// discharges at the saturation flow the literature gives for one lane after a few seconds of
// start-up; evenly spaced arrivals below saturation wait as long as Webster's uniform delay says;
// under a green that never ends every car crosses at free-flow time; a following car accelerates
// as the Intelligent Driver Model's equation says and stops behind a standing queue within the
// comfortable deceleration; a post-encroachment time is the one worked out from two cars' paths;
// cars run the red only where the amber is too short to stop in, and a safe program gives no
// conflict; pedestrians press the button and walk on green only; the same seed gives the same road
// users; the queue's quantile and the delay of the cars still waiting count every car the pools
// hold, which stay within their bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/SignalProgram.h"
#include "sim/Simulation.h"
#include "tests/support/presets.h"
#include "traffic/Traffic.h"

namespace {

using junction::Kind;
using namespace std::chrono_literals;

// Remembers the departures and counts what else the traffic tells.
class Log : public traffic::Listener {
 public:
  void Departed(const traffic::Departure& departure) override { departures.push_back(departure); }
  void Broke(std::string_view rule) override { broken.emplace_back(rule); }
  void Requested() override { ++requests; }

  std::vector<traffic::Departure> departures;
  std::vector<std::string> broken;
  int requests = 0;
};

safety::SignalView AllRed(Kind kind) {
  safety::SignalView view;
  view.kind = kind;
  view.lamps.fill(safety::kRed);
  return view;
}

std::size_t LaneIndex(const junction::Description& junction, const char* id) {
  for (std::size_t i = 0; i < junction.lanes.size(); ++i) {
    if (junction.lanes[i].id == std::string_view(id))
      return i;
  }
  ADD_FAILURE() << "no lane " << id;
  return 0;
}

// A queue built up over a long red discharging at green: when each car crossed the stop line, and
// when it would have had it left the scene at free speed from there (its departure less the free
// travel from the line: the queueing-theory view of the same car), both from the start of green.
struct Discharge {
  std::vector<double> line;
  std::vector<double> virtualLine;
};

Discharge DischargeQueue(Kind kind, const char* laneId) {
  const junction::Description& junction = junction::Describe(kind);
  const std::size_t lane = LaneIndex(junction, laneId);
  traffic::Demand demand;
  demand.carsPerHour = 3000.0;
  demand.pedestriansPerHour = 0.0;
  demand.arrivals = traffic::Arrivals::uniform;
  const traffic::Parameters parameters = traffic::ForSpeedLimit(50.0);
  traffic::Measures measures(junction);
  Log log;
  traffic::Traffic traffic(junction, demand, parameters, 0.0, 1, 1, measures, log);
  safety::SignalView view = AllRed(kind);
  const double dt = parameters.step;
  double now = 0.0;
  for (int i = 0; i < 3600; ++i)
    traffic.Advance(now += dt, view);
  view.lamps[junction.lanes[lane].head] = safety::kGreen;
  const double green = now;
  const double stopLine = junction.lanes[lane].stopLine;
  const double end = junction.lanes[lane].path.length;
  Discharge discharge;
  std::map<std::uint64_t, double> before;
  for (int i = 0; i < 1200; ++i) {
    before.clear();
    for (const traffic::Vehicle& vehicle : traffic.Vehicles(lane))
      before[vehicle.id] = vehicle.front;
    traffic.Advance(now += dt, view);
    for (const traffic::Vehicle& vehicle : traffic.Vehicles(lane)) {
      const auto was = before.find(vehicle.id);
      if (was != before.end() && was->second < stopLine && vehicle.front >= stopLine) {
        const double fraction = (stopLine - was->second) / (vehicle.front - was->second);
        discharge.line.push_back(now - dt + fraction * dt - green);
      }
    }
  }
  for (const traffic::Departure& departure : log.departures) {
    if (departure.approach == std::string_view(laneId) && departure.departure > green)
      discharge.virtualLine.push_back(departure.departure -
                                      (end - stopLine) / parameters.desiredSpeed - green);
  }
  EXPECT_TRUE(log.broken.empty()) << log.broken.front();
  return discharge;
}

// Saturation headway between the 5th and the 25th car, and the start-up lost time: how much later
// the 25th car passes than it would had every car taken one saturation headway.
struct Flow {
  double headway = 0.0;
  double lostTime = 0.0;
};

Flow Measure(const std::vector<double>& times) {
  constexpr std::size_t kFirst = 5;
  constexpr std::size_t kLast = 25;
  EXPECT_GE(times.size(), kLast);
  if (times.size() < kLast)
    return {};
  Flow flow;
  flow.headway = (times[kLast - 1] - times[kFirst - 1]) / static_cast<double>(kLast - kFirst);
  flow.lostTime = times[kLast - 1] - static_cast<double>(kLast) * flow.headway;
  return flow;
}

TEST(Traffic, AQueueDischargesAtTheSaturationFlowOfOneLane) {
  // The crossroads' first car waits before the zebra in front of its stop line; the crossing's
  // at the line itself.
  const std::pair<Kind, const char*> lanes[] = {{Kind::crossroads, "northbound"},
                                                {Kind::crossroads, "westbound"},
                                                {Kind::crossing, "southbound"}};
  for (const auto& [kind, lane] : lanes) {
    const Flow flow = Measure(DischargeQueue(kind, lane).line);
    const double perHour = 3600.0 / flow.headway;
    EXPECT_GE(perHour, 1700.0) << lane;
    EXPECT_LE(perHour, 2100.0) << lane;
    EXPECT_GE(flow.lostTime, 1.0) << lane;
    EXPECT_LE(flow.lostTime, 5.0) << lane;
    std::printf("%s %s: saturation flow %.0f veh/h, start-up lost time %.2f s\n",
                junction::Describe(kind).id, lane, perHour, flow.lostTime);
  }
}

// A crossroads program: each direction red-amber 1 s, `green`, amber 3 s, all red 2 s.
programs::SignalProgram FixedTime(programs::Millis green, programs::Millis amber = 3s,
                                  programs::Millis allRed = 2s) {
  programs::DirectionTiming direction;
  direction.carsRedAmber = 1s;
  direction.carsGreen = green;
  direction.carsAmber = amber;
  direction.carsAllRed = allRed;
  direction.pedGreen = green;
  programs::SignalProgram program;
  program.name = "test";
  program.crossroads = programs::CrossroadsTiming{direction, direction};
  return program;
}

// Runs `setup` for `seconds` in frames of 1/60 s, calling `watch` after each frame.
template <typename Watch>
void RunFor(sim::Simulation& simulation, double seconds, Watch watch) {
  while (simulation.Now() < seconds) {
    simulation.Frame(1.0f / 60.0f, {});
    watch();
  }
}

TEST(Traffic, EvenArrivalsBelowSaturationWaitAsWebstersUniformDelay) {
  // Webster's uniform delay per vehicle, d1 = 0.5 C (1 - g/C)^2 / (1 - q/s), with s and the
  // effective green g measured on the model itself: g runs from the start of green plus the
  // start-up lost time (at the queue's virtual stop line) to the moment the last car that cannot
  // stop at the onset of amber passes the line, v0 / 2b after it.
  const Discharge discharge = DischargeQueue(Kind::crossroads, "northbound");
  const Flow flow = Measure(discharge.virtualLine);
  const traffic::Parameters parameters = traffic::ForSpeedLimit(50.0);
  const programs::SignalProgram program = FixedTime(20s);
  const double green = programs::Seconds(program.crossroads->northSouth.carsGreen);
  const double cycle = 2.0 * programs::Seconds(program.crossroads->northSouth.Length());
  const double effectiveGreen =
      green + parameters.desiredSpeed / (2.0 * parameters.deceleration) - flow.lostTime;
  for (const double carsPerHour : {200.0, 300.0, 400.0}) {
    sim::Setup setup;
    setup.program = &program;
    setup.traffic = traffic::Demand{carsPerHour, 0.0, 7, traffic::Arrivals::uniform};
    Log log;
    setup.departures = &log;
    sim::Simulation simulation(setup);
    simulation.SetViolationReports(false);
    RunFor(simulation, 4.0 * 3600.0, [] {});
    EXPECT_EQ(simulation.Violations(), 0);
    double sum = 0.0;
    int count = 0;
    for (const traffic::Departure& departure : log.departures) {
      if (departure.arrival < 600.0)
        continue;
      sum += departure.delay;
      ++count;
    }
    const double measured = sum / count;
    const double q = carsPerHour / 3600.0;
    const double red = 1.0 - effectiveGreen / cycle;
    const double webster = 0.5 * cycle * red * red / (1.0 - q * flow.headway);
    EXPECT_NEAR(measured, webster, 0.1 * webster) << carsPerHour << " veh/h";
    std::printf("%.0f veh/h: mean delay %.2f s, Webster's d1 %.2f s (C %.0f s, g %.2f s, s %.0f)\n",
                carsPerHour, measured, webster, cycle, effectiveGreen, 3600.0 / flow.headway);
  }
}

TEST(Traffic, UnderAGreenThatNeverEndsEveryCarCrossesAtFreeFlowTime) {
  // Without pedestrians nobody asks the crossing to stop its cars; one car every 30 s is never
  // near enough the one ahead to slow down for it.
  sim::Setup setup;
  setup.start = Kind::crossing;
  setup.traffic = traffic::Demand{120.0, 0.0, 3, traffic::Arrivals::uniform};
  Log log;
  setup.departures = &log;
  sim::Simulation simulation(setup);
  RunFor(simulation, 3.0 * 3600.0, [] {});
  int counted = 0;
  double sum = 0.0;
  for (const traffic::Departure& departure : log.departures) {
    if (departure.arrival < 30.0)
      continue;  // the controller starts from red
    // Never ahead of free flow: a car entering within a step moves no further than the rest of
    // that step takes it.
    EXPECT_GE(departure.delay, -1e-9) << "car " << departure.id;
    EXPECT_LE(departure.delay, 1e-6) << "car " << departure.id;
    EXPECT_EQ(departure.stops, 0);
    sum += departure.delay;
    ++counted;
  }
  EXPECT_GT(counted, 700);
  EXPECT_GE(sum, 0.0);
}

// The Intelligent Driver Model's acceleration as its authors write it: a [1 - (v/v0)^delta -
// (s*/s)^2] with s* = s0 + max(0, v T + v dv / (2 sqrt(a b))).
double IdmEquation(const traffic::Parameters& p, double v, double gap, double closing) {
  const double wanted =
      p.minimumGap +
      std::max(0.0,
               v * p.timeGap + v * closing / (2.0 * std::sqrt(p.acceleration * p.deceleration)));
  return p.acceleration *
         (1.0 - std::pow(v / p.desiredSpeed, p.exponent) - std::pow(wanted / gap, 2.0));
}

TEST(Traffic, ACarFollowsTheCarAheadAsTheIntelligentDriverModelSays) {
  // Poisson arrivals at a signal that turns red and green every 30 s: every car held by nothing
  // but the car ahead accelerates as the model's equation gives for the gap and the speeds at the
  // start of the step. A car that stops for the red is held by its stopping place where that
  // asks for more braking; a slow car ahead may hold it before a stretch to keep clear instead.
  const junction::Description& junction = junction::Describe(Kind::crossing);
  const std::size_t lane = LaneIndex(junction, "southbound");
  const traffic::Parameters p = traffic::ForSpeedLimit(50.0);
  traffic::Measures measures(junction, p);
  Log log;
  traffic::Traffic traffic(junction, traffic::Demand{1200.0, 0.0, 9, traffic::Arrivals::poisson}, p,
                           0.0, 1, 1, measures, log);
  safety::SignalView view = AllRed(Kind::crossing);
  std::map<std::uint64_t, double> expected;
  int checked = 0;
  int braking = 0;
  for (int i = 1; i <= 12000; ++i) {
    const int phase = i % 1200;
    view.lamps[junction.lanes[lane].head] =
        phase < 540 ? safety::kGreen : (phase < 600 ? safety::kAmber : safety::kRed);
    expected.clear();
    const std::span<const traffic::Vehicle> before = traffic.Vehicles(lane);
    for (std::size_t k = 1; k < before.size(); ++k) {
      const traffic::Vehicle& car = before[k];
      const traffic::Vehicle& leader = before[k - 1];
      const double a =
          IdmEquation(p, car.speed, leader.front - p.length - car.front, car.speed - leader.speed);
      const double stopping =
          IdmEquation(p, car.speed, traffic.StopFront(lane) + p.minimumGap - car.front, car.speed);
      if (leader.speed >= 2.0 && a > -p.emergencyDeceleration && a < stopping - 0.01)
        expected[car.id] = a;
    }
    traffic.Advance(i * p.step, view);
    for (const traffic::Vehicle& car : traffic.Vehicles(lane)) {
      const auto found = expected.find(car.id);
      if (found == expected.end())
        continue;
      ASSERT_NEAR(car.acceleration, found->second, 1e-9) << "car " << car.id << " at step " << i;
      ++checked;
      braking += found->second < -1.0 ? 1 : 0;
    }
  }
  EXPECT_TRUE(log.broken.empty()) << log.broken.front();
  EXPECT_GT(checked, 1000);
  EXPECT_GT(braking, 50);
}

TEST(Traffic, ACarBrakingTowardsAStandingQueueStaysComfortableAndStopsAtTheJamDistance) {
  // Cars every 30 s towards a red: the first stands at the line, each later one comes up at the
  // desired speed behind the one before.
  const junction::Description& junction = junction::Describe(Kind::crossing);
  const std::size_t lane = LaneIndex(junction, "southbound");
  const traffic::Parameters p = traffic::ForSpeedLimit(50.0);
  traffic::Measures measures(junction, p);
  Log log;
  traffic::Traffic traffic(junction, traffic::Demand{120.0, 0.0, 2, traffic::Arrivals::uniform}, p,
                           0.0, 1, 1, measures, log);
  const safety::SignalView view = AllRed(Kind::crossing);
  std::map<std::uint64_t, double> hardest;
  for (int i = 1; i <= 2400; ++i) {
    traffic.Advance(i * p.step, view);
    for (const traffic::Vehicle& car : traffic.Vehicles(lane))
      hardest[car.id] = std::min(hardest[car.id], car.acceleration);
  }
  // Each stands still the minimum gap behind the one ahead, less the little it rolls on within
  // the step in which it halts.
  const std::span<const traffic::Vehicle> cars = traffic.Vehicles(lane);
  ASSERT_GE(cars.size(), 3u);
  EXPECT_NEAR(cars[0].front, traffic.StopFront(lane), 0.15);
  for (std::size_t k = 1; k < cars.size(); ++k) {
    EXPECT_GE(hardest[cars[k].id], -p.deceleration) << "car " << cars[k].id;
    EXPECT_EQ(cars[k].speed, 0.0) << "car " << cars[k].id;
    EXPECT_NEAR(cars[k - 1].front - p.length - cars[k].front, p.minimumGap, 0.15)
        << "car " << cars[k].id;
  }
}

TEST(Traffic, APostEncroachmentTimeIsTheGapBetweenTwoCarsInTheirCommonArea) {
  // Every head green and one car on each of three lanes, so far apart that none slows down: each
  // drives at v0 = 50/3.6 m/s from its arrival at the start of its lane. A car is inside an area
  // from the step at whose end its front is past the area's near edge to the step at whose end
  // its rear (4.5 m back) is past the far edge; steps end every 0.05 s.
  // - The westbound car arrives at 6.879 s; its rear leaves 64-69 m of its lane when its front is
  //   at 73.5 m, at 6.879 + 73.5 / v0 = 12.171 s, seen at 12.20 s. The southbound car, arrived at
  //   8.635 s, reaches 59 m of its lane, the same area, at 8.635 + 59 / v0 = 12.883 s, seen at
  //   12.90 s: 0.70 s.
  // - The eastbound car, arrived at 1.645 s, leaves 59-64 m of its lane at 1.645 + 68.5 / v0 =
  //   6.577 s, seen at 6.60 s; the southbound car reaches 64 m at 13.243 s, seen at 13.25 s:
  //   6.65 s.
  const junction::Description& junction = junction::Describe(Kind::crossroads);
  const traffic::Parameters p = traffic::ForSpeedLimit(50.0);
  traffic::Measures measures(junction, p);
  Log log;
  traffic::Traffic traffic(junction, traffic::Demand{120.0, 0.0, 4, traffic::Arrivals::uniform}, p,
                           0.0, 1, 1, measures, log);
  safety::SignalView view = AllRed(Kind::crossroads);
  view.lamps.fill(safety::kGreen);
  for (int i = 1; i <= 600; ++i)
    traffic.Advance(i * p.step, view);
  EXPECT_TRUE(log.broken.empty()) << log.broken.front();
  std::map<std::string, double> arrival;
  for (const traffic::Departure& departure : log.departures)
    arrival[departure.approach] = departure.arrival;
  EXPECT_NEAR(arrival["westbound"], 6.879, 1e-3);
  EXPECT_NEAR(arrival["southbound"], 8.635, 1e-3);
  EXPECT_NEAR(arrival["eastbound"], 1.645, 1e-3);
  struct Case {
    const char* first;
    const char* second;
    double pet;
  };
  for (const Case c :
       {Case{"southbound", "westbound", 0.70}, Case{"southbound", "eastbound", 6.65}}) {
    const std::size_t first = LaneIndex(junction, c.first);
    const std::size_t second = LaneIndex(junction, c.second);
    const auto area =
        std::find_if(measures.conflicts.begin(), measures.conflicts.end(),
                     [&](const traffic::ConflictMeasures& m) {
                       return std::min(m.area.first, m.area.second) == std::min(first, second) &&
                              std::max(m.area.first, m.area.second) == std::max(first, second);
                     });
    ASSERT_NE(area, measures.conflicts.end()) << c.first << " x " << c.second;
    EXPECT_TRUE(area->measured) << c.first << " x " << c.second;
    EXPECT_NEAR(area->smallestPet, c.pet, 1e-9) << c.first << " x " << c.second;
    EXPECT_EQ(area->conflicts, 0u) << c.first << " x " << c.second;
  }
}

// Whether any car stands still on a crosswalk or in a conflict area.
std::string StandingInTheWay(const traffic::Traffic& traffic) {
  const junction::Description& junction = traffic.Junction();
  for (const junction::ConflictArea& area : junction::ConflictAreas(junction)) {
    for (const std::size_t path : {area.first, area.second}) {
      if (!junction.IsLane(path))
        continue;
      const junction::Stretch across = junction.lanes[path].path.Across(area.area);
      for (const traffic::Vehicle& vehicle : traffic.Vehicles(path)) {
        if (vehicle.speed < 0.1 && vehicle.front > across.near &&
            vehicle.front - traffic.Params().length < across.far) {
          return "car " + std::to_string(vehicle.id) + " stands on " + junction.lanes[path].id +
                 " at " + std::to_string(vehicle.front);
        }
      }
    }
  }
  return {};
}

TEST(Traffic, CarsRunTheRedOnlyWhereTheAmberIsTooShortToStopIn) {
  struct Case {
    const char* name;
    programs::SignalProgram program;
    bool runners;
  };
  // The classic timing's 1 s of amber; then 3 s of amber with 2 s for the last car to clear.
  programs::SignalProgram classic = FixedTime(5s, 1s, 1s);
  const Case cases[] = {{"1 s amber", classic, true}, {"3 s amber", FixedTime(20s), false}};
  for (const Case& c : cases) {
    sim::Setup setup;
    setup.program = &c.program;
    setup.traffic = traffic::Demand{400.0, 120.0, 11, traffic::Arrivals::poisson};
    Log log;
    setup.departures = &log;
    sim::Simulation simulation(setup);
    simulation.SetViolationReports(false);
    std::string standing;
    RunFor(simulation, 3600.0, [&] {
      if (standing.empty())
        standing = StandingInTheWay(*simulation.Traffic());
    });
    EXPECT_EQ(standing, "") << c.name;
    const auto ranRed = std::count_if(log.departures.begin(), log.departures.end(),
                                      [](const traffic::Departure& d) { return d.ranRed; });
    const traffic::Measures& measures = *simulation.Measures(Kind::crossroads);
    std::uint64_t counted = 0;
    for (const traffic::ApproachMeasures& approach : measures.approaches)
      counted += approach.redRunners;
    EXPECT_GE(counted, static_cast<std::uint64_t>(ranRed)) << c.name;
    if (c.runners) {
      EXPECT_GT(ranRed, 0) << c.name;
      EXPECT_GE(simulation.Violations(), ranRed) << c.name << ": each one is a broken rule";
    } else {
      EXPECT_EQ(ranRed, 0) << c.name;
      EXPECT_EQ(simulation.Violations(), 0) << c.name;
    }
  }
}

TEST(Traffic, PedestriansPressTheButtonAndStepOntoTheRoadOnlyOnGreen) {
  // Amber long enough to stop in: every broken rule would be the pedestrians' or the waiting cars'.
  programs::CrossingTiming timing;
  timing.carsAmber = 3s;
  timing.carsAllRed = 2s;
  programs::SignalProgram program;
  program.crossing = timing;
  sim::Setup setup;
  setup.program = &program;
  setup.start = Kind::crossing;
  setup.traffic = traffic::Demand{300.0, 300.0, 5, traffic::Arrivals::poisson};
  Log log;
  setup.departures = &log;
  sim::Simulation simulation(setup);
  std::map<std::uint64_t, bool> walking;
  std::size_t badStarts = 0;
  std::uint8_t lamps = simulation.Signals().lamps[1];
  RunFor(simulation, 1800.0, [&] {
    for (const traffic::Pedestrian& person : simulation.Traffic()->Pedestrians(0)) {
      if (person.walking && !walking[person.id] && lamps != safety::kGreen)
        ++badStarts;
      walking[person.id] = person.walking;
    }
    lamps = simulation.Signals().lamps[1];
  });
  EXPECT_EQ(badStarts, 0u);
  EXPECT_EQ(simulation.Violations(), 0);
  const auto crossed = std::count_if(
      log.departures.begin(), log.departures.end(),
      [](const traffic::Departure& d) { return d.kind == traffic::UserKind::pedestrian; });
  EXPECT_GT(crossed, 200);
  // Each arrival pressed the button as R does: marked in the plan.
  std::size_t marks = 0;
  const plan::SignalHistory::Marks& keyMarks = simulation.History().KeyMarks();
  for (std::size_t i = 0; i < keyMarks.Size(); ++i)
    marks += keyMarks[i].key == 'R' ? 1u : 0u;
  EXPECT_GT(marks, 0u);
  EXPECT_GE(simulation.Measures(Kind::crossing)->crosswalks[0].longestWait, 1.0);
}

// A key pressed at a simulated second.
struct Press {
  double at = 0.0;
  sim::Input input = sim::Input::off;
};

// Runs `simulation` to `seconds` in frames of 0.1 s, pressing `presses` (in order of time) as
// their moments come.
void RunPressing(sim::Simulation& simulation, double seconds, std::span<const Press> presses) {
  std::size_t next = 0;
  while (simulation.Now() < seconds) {
    std::vector<sim::Event> events;
    for (; next < presses.size() && presses[next].at <= simulation.Now(); ++next)
      events.push_back({presses[next].input, false});
    simulation.Frame(0.1f, events);
  }
}

TEST(Traffic, NoRuleIsBrokenThroughOffBlinkAndOnAndTheDarkJunctionKeepsServing) {
  // The lights are out from 100 s (112 s where they are toggled) to 240 s at least.
  using sim::Input;
  struct Case {
    const char* name;
    std::vector<Press> presses;
  };
  const Case cases[] = {
      {"off", {{100.0, Input::off}}},
      {"off, on", {{100.0, Input::off}, {250.0, Input::on}}},
      {"off, blink", {{100.0, Input::off}, {100.5, Input::blink}}},
      {"off, blink, off, on",
       {{100.0, Input::off}, {100.5, Input::blink}, {240.0, Input::off}, {241.0, Input::on}}},
      {"on and off quickly",
       {{100.0, Input::off},
        {103.0, Input::on},
        {106.0, Input::off},
        {109.0, Input::on},
        {112.0, Input::off},
        {250.0, Input::on}}},
  };
  for (const Kind kind : junction::kKinds) {
    for (const char* preset : {"de-50", "uk", "us-50"}) {
      const programs::SignalProgram program = shipped::Read(preset);
      for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
          const std::string what = std::string(junction::Describe(kind).id) + ", " + preset + ", " +
                                   c.name + ", seed " + std::to_string(seed);
          sim::Setup setup;
          setup.start = kind;
          setup.program = &program;
          setup.traffic = traffic::Demand{300.0, 30.0, seed, traffic::Arrivals::poisson};
          Log log;
          setup.departures = &log;
          sim::Simulation simulation(setup);
          simulation.SetViolationReports(false);
          RunPressing(simulation, 400.0, c.presses);
          EXPECT_EQ(simulation.Violations(), 0) << what;
          const auto servedInTheDark = std::count_if(
              log.departures.begin(), log.departures.end(), [&](const traffic::Departure& d) {
                return d.kind == traffic::UserKind::car && d.departure > 115.0 &&
                       d.departure < 240.0;
              });
          EXPECT_GT(servedInTheDark, 10) << what;
        }
      }
    }
  }
}

TEST(Traffic, WithTheLightsOutPedestriansCrossAtTheZebrasAndCarsGiveWay) {
  for (const Kind kind : junction::kKinds) {
    sim::Setup setup;
    setup.start = kind;
    setup.traffic = traffic::Demand{};
    Log log;
    setup.departures = &log;
    sim::Simulation simulation(setup);
    const Press off[] = {{1.0, sim::Input::off}};
    RunPressing(simulation, 3600.0, off);
    EXPECT_EQ(simulation.Violations(), 0) << junction::Describe(kind).id;
    const junction::Description& junction = junction::Describe(kind);
    const auto crossed = std::count_if(
        log.departures.begin(), log.departures.end(),
        [](const traffic::Departure& d) { return d.kind == traffic::UserKind::pedestrian; });
    // Two streams of 30 an hour at each crosswalk: nearly all of them cross, waiting little.
    const double arrived = 60.0 * static_cast<double>(junction.crosswalks.size());
    EXPECT_GT(static_cast<double>(crossed), 0.7 * arrived) << junction.id;
    const traffic::Measures& measures = *simulation.Measures(kind);
    for (const traffic::CrosswalkMeasures& walk : measures.crosswalks)
      EXPECT_LT(walk.longestWait, 60.0) << junction.id;
    // Every approach keeps being served, at most of its 300 cars an hour.
    for (const traffic::ApproachMeasures& approach : measures.approaches)
      EXPECT_GT(approach.departed, 150u) << junction.id;
  }
}

TEST(Traffic, AtTheDarkJunctionTheCarThatStoppedFirstGoesFirst) {
  const junction::Description& junction = junction::Describe(Kind::crossroads);
  const std::vector<junction::ConflictArea> areas = junction::ConflictAreas(junction);
  const auto crossing = [&](std::size_t a, std::size_t b) {
    return std::any_of(areas.begin(), areas.end(), [&](const junction::ConflictArea& area) {
      return (area.first == a && area.second == b) || (area.first == b && area.second == a);
    });
  };
  safety::SignalView dark;
  dark.kind = Kind::crossroads;
  dark.mode = safety::Mode::off;
  traffic::Measures measures(junction);
  Log log;
  traffic::Traffic traffic(junction, traffic::Demand{250.0, 30.0, 12}, traffic::ForSpeedLimit(50.0),
                           0.0, 1, 1, measures, log);
  // The first car before the line of each lane, as it was before the step.
  struct First {
    std::uint64_t id = 0;
    bool waiting = false;  // stopped dead at its line
    bool going = false;
    double since = 0.0;
  };
  const auto firsts = [&] {
    std::array<First, junction::kMaxLanes> result{};
    for (std::size_t lane = 0; lane < junction.lanes.size(); ++lane) {
      for (const traffic::Vehicle& vehicle : traffic.Vehicles(lane)) {
        if (vehicle.passedLine)
          continue;
        result[lane] = {vehicle.id, vehicle.stoppedAtLine && vehicle.speed == 0.0,
                        vehicle.intent == traffic::Intent::go, vehicle.stoppedAt};
        break;
      }
    }
    return result;
  };
  int turns = 0;
  double longest = 0.0;
  for (int step = 1; step <= 72000; ++step) {
    const std::array<First, junction::kMaxLanes> before = firsts();
    traffic.Advance(step * 0.05, dark);
    const double now = traffic.Clock();
    // Lanes whose waiting car was let go in this step; one of them at least had its turn.
    std::vector<std::size_t> gone;
    std::array<double, junction::kMaxLanes> since{};
    for (std::size_t lane = 0; lane < junction.lanes.size(); ++lane) {
      const std::span<const traffic::Vehicle> vehicles = traffic.Vehicles(lane);
      const auto it = std::find_if(vehicles.begin(), vehicles.end(),
                                   [&](const auto& v) { return v.id == before[lane].id; });
      if (it == vehicles.end() || it->intent != traffic::Intent::go || before[lane].going)
        continue;
      // Stopped before this step, or in it.
      const bool stopped = before[lane].waiting || it->stoppedAt == now;
      ASSERT_TRUE(stopped) << "at " << now << " s car " << it->id
                           << " went on without stopping at its line";
      gone.push_back(lane);
      since[lane] = it->stoppedAt;
    }
    if (gone.empty())
      continue;
    ++turns;
    const bool inTurn = std::any_of(gone.begin(), gone.end(), [&](std::size_t lane) {
      longest = std::max(longest, now - since[lane]);
      for (std::size_t other = 0; other < junction.lanes.size(); ++other) {
        if (before[other].waiting && crossing(lane, other) && before[other].since < since[lane]) {
          return false;
        }
      }
      return true;
    });
    ASSERT_TRUE(inTurn) << "at " << now << " s a car went before one that stopped earlier";
  }
  EXPECT_GT(turns, 400);
  EXPECT_LT(longest, 60.0) << "no car waits for ever at its line";
  EXPECT_TRUE(log.broken.empty());
}

TEST(Traffic, APedestrianNeverStepsOutInFrontOfACarTooCloseToStop) {
  // Cars every 6 s at free speed, and nothing but the pedestrians' own judgement between them
  // and the cars: cars and pedestrians both have green, or the lights are out.
  const junction::Description& junction = junction::Describe(Kind::crossing);
  safety::SignalView green;
  green.kind = Kind::crossing;
  green.lamps.fill(safety::kGreen);
  safety::SignalView dark = green;
  dark.mode = safety::Mode::off;
  dark.lamps = {};
  for (const safety::SignalView& view : {green, dark}) {
    const char* what = view.mode == safety::Mode::on ? "all green" : "dark";
    traffic::Measures measures(junction);
    Log log;
    traffic::Traffic traffic(junction, traffic::Demand{600.0, 240.0, 9, traffic::Arrivals::uniform},
                             traffic::ForSpeedLimit(50.0), 0.0, 1, 1, measures, log);
    for (double now = 0.0; now < 900.0;)
      traffic.Advance(now += 0.05, view);
    EXPECT_TRUE(log.broken.empty()) << what << ": " << log.broken.front();
    EXPECT_GT(measures.crosswalks[0].crossed, 50u) << what;
    EXPECT_GT(measures.approaches[0].departed, 50u) << what;
  }
}

TEST(Traffic, EveryPedestrianArrivingAtEitherKerbPressesTheButton) {
  const junction::Description& junction = junction::Describe(Kind::crossing);
  traffic::Measures measures(junction);
  Log log;
  traffic::Traffic traffic(junction, traffic::Demand{0.0, 120.0, 4, traffic::Arrivals::poisson},
                           traffic::ForSpeedLimit(50.0), 0.0, 1, 1, measures, log);
  // Nobody gets green: each arrival stays, the last of them has the highest number.
  std::array<int, 2> arrived{};
  std::uint64_t seen = 0;
  for (double now = 0.0; now < 600.0;) {
    const int before = log.requests;
    traffic.Advance(now += 0.05, AllRed(Kind::crossing));
    int arrivals = 0;
    for (const traffic::Pedestrian& person : traffic.Pedestrians(0)) {
      if (person.id > seen) {
        ++arrivals;
        ++arrived[person.direction > 0 ? 0 : 1];
      }
    }
    for (const traffic::Pedestrian& person : traffic.Pedestrians(0))
      seen = std::max(seen, person.id);
    ASSERT_EQ(log.requests - before, arrivals) << "at " << now << " s";
  }
  EXPECT_GT(arrived[0], 5);
  EXPECT_GT(arrived[1], 5);
}

TEST(Traffic, WaitingPedestriansEachStandInAPlaceOfTheirOwn) {
  // A busy crossing, from the rush at red to the kerbs emptying at green and filling again.
  programs::CrossingTiming timing;
  timing.carsAmber = 3s;
  timing.carsAllRed = 2s;
  programs::SignalProgram program;
  program.crossing = timing;
  sim::Setup setup;
  setup.program = &program;
  setup.start = Kind::crossing;
  setup.traffic = traffic::Demand{300.0, 3000.0, 8, traffic::Arrivals::poisson};
  sim::Simulation simulation(setup);
  std::size_t most = 0;
  std::string closest;
  RunFor(simulation, 900.0, [&] {
    const std::span<const traffic::Pedestrian> people = simulation.Traffic()->Pedestrians(0);
    std::size_t waiting = 0;
    for (std::size_t i = 0; i < people.size(); ++i) {
      if (people[i].walking)
        continue;
      ++waiting;
      for (std::size_t j = i + 1; j < people.size() && closest.empty(); ++j) {
        const double apart =
            std::hypot(people[i].at - people[j].at, people[i].lateral - people[j].lateral);
        if (!people[j].walking && apart < 0.5) {
          closest = std::to_string(people[i].id) + " and " + std::to_string(people[j].id) +
                    " stand " + std::to_string(apart) + " m apart";
        }
      }
    }
    most = std::max(most, waiting);
  });
  EXPECT_EQ(closest, "");
  EXPECT_GT(most, 20u);
  EXPECT_EQ(simulation.Violations(), 0);
}

TEST(Traffic, TheSameSeedGivesTheSameRoadUsersAndAnotherOneOthers) {
  const auto departures = [](std::uint64_t seed) {
    sim::Setup setup;
    setup.traffic = traffic::Demand{500.0, 100.0, seed, traffic::Arrivals::poisson};
    Log log;
    setup.departures = &log;
    sim::Simulation simulation(setup);
    simulation.SetViolationReports(false);
    RunFor(simulation, 600.0, [] {});
    std::string text;
    for (const traffic::Departure& d : log.departures) {
      text += std::to_string(d.id) + d.approach + std::to_string(d.departure) + "\n";
    }
    return text;
  };
  EXPECT_EQ(departures(1), departures(1));
  EXPECT_NE(departures(1), departures(2));
}

TEST(Traffic, TheQueueQuantileIsTheNearestRankOfItsValues) {
  struct Case {
    double fraction;
    double expected;
  };
  // 1, 2, ..., 100 in bins of one: the value itself, neither bin next to it.
  traffic::Histogram counts(128, 1.0);
  for (int value = 1; value <= 100; ++value)
    counts.Add(value);
  for (const Case c : {Case{0.95, 95.0}, Case{0.5, 50.0}, Case{0.01, 1.0}, Case{1.0, 100.0}})
    EXPECT_EQ(counts.Quantile(c.fraction), c.expected) << c.fraction;
  // Metres in bins of one: the lower edge of the value's bin; the last bin takes what lies beyond.
  traffic::Histogram metres(8, 1.0);
  for (const double value : {0.2, 3.7, 3.9, 5.5, 40.0})
    metres.Add(value);
  for (const Case c : {Case{0.2, 0.0}, Case{0.6, 3.0}, Case{0.8, 5.0}, Case{1.0, 7.0}})
    EXPECT_EQ(metres.Quantile(c.fraction), c.expected) << c.fraction;
  EXPECT_EQ(traffic::Histogram(4, 1.0).Quantile(0.95), 0.0) << "no values";
}

// An hour of evenly spaced arrivals at `carsPerHour` on every approach of the crossroads; the
// north-south head shows what `lamps` gives for the step's end, the others red.
template <typename Lamps>
void RunAnHour(traffic::Traffic& traffic, Lamps lamps, Log& log) {
  const junction::Description& junction = traffic.Junction();
  safety::SignalView view = AllRed(Kind::crossroads);
  const double dt = traffic.Params().step;
  for (int i = 1; i <= 72000; ++i) {
    view.lamps[junction.lanes[LaneIndex(junction, "northbound")].head] = lamps(i * dt);
    traffic.Advance(i * dt, view);
  }
  EXPECT_TRUE(log.broken.empty()) << log.broken.front();
}

TEST(Traffic, AnApproachThatNeverGetsGreenCountsItsWholeQueueAndItsDelaySoFar) {
  // The most demand there is: one arrival every half second, 7,200 in the hour, and each waits.
  const junction::Description& junction = junction::Describe(Kind::crossroads);
  const std::size_t lane = LaneIndex(junction, "eastbound");
  const traffic::Parameters parameters = traffic::ForSpeedLimit(50.0);
  traffic::Measures measures(junction, parameters);
  Log log;
  auto traffic = std::make_unique<traffic::Traffic>(
      junction, traffic::Demand{traffic::kMostPerHour, 0.0, 4, traffic::Arrivals::uniform},
      parameters, 0.0, 1, 1, measures, log);
  RunAnHour(
      *traffic, [](double) { return safety::kRed; }, log);
  const traffic::ApproachMeasures& waiting = measures.approaches[lane];
  EXPECT_EQ(waiting.departed, 0u);
  EXPECT_EQ(waiting.unserved, 7200u);
  EXPECT_EQ(waiting.turnedAway, 0u);
  EXPECT_EQ(traffic->Queue(lane), 7200u);
  // The queue grew evenly, so 95 % of the samples saw at most 0.95 of it; 6.5 m for each car
  // waiting outside the scene.
  EXPECT_NEAR(waiting.queueVehicles.Quantile(0.95), 0.95 * 7200.0, 1.0);
  EXPECT_NEAR(waiting.queueMetres.Quantile(0.95), 0.95 * 7200.0 * 6.5, 100.0);
  // They waited half the hour on average (those in the scene a few seconds less).
  EXPECT_NEAR(waiting.MeanDelayIncludingWaiting(), 1800.0, 2.0);
  EXPECT_EQ(waiting.MeanDelay(), 0.0);
  // A switch of junction ends the traffic: its road users are not counted.
  traffic.reset();
  EXPECT_EQ(measures.approaches[lane].unserved, 0u);
  EXPECT_EQ(measures.approaches[lane].MeanDelayIncludingWaiting(), 0.0);
}

TEST(Traffic, TheCarsStillWaitingAtTheEndCountInTheMeanDelay) {
  // 1,200 cars an hour: served in 42 s of green every minute for 40 minutes, then held at red.
  const junction::Description& junction = junction::Describe(Kind::crossroads);
  const std::size_t lane = LaneIndex(junction, "northbound");
  const traffic::Parameters parameters = traffic::ForSpeedLimit(50.0);
  traffic::Measures measures(junction, parameters);
  Log log;
  traffic::Traffic traffic(junction, traffic::Demand{1200.0, 0.0, 4, traffic::Arrivals::uniform},
                           parameters, 0.0, 1, 1, measures, log);
  RunAnHour(
      traffic,
      [](double t) {
        const double phase = std::fmod(t, 60.0);
        if (t >= 2400.0 || phase >= 45.0)
          return safety::kRed;
        return phase < 42.0 ? safety::kGreen : safety::kAmber;
      },
      log);
  const traffic::ApproachMeasures& served = measures.approaches[lane];
  EXPECT_GT(served.departed, 500u);
  EXPECT_EQ(served.unserved, traffic.Vehicles(lane).size() + traffic.Outside(lane));
  EXPECT_EQ(served.departed + served.unserved + served.turnedAway, 1200u);
  // Those that left waited little; the last 20 minutes' arrivals wait 10 minutes on average.
  const double all = (served.delaySum + static_cast<double>(served.unserved) * 600.0) /
                     static_cast<double>(served.departed + served.unserved);
  EXPECT_LT(served.MeanDelay(), 20.0);
  EXPECT_NEAR(served.MeanDelayIncludingWaiting(), all, 0.1 * all);
}

TEST(Traffic, MoreArrivalsThanRoomWaitOutsideTheScene) {
  const junction::Description& junction = junction::Describe(Kind::crossroads);
  traffic::Parameters parameters = traffic::ForSpeedLimit(50.0);
  parameters.outsidePerStream = 16;
  traffic::Measures measures(junction);
  Log log;
  traffic::Traffic traffic(junction, traffic::Demand{traffic::kMostPerHour, traffic::kMostPerHour},
                           parameters, 0.0, 1, 1, measures, log);
  double now = 0.0;
  for (int i = 0; i < 6000; ++i) {
    traffic.Advance(now += 0.05, AllRed(Kind::crossroads));
    for (std::size_t lane = 0; lane < junction.lanes.size(); ++lane) {
      ASSERT_LE(traffic.Vehicles(lane).size(), parameters.vehiclesPerLane);
      ASSERT_LE(traffic.Outside(lane), parameters.outsidePerStream);
    }
    for (std::size_t walk = 0; walk < junction.crosswalks.size(); ++walk)
      ASSERT_LE(traffic.Pedestrians(walk).size(), parameters.pedestriansPerCrosswalk);
  }
  EXPECT_GT(measures.approaches[0].turnedAway, 0u);
  EXPECT_GT(measures.crosswalks[0].turnedAway, 0u);
  EXPECT_GT(traffic.Queue(0), traffic.Outside(0)) << "the cars standing in the scene count too";
  EXPECT_TRUE(log.broken.empty());
}

}  // namespace
