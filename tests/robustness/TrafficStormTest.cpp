// Key storms with traffic on: random sets of the simulation's keys (O, A, B, S and the speed keys)
// held for stretches of frames of every length, from a frame of no time to one of 3 s. After every
// frame no two cars of a lane overlap and no car has moved back; after a switch no pedestrian is
// left on the road; the C heap in use after a second storm is what it was after the first.
#include <gtest/gtest.h>
#include <malloc.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>

#include "app/headless/headless_program.h"
#include "app/platform/keys.h"

namespace robust {
namespace {

constexpr std::array<int, 7> kKeys = {kKeyO, kKeyA, kKeyB, kKeyS, VK_ADD, VK_SUBTRACT, VK_NUMPAD0};
constexpr std::array<float, 5> kFrameTimes = {0.0f, 0.001f, 0.016f, 0.25f, 3.0f};

// What is wrong with the road users after a frame; `fronts` holds where each car was.
std::string Misplaced(const traffic::Traffic& traffic,
                      std::unordered_map<std::uint64_t, double>& fronts) {
  const double length = traffic.Params().length;
  for (std::size_t lane = 0; lane < traffic.Junction().lanes.size(); ++lane) {
    const auto vehicles = traffic.Vehicles(lane);
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
      const traffic::Vehicle& car = vehicles[i];
      if (i > 0 && car.front > vehicles[i - 1].front - length)
        return "car " + std::to_string(car.id) + " overlaps the car ahead";
      const auto was = fronts.find(car.id);
      if (was != fronts.end() && car.front < was->second)
        return "car " + std::to_string(car.id) + " moved back";
      fronts[car.id] = car.front;
    }
  }
  return {};
}

bool AnyoneOnTheRoad(const traffic::Traffic& traffic) {
  for (std::size_t walk = 0; walk < traffic.Junction().crosswalks.size(); ++walk) {
    for (const traffic::Pedestrian& person : traffic.Pedestrians(walk)) {
      if (person.walking)
        return true;
    }
  }
  return false;
}

// One storm of `stretches` stretches from `seed`; checks after every frame.
void Storm(HeadlessProgram& program, unsigned seed, int stretches) {
  std::mt19937 random(seed);
  CRender& render = program.Render();
  std::unordered_map<std::uint64_t, double> fronts;
  const traffic::Traffic* current = render.Simulation().Traffic();
  for (int stretch = 0; stretch < stretches; ++stretch) {
    const unsigned held = random() & ((1u << kKeys.size()) - 1u);
    for (std::size_t k = 0; k < kKeys.size(); ++k)
      program.Keys().Set(kKeys[k], ((held >> k) & 1u) != 0);
    const float frame = kFrameTimes[static_cast<std::size_t>(stretch) % kFrameTimes.size()];
    for (int f = 0; f < 9; ++f) {
      program.Frame(frame);
      const traffic::Traffic* traffic = render.Simulation().Traffic();
      ASSERT_NE(traffic, nullptr);
      if (traffic != current) {
        ASSERT_FALSE(AnyoneOnTheRoad(*traffic)) << "a pedestrian was left on the road";
        fronts.clear();
        current = traffic;
      }
      const std::string wrong = Misplaced(*traffic, fronts);
      ASSERT_EQ(wrong, "") << "stretch " << stretch << ", frame " << f;
    }
  }
  program.Keys().ReleaseAll();
}

TEST(TrafficStorm, RoadUsersStayInOrderAndMemoryStaysFlat) {
  sim::Setup setup = RunSetup();
  setup.traffic = traffic::Demand{1200.0, 300.0, 42, traffic::Arrivals::poisson};
  HeadlessProgram program(setup);
  program.Render().SetViolationReports(false);
  Storm(program, 1, 600);
  ASSERT_FALSE(HasFatalFailure());
  const std::size_t inUse = mallinfo2().uordblks;
  Storm(program, 2, 600);
  ASSERT_FALSE(HasFatalFailure());
  // Same bounded pools either way; a little slack for the junction the storm ends on.
  EXPECT_LE(mallinfo2().uordblks, inUse + 256 * 1024);
}

}  // namespace
}  // namespace robust
