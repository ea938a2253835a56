// Loops and buttons read from the road users' places.
#include "traffic/Detectors.h"

#include <algorithm>
#include <cmath>

namespace traffic {
namespace {

// The stretch of its lane a loop covers, in metres along the lane's path.
junction::Stretch LoopStretch(const Traffic& traffic, const junction::Detector& loop) {
  // The loop ends `distance` metres before the stop front and reaches kLoopLength back upstream:
  // with a stop front at 80 m and a distance of 10, the stretch is [68, 70].
  const double end = traffic.StopFront(loop.place) - loop.distance;
  return {end - kLoopLength, end};
}

// A loop whose lane index is out of range counts as no loop, so LoopStretch and Vehicles are only
// asked about lanes that exist.
bool IsLoop(const Traffic& traffic, const junction::Detector& detector) {
  return detector.kind == junction::DetectorKind::loop &&
         detector.place < traffic.Junction().lanes.size();
}

bool LoopOccupied(const Traffic& traffic, const junction::Detector& loop) {
  if (!IsLoop(traffic, loop))
    return false;
  const junction::Stretch stretch = LoopStretch(traffic, loop);
  const double length = traffic.Params().length;
  // A car's body runs from its front back one car length; it is over the loop when the two
  // overlap. With [68, 70] and a length of 4.5, a front at 72 (rear 67.5) is over the loop, and a
  // front at 75 (rear 70.5) is not.
  const auto over = [&](const Vehicle& vehicle) {
    return vehicle.front >= stretch.near && vehicle.front - length <= stretch.far;
  };
  const std::span<const Vehicle> vehicles = traffic.Vehicles(loop.place);
  return std::any_of(vehicles.begin(), vehicles.end(), over);
}

bool ButtonPressed(const Traffic& traffic, const junction::Detector& button) {
  if (button.place >= traffic.Junction().crosswalks.size())
    return false;
  const std::span<const Pedestrian> people = traffic.Pedestrians(button.place);
  // Anyone at the crosswalk who is not walking counts as waiting, and so holds the button.
  return std::any_of(people.begin(), people.end(),
                     [](const Pedestrian& person) { return !person.walking; });
}

}  // namespace

std::uint64_t OccupiedDetectors(const Traffic& traffic) {
  const std::span<const junction::Detector> detectors = traffic.Junction().detectors;
  std::uint64_t on = 0;
  // Bits stop at 64, since shifting a 64-bit value by 64 or more is undefined.
  for (std::size_t d = 0; d < detectors.size() && d < 64; ++d) {
    const junction::Detector& detector = detectors[d];
    // Every detector kind other than a loop is read as a button.
    const bool held = detector.kind == junction::DetectorKind::loop
                          ? LoopOccupied(traffic, detector)
                          : ButtonPressed(traffic, detector);
    if (held)
      on |= std::uint64_t{1} << d;
  }
  return on;
}

std::vector<LoopPlace> LoopPlaces(const Traffic& traffic) {
  const std::span<const junction::Detector> detectors = traffic.Junction().detectors;
  std::vector<LoopPlace> places;
  // The same 64 limit as OccupiedDetectors, so `detector` is always a valid bit there.
  for (std::size_t d = 0; d < detectors.size() && d < 64; ++d) {
    if (!IsLoop(traffic, detectors[d]))
      continue;
    const junction::Path& path = traffic.Junction().lanes[detectors[d].place].path;
    const junction::Stretch stretch = LoopStretch(traffic, detectors[d]);
    const double middle = (stretch.near + stretch.far) / 2.0;
    const junction::Point at = path.At(middle);
    const junction::Point along = path.DirectionAt(middle);
    LoopPlace place;
    place.detector = d;
    place.x = static_cast<float>(at.x);
    place.z = static_cast<float>(at.z);
    // atan2(x, z) gives 0 for a lane running along +z and pi/2 for one along +x.
    place.heading = static_cast<float>(std::atan2(along.x, along.z));
    place.length = static_cast<float>(kLoopLength);
    // The lane width less the clearance, but at least 0.5 m: a half width of 1.75 gives 2.5 m, one
    // of 0.6 gives 0.5 m.
    place.width = static_cast<float>(std::max(2.0 * path.halfWidth - kLoopClearance, 0.5));
    places.push_back(place);
  }
  return places;
}

}  // namespace traffic
