// The traffic against queueing theory and the rules of the road: a queue discharges at the
// saturation flow the literature gives for one lane after a few seconds of start-up; evenly spaced
// arrivals below saturation wait as long as Webster's uniform delay says; under a green that never
// ends every car crosses at free-flow time; cars run the red only where the amber is too short to
// stop in, and a safe program gives no conflict; pedestrians press the button and walk on green
// only; the same seed gives the same road users; the pools stay within their bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "control/SignalProgram.h"
#include "sim/Simulation.h"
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
  // Without pedestrians nobody asks the crossing to stop its cars.
  sim::Setup setup;
  setup.start = Kind::crossing;
  setup.traffic = traffic::Demand{600.0, 0.0, 3, traffic::Arrivals::uniform};
  Log log;
  setup.departures = &log;
  sim::Simulation simulation(setup);
  RunFor(simulation, 3600.0, [] {});
  int counted = 0;
  for (const traffic::Departure& departure : log.departures) {
    if (departure.arrival < 30.0)
      continue;  // the controller starts from red
    EXPECT_NEAR(departure.delay, 0.0, 1.0 / 60.0) << "car " << departure.id;
    EXPECT_EQ(departure.stops, 0);
    ++counted;
  }
  EXPECT_GT(counted, 1000);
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
