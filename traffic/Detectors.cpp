// Loops and buttons read from the road users' places.
#include "traffic/Detectors.h"

#include <algorithm>

namespace traffic {
namespace {

bool LoopOccupied(const Traffic& traffic, const junction::Detector& loop) {
  if (loop.place >= traffic.Junction().lanes.size())
    return false;
  const double end = traffic.StopFront(loop.place) - loop.distance;
  const double begin = end - kLoopLength;
  const double length = traffic.Params().length;
  const auto over = [&](const Vehicle& vehicle) {
    return vehicle.front >= begin && vehicle.front - length <= end;
  };
  const std::span<const Vehicle> vehicles = traffic.Vehicles(loop.place);
  return std::any_of(vehicles.begin(), vehicles.end(), over);
}

bool ButtonPressed(const Traffic& traffic, const junction::Detector& button) {
  if (button.place >= traffic.Junction().crosswalks.size())
    return false;
  const std::span<const Pedestrian> people = traffic.Pedestrians(button.place);
  return std::any_of(people.begin(), people.end(),
                     [](const Pedestrian& person) { return !person.walking; });
}

}  // namespace

std::uint64_t OccupiedDetectors(const Traffic& traffic) {
  const std::span<const junction::Detector> detectors = traffic.Junction().detectors;
  std::uint64_t on = 0;
  for (std::size_t d = 0; d < detectors.size() && d < 64; ++d) {
    const junction::Detector& detector = detectors[d];
    const bool held = detector.kind == junction::DetectorKind::loop
                          ? LoopOccupied(traffic, detector)
                          : ButtonPressed(traffic, detector);
    if (held)
      on |= std::uint64_t{1} << d;
  }
  return on;
}

}  // namespace traffic
