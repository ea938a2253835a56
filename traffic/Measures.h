// What the traffic measures at one junction over a run: per approach the delay, throughput,
// queue and signal violations of its vehicles, per crosswalk the pedestrians' waits, per conflict
// area the smallest post-encroachment time. Sized once for the junction; taking a measurement
// allocates nothing. A junction's measures outlive the traffic of each visit to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "junction/Junction.h"
#include "traffic/Parameters.h"
#include "traffic/RoadUserView.h"

namespace traffic {

// One road user that left the scene.
struct Departure {
  std::uint64_t id = 0;
  UserKind kind = UserKind::car;
  junction::Kind junction = junction::Kind::crossroads;
  const char* approach = "";  // the lane or crosswalk id
  const char* movement = "";  // turning traffic: "left", "through" or "right"; else empty
  double arrival = 0.0;       // reached the edge of the scene (s)
  double departure = 0.0;     // left it (s)
  double delay = 0.0;         // against its free-flow time through the scene (s)
  int stops = 0;
  bool ranRed = false;
  bool ranAmber = false;
};

// Told of each road user that leaves the scene.
class DepartureLog {
 public:
  virtual ~DepartureLog() = default;
  virtual void Departed(const Departure& departure) = 0;
};

// Told what happens to road users while the traffic advances.
class Listener : public DepartureLog {
 public:
  // A road user broke a safety rule; `rule` says which and who.
  virtual void Broke(std::string_view rule) = 0;
  // A pedestrian pressed the request button.
  virtual void Requested() = 0;
};

// A histogram of a quantity in fixed bins from 0; values beyond the last bin count in it.
class Histogram {
 public:
  Histogram(std::size_t bins, double width) : counts_(bins, 0), width_(width) {}
  void Add(double value);
  // The nearest-rank quantile rounded down to the bin width: the lower edge of the bin that holds
  // the ceil(fraction * n)-th smallest of the n values (of whole numbers in bins of 1, that value
  // itself); 0 without values.
  double Quantile(double fraction) const;

 private:
  std::vector<std::uint64_t> counts_;
  double width_ = 1.0;
  std::uint64_t total_ = 0;
};

struct ApproachMeasures {
  std::uint64_t departed = 0;
  double delaySum = 0.0;
  std::uint64_t redRunners = 0;
  std::uint64_t amberRunners = 0;
  std::uint64_t turnedAway = 0;  // arrivals for whom not even the wait outside had room
  // Vehicles in the scene or waiting outside it as of the last step, and the delay they have had
  // so far: the time since their arrival less the free-flow time to where they are.
  std::uint64_t unserved = 0;
  double unservedDelay = 0.0;
  // Of every vehicle the lane's pool and its wait outside can hold, in whole vehicles and metres.
  Histogram queueVehicles{1, 1.0};
  Histogram queueMetres{1, 1.0};

  // Of the vehicles that left.
  double MeanDelay() const {
    return departed == 0 ? 0.0 : delaySum / static_cast<double>(departed);
  }
  // Of the vehicles that left and those still unserved with their delay so far, as the Highway
  // Capacity Manual counts the vehicles queued at the end of its analysis period.
  double MeanDelayIncludingWaiting() const {
    const std::uint64_t vehicles = departed + unserved;
    return vehicles == 0 ? 0.0 : (delaySum + unservedDelay) / static_cast<double>(vehicles);
  }
};

struct CrosswalkMeasures {
  std::uint64_t crossed = 0;
  double waitSum = 0.0;
  double longestWait = 0.0;
  std::uint64_t turnedAway = 0;

  double MeanWait() const { return crossed == 0 ? 0.0 : waitSum / static_cast<double>(crossed); }
};

struct ConflictMeasures {
  junction::ConflictArea area;
  bool measured = false;  // a post-encroachment time was seen
  double smallestPet = 0.0;
  std::uint64_t conflicts = 0;  // both streams inside at once

  void Pet(double seconds);
};

class Measures {
 public:
  // Its queue statistics cover every queue the pools of `parameters` allow.
  explicit Measures(const junction::Description& junction,
                    const Parameters& parameters = Parameters{});

  const junction::Description& Junction() const { return *junction_; }
  // Per lane of the junction, per crosswalk, per conflict area (in ConflictAreas' order).
  std::vector<ApproachMeasures> approaches;
  // Per route of a junction described for turning traffic (none without routes): its vehicles
  // that left, their delay, and the signal violations.
  std::vector<ApproachMeasures> movements;
  std::vector<CrosswalkMeasures> crosswalks;
  std::vector<ConflictMeasures> conflicts;
  double seconds = 0.0;  // simulated time the traffic ran here

 private:
  const junction::Description* junction_ = nullptr;
};

// The level of service for a mean control delay per vehicle of `seconds`: 'A' (at most 10 s),
// 'B' (20), 'C' (35), 'D' (55), 'E' (80) or 'F'.
char LevelOfService(double seconds);

}  // namespace traffic
