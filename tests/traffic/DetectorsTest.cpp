// The loops as the scene draws them against the loops the controller reads: at the crossroads file
// and the T-junction each loop lies on its lane, across most of its width, its far end at its
// distance from where the lane's first car stops; and in a run, a loop is read as occupied exactly
// while a car the scene shows stands or drives over the place it is drawn at.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "junction/FileJunction.h"
#include "programs/JunctionFile.h"
#include "traffic/Detectors.h"
#include "traffic/Traffic.h"

namespace {

class Quiet : public traffic::Listener {
 public:
  void Departed(const traffic::Departure&) override {}
  void Broke(std::string_view) override {}
  void Requested() override {}
};

std::shared_ptr<const junction::FileJunction> Shipped(const char* name) {
  std::string error;
  const auto read =
      programs::ReadJunction(std::string(KZ_SOURCE_ROOT) + "/junctions/" + name + ".toml", error);
  EXPECT_TRUE(read) << error;
  return read ? std::shared_ptr<const junction::FileJunction>(junction::FileJunction::Build(*read))
              : nullptr;
}

// Where point (x, z) lies against lane `lane`'s centre line: along it, and off it to the side.
struct OnLane {
  double along = 0.0;
  double off = 0.0;
};
OnLane Locate(const junction::Path& path, double x, double z) {
  const double along = path.Along({x, z});
  const junction::Point on = path.At(along);
  return {along, std::hypot(x - on.x, z - on.z)};
}

// Lamps that let each vehicle head go for `green` seconds in turn, then hold it at red.
safety::SignalView Turns(const junction::Description& junction, double t, double green) {
  safety::SignalView view;
  view.kind = junction.kind;
  view.lamps.fill(safety::kRed);
  std::vector<std::size_t> vehicleHeads;
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    if (junction.IsTraffic(head))
      vehicleHeads.push_back(head);
  }
  const auto turn = static_cast<std::size_t>(t / green) % vehicleHeads.size();
  view.lamps[vehicleHeads[turn]] = safety::kGreen;
  return view;
}

TEST(Loops, EachLoopIsDrawnOnItsLaneAtItsDistanceFromWhereTheFirstCarStops) {
  for (const char* name : {"crossroads", "t-junction"}) {
    const auto file = Shipped(name);
    ASSERT_TRUE(file);
    const junction::Description& junction = file->Describe();
    traffic::Measures measures(junction);
    Quiet quiet;
    const traffic::Traffic traffic(junction, traffic::Demand{}, traffic::ForSpeedLimit(50.0), 0.0,
                                   1, 1, measures, quiet);
    const std::vector<traffic::LoopPlace> loops = traffic::LoopPlaces(traffic);
    std::size_t expected = 0;
    for (const junction::Detector& detector : junction.detectors)
      expected += detector.kind == junction::DetectorKind::loop ? 1 : 0;
    ASSERT_EQ(loops.size(), expected) << name;
    for (const traffic::LoopPlace& loop : loops) {
      const junction::Detector& detector = junction.detectors[loop.detector];
      ASSERT_EQ(detector.kind, junction::DetectorKind::loop) << name;
      const junction::Path& lane = junction.lanes[detector.place].path;
      const OnLane at = Locate(lane, loop.x, loop.z);
      const std::string what = std::string(name) + " " + detector.id;
      EXPECT_LT(at.off, 0.01) << what;
      EXPECT_NEAR(at.along + loop.length / 2.0,
                  traffic.StopFront(detector.place) - detector.distance, 0.01)
          << what;
      EXPECT_NEAR(loop.length, traffic::kLoopLength, 1e-6) << what;
      // Across the lane with half a metre clear of either edge.
      EXPECT_NEAR(loop.width, 2.0 * lane.halfWidth - 1.0, 1e-5) << what;
      const junction::Point ahead = lane.DirectionAt(at.along);
      EXPECT_NEAR(loop.heading, std::atan2(ahead.x, ahead.z), 1e-5) << what;
      // Upstream of the stop line, never beyond it.
      EXPECT_LE(at.along + loop.length / 2.0, junction.lanes[detector.place].stopLine + 1e-9)
          << what;
    }
  }
}

TEST(Loops, ALoopIsOccupiedExactlyWhileACarTheSceneShowsIsOverItsPlace) {
  const double carLength = traffic::ForSpeedLimit(50.0).length;
  for (const char* name : {"crossroads", "t-junction"}) {
    const auto file = Shipped(name);
    ASSERT_TRUE(file);
    const junction::Description& junction = file->Describe();
    traffic::Measures measures(junction);
    Quiet quiet;
    traffic::Demand demand;
    demand.carsPerHour = 600.0;
    const traffic::Parameters parameters = traffic::ForSpeedLimit(50.0);
    traffic::Traffic traffic(junction, demand, parameters, 0.0, 1, 1, measures, quiet);
    const std::vector<traffic::LoopPlace> loops = traffic::LoopPlaces(traffic);
    // How far a car's view lies from a loop, along the loop's lane and across it: overlapping
    // when the gap along is below 0 and the car is in the lane.
    const auto gap = [&](const traffic::LoopPlace& loop, const traffic::RoadUserView& car) {
      const double dx = car.x - loop.x;
      const double dz = car.z - loop.z;
      const double along = dx * std::sin(loop.heading) + dz * std::cos(loop.heading);
      const double across = dx * std::cos(loop.heading) - dz * std::sin(loop.heading);
      if (std::abs(across) > loop.width / 2.0)
        return 1e9;
      return std::abs(along) - (loop.length + carLength) / 2.0;
    };
    std::vector<int> timesOccupied(loops.size());
    for (int i = 1; i <= 6000; ++i) {
      const double t = i * parameters.step;
      traffic.Advance(t, Turns(junction, t, 20.0));
      const std::uint64_t occupied = traffic::OccupiedDetectors(traffic);
      for (std::size_t l = 0; l < loops.size(); ++l) {
        double nearest = 1e9;
        for (const traffic::RoadUserView& user : traffic.Views()) {
          if (user.kind == traffic::UserKind::car)
            nearest = std::min(nearest, gap(loops[l], user));
        }
        // The scene shows the cars where they are at the frame's time, up to one step of driving
        // (under a metre at 50 km/h) from where the detectors read them.
        const bool on = (occupied >> loops[l].detector & 1u) != 0;
        const std::string what = std::string(name) + " " +
                                 junction.detectors[loops[l].detector].id + " at " +
                                 std::to_string(t) + " s";
        if (on) {
          ++timesOccupied[l];
          EXPECT_LT(nearest, 0.8) << what;
        } else {
          EXPECT_GT(nearest, -0.8) << what;
        }
      }
      if (::testing::Test::HasFailure())
        return;
    }
    for (std::size_t l = 0; l < loops.size(); ++l)
      EXPECT_GT(timesOccupied[l], 0) << name << " " << junction.detectors[loops[l].detector].id;
  }
}

}  // namespace
