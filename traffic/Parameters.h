// What drives the traffic: the demand a run asks for, and the road users' behaviour. Car
// following is the Intelligent Driver Model (Treiber, Hennecke, Helbing 2000); its parameters are
// the city set of Treiber and Kesting (Traffic Flow Dynamics, 2013) where that set fits, and
// docs/traffic.md gives each value's source and the measurements it was calibrated against.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace traffic {

// How road users arrive at the edge of the scene.
enum class Arrivals : std::uint8_t {
  poisson,  // at random, exponential gaps: real demand
  uniform,  // evenly spaced: the checks against queueing theory
};

// The vehicles per hour of one approach, by its name (the lane's id).
struct ApproachDemand {
  std::string approach;
  double carsPerHour = 0.0;
};

// The shares of left, through and right in percent; they sum to 100.
using TurnShares = std::array<double, 3>;

struct Demand {
  double carsPerHour = 300.0;        // per approach (lane entering the junction)
  double pedestriansPerHour = 30.0;  // per side of each crosswalk
  std::uint64_t seed = 20240611;     // the same seed gives the same run
  Arrivals arrivals = Arrivals::poisson;
  // Approaches one by one; when given, approaches not named here have none.
  std::vector<ApproachDemand> approaches;
  // Turning traffic: the shares of every approach; none, the junction file's own shares, if any.
  std::optional<TurnShares> turns;

  // The vehicles per hour on the approach called `approach`.
  double CarsOn(const char* approach) const;
};

// The most road users a demand may ask for per hour and stream; beyond it they would only wait
// outside the scene.
inline constexpr double kMostPerHour = 7200.0;

struct Parameters {
  // Intelligent Driver Model. The desired speed is the program's speed limit.
  double desiredSpeed = 50.0 / 3.6;  // v0, m/s
  double timeGap = 1.0;              // T, s
  double acceleration = 1.5;         // a, m/s²
  double deceleration = 2.5;         // b, comfortable deceleration, m/s²
  double minimumGap = 2.0;           // s0, m
  double exponent = 4.0;             // delta
  double length = 4.5;               // vehicle length, m
  // Turning cars meet where their bodies would, this far either side of the middle of their
  // way: half a car's 1.8 m and some 0.3 m a driver leaves to the side.
  double bodyHalfWidth = 1.2;  // m
  // The hardest braking a car is capable of; IDM asks for more in emergencies, physics does not
  // give it, and the hard bound of not running into the car ahead holds anyway.
  double emergencyDeceleration = 8.0;  // m/s²

  // Pedestrians walk at a speed drawn uniformly from this range (m/s).
  double walkLow = 1.2;
  double walkHigh = 1.4;
  // A pedestrian steps onto the road only when no car is on the crosswalk or reaches it sooner.
  double pedestrianGap = 2.0;  // s

  // Turning. On a curve of radius r a car keeps to v = sqrt(a r) for a lateral acceleration a in
  // the comfortable range of 1.5 to 2 m/s^2 that geometric design guidance takes for turning at
  // low speed (the point-mass relation of AASHTO's Green Book, ch. 3, without superelevation).
  double lateralAcceleration = 1.8;  // m/s²
  // A car that yields accepts a gap in the stream it yields to of at least the critical headway:
  // the Highway Capacity Manual's base value for a left turn from the major street, 4.1 s (6th
  // edition, Exhibit 20-11; its follow-up headway is 2.2 s, Exhibit 20-12).
  double criticalGap = 4.1;  // s

  // The fixed step of simulated time the model advances by.
  double step = 0.05;  // s
  // Pools, sized once: road users in the scene per lane and per crosswalk, and arrivals waiting
  // outside it per stream (an hour of arrivals at the most demand, none of them served); beyond
  // those an arrival is turned away and counted.
  std::size_t vehiclesPerLane = 24;
  std::size_t pedestriansPerCrosswalk = 48;
  std::size_t outsidePerStream = static_cast<std::size_t>(kMostPerHour);
  // How far beyond the ground's edge the queue of cars waiting outside is modelled (m).
  double outsideReach = 20.0;
};

// The longest queue a lane `laneLength` metres long can hold under `parameters`, in metres from
// its stop line: from the lane's far end to the rear of a car standing at the outside reach, and
// a car's length and minimum gap for each arrival waiting outside.
double LongestQueue(const Parameters& parameters, double laneLength);

// The parameters for a speed limit of `kmh`.
Parameters ForSpeedLimit(double kmh);

}  // namespace traffic
