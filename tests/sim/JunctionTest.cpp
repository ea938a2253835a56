// The junctions as the checks and the traffic see them: which heads' road users can meet, where
// the vehicles wait, and how far they and the pedestrians go to reach and to leave each other's
// paths. The figures are read off the scene: the street drawn at the crossroads' centre or 22 m
// north of it for the crossing, roads 10 m wide, stop lines 7 m from the crossroads' centre and at
// the crossing 4.5 m before and after its 3 m zebra.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "junction/Junction.h"

namespace {

using junction::Kind;

std::size_t Head(Kind kind, const char* id) {
  const junction::Description& junction = junction::Describe(kind);
  const std::size_t head = junction.HeadIndex(id);
  EXPECT_LT(head, junction.HeadCount()) << id;
  return head;
}

TEST(Junction, HeadsConflictExactlyWhereTheirPathsCross) {
  struct Pair {
    Kind kind;
    const char* a;
    const char* b;
    bool conflicting;
  };
  const Pair pairs[] = {
      {Kind::crossing, "cars", "pedestrians", true},
      {Kind::crossroads, "cars_ns", "cars_ew", true},
      {Kind::crossroads, "cars_ns", "pedestrians_ew", true},
      {Kind::crossroads, "cars_ew", "pedestrians_ns", true},
      // Alongside their own cars, and on zebras of different roads.
      {Kind::crossroads, "cars_ns", "pedestrians_ns", false},
      {Kind::crossroads, "cars_ew", "pedestrians_ew", false},
      {Kind::crossroads, "pedestrians_ns", "pedestrians_ew", false},
  };
  for (const Pair& pair : pairs) {
    const junction::Description& junction = junction::Describe(pair.kind);
    const std::size_t a = Head(pair.kind, pair.a);
    const std::size_t b = Head(pair.kind, pair.b);
    EXPECT_EQ(junction::Conflicting(junction, a, b), pair.conflicting) << pair.a << " " << pair.b;
    EXPECT_EQ(junction::Conflicting(junction, b, a), pair.conflicting) << pair.b << " " << pair.a;
  }
}

TEST(Junction, VehiclesWaitAtTheStopLinesTheStreetShows) {
  struct Stop {
    Kind kind;
    const char* lane;
    double x;
    double z;
  };
  const Stop stops[] = {
      {Kind::crossroads, "northbound", 2.5, -7.0}, {Kind::crossroads, "southbound", -2.5, 7.0},
      {Kind::crossroads, "eastbound", -7.0, -2.5}, {Kind::crossroads, "westbound", 7.0, 2.5},
      {Kind::crossing, "northbound", 2.5, -7.0},   {Kind::crossing, "southbound", -2.5, 3.0},
  };
  for (const Stop& stop : stops) {
    const junction::Description& junction = junction::Describe(stop.kind);
    const auto lane =
        std::find_if(junction.lanes.begin(), junction.lanes.end(),
                     [&](const junction::Lane& l) { return l.id == std::string(stop.lane); });
    ASSERT_NE(lane, junction.lanes.end()) << stop.lane;
    const junction::Point at = lane->path.At(lane->stopLine);
    EXPECT_DOUBLE_EQ(at.x, stop.x) << junction.id << " " << stop.lane;
    EXPECT_DOUBLE_EQ(at.z, stop.z) << junction.id << " " << stop.lane;
  }
}

// The distances to and through the conflict area of lane or crosswalk `path` with `other`.
junction::Approach Through(Kind kind, const char* path, const char* other) {
  const junction::Description& junction = junction::Describe(kind);
  std::size_t index = junction.Paths();
  std::size_t otherIndex = junction.Paths();
  for (std::size_t i = 0; i < junction.Paths(); ++i) {
    const char* id = junction.IsLane(i) ? junction.lanes[i].id
                                        : junction.crosswalks[i - junction.lanes.size()].id;
    if (id == std::string(path))
      index = i;
    if (id == std::string(other))
      otherIndex = i;
  }
  for (const junction::ConflictArea& area : junction::ConflictAreas(junction)) {
    if ((area.first == index && area.second == otherIndex) ||
        (area.first == otherIndex && area.second == index)) {
      return junction::ApproachTo(junction, index, area.area);
    }
  }
  ADD_FAILURE() << path << " never meets " << other;
  return {};
}

TEST(Junction, DistancesToAndThroughEachConflictArea) {
  struct Case {
    Kind kind;
    const char* path;
    const char* other;
    double clearing;
    double entering;
  };
  const Case cases[] = {
      // From the stop line 7 m south of the centre across both east-west lanes.
      {Kind::crossroads, "northbound", "westbound", 12.0, 7.0},
      {Kind::crossroads, "northbound", "eastbound", 7.0, 2.0},
      // Onto the north zebra behind the crossroads, and past the south one before the stop line.
      {Kind::crossroads, "northbound", "north", 20.5, 17.5},
      {Kind::crossroads, "northbound", "south", 0.0, 0.0},
      // Pedestrians from the far kerb through a lane, or from the near one into it.
      {Kind::crossroads, "north", "northbound", 10.0, 0.0},
      {Kind::crossing, "northbound", "zebra", 6.0, 3.0},
      {Kind::crossing, "southbound", "zebra", 7.0, 4.0},
      {Kind::crossing, "zebra", "southbound", 10.0, 0.0},
  };
  for (const Case& c : cases) {
    const junction::Approach approach = Through(c.kind, c.path, c.other);
    EXPECT_DOUBLE_EQ(approach.clearing, c.clearing) << c.path << " through " << c.other;
    EXPECT_DOUBLE_EQ(approach.entering, c.entering) << c.path << " into " << c.other;
  }
}

TEST(Junction, SwitchingVisitsEveryJunctionInTurn) {
  Kind kind = junction::kKinds.front();
  std::vector<Kind> seen;
  for (std::size_t i = 0; i < junction::kKinds.size(); ++i) {
    seen.push_back(kind);
    kind = junction::Next(kind);
  }
  EXPECT_EQ(kind, junction::kKinds.front());
  EXPECT_TRUE(std::is_permutation(seen.begin(), seen.end(), junction::kKinds.begin()));
}

}  // namespace
