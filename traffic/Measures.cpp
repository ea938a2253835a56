// The measures' bookkeeping: histograms sized to the longest queue the pools allow, the smallest
// post-encroachment time, the levels of service.
#include "traffic/Measures.h"

#include <algorithm>
#include <cmath>

namespace traffic {

void Histogram::Add(double value) {
  // Negative values fall into bin 0. The bin is compared as a double before the cast, so a huge
  // value lands in the last bin instead of overflowing size_t: with 4 bins of width 1, 2.7 goes to
  // bin 2 and 9 to bin 3.
  const double bin = std::floor(std::max(0.0, value) / width_);
  const std::size_t last = counts_.size() - 1;
  const std::size_t index = bin >= static_cast<double>(last) ? last : static_cast<std::size_t>(bin);
  ++counts_[index];
  ++total_;
}

double Histogram::Quantile(double fraction) const {
  if (total_ == 0)
    return 0.0;
  // With n = 10 and a fraction of 0.95, needed is 10: the bin that holds the largest value. A
  // fraction of 0 makes needed 0, so the first bin is returned.
  const double needed = std::ceil(fraction * static_cast<double>(total_));
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    seen += counts_[i];
    if (static_cast<double>(seen) >= needed)
      return static_cast<double>(i) * width_;
  }
  // Reached only when needed exceeds the count, that is when the fraction is above 1.
  return static_cast<double>(counts_.size() - 1) * width_;
}

void ConflictMeasures::Pet(double seconds) {
  // The first time is taken as it is, since the starting 0 would otherwise win every min.
  smallestPet = measured ? std::min(smallestPet, seconds) : seconds;
  measured = true;
}

double LongestQueue(const Parameters& parameters, double laneLength) {
  return laneLength + parameters.outsideReach + parameters.length +
         static_cast<double>(parameters.outsidePerStream) *
             (parameters.length + parameters.minimumGap);
}

Measures::Measures(const junction::Description& junction, const Parameters& parameters)
    : crosswalks(junction.crosswalks.size()), junction_(&junction) {
  const std::size_t vehicles = parameters.vehiclesPerLane + parameters.outsidePerStream;
  for (const junction::Lane& lane : junction.lanes) {
    ApproachMeasures& measures = approaches.emplace_back();
    // With vehicles + 1 bins of width 1, each queue length from 0 to `vehicles` has a bin of its
    // own.
    measures.queueVehicles = Histogram(vehicles + 1, 1.0);
    // The truncated length plus 2 bins covers every whole metre up to the longest queue: 123.4 m
    // gives 125 bins, 0 to 124.
    measures.queueMetres =
        Histogram(static_cast<std::size_t>(LongestQueue(parameters, lane.path.length)) + 2, 1.0);
  }
  movements.resize(junction.routes.size());
  // Conflicts are added in ConflictAreas' order, which is the order the header promises.
  for (const junction::ConflictArea& area : junction::ConflictAreas(junction))
    conflicts.push_back(ConflictMeasures{area});
}

char LevelOfService(double seconds) {
  // The limits are inclusive: 35.0 s gives 'C' and 35.1 s gives 'D'; anything above 80 s runs past
  // the loop and gives 'F'.
  constexpr double kLimits[] = {10.0, 20.0, 35.0, 55.0, 80.0};
  char level = 'A';
  for (const double limit : kLimits) {
    if (seconds <= limit)
      return level;
    ++level;
  }
  return 'F';
}

}  // namespace traffic
