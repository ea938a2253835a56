// A signal program: the timing a controller runs a junction with, in whole milliseconds. The
// defaults are the classic timing the built-in controllers have always had; a program file
// overrides them.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace programs {

// A duration or a moment of a program. Whole milliseconds: a sum of them is exact, so no phase
// is rounded away or merged with the next, and a cycle's length is the sum of its phases.
using Millis = std::chrono::milliseconds;

// `time` in seconds, for figures and the simulated clock.
constexpr double Seconds(Millis time) {
  return static_cast<double>(time.count()) / 1000.0;
}

// The pedestrian crossing: the cars keep green until a request, then the pedestrians get one
// green period.
struct CrossingTiming {
  Millis carsMinGreen{5000};      // the cars' green before a request can end it
  Millis carsRequestCheck{5000};  // after that, how often the controller looks for a request
  Millis carsAmber{1000};
  Millis carsRedAmber{1000};  // 0: from red straight to green
  Millis carsAllRed{1000};    // the cars' red before the pedestrians' green
  Millis pedGreen{5000};
  Millis pedClearance{1000};  // the pedestrians' red before the cars' red-amber (or green)

  bool operator==(const CrossingTiming&) const = default;
};

// One direction's turn at the crossroads: its cars' red-amber, green, amber and the red for all
// before the other direction starts; its pedestrians walk from the start of the turn.
struct DirectionTiming {
  Millis carsRedAmber{1000};  // 0: from red straight to green
  Millis carsGreen{5000};
  Millis carsAmber{1000};
  Millis carsAllRed{1000};
  Millis pedGreen{6000};  // from the start of the turn; at most red-amber plus green

  // From the start of the turn to the start of the other direction's.
  Millis Length() const { return carsRedAmber + carsGreen + carsAmber + carsAllRed; }

  bool operator==(const DirectionTiming&) const = default;
};

// The crossroads: east-west takes the first turn, then north-south.
struct CrossroadsTiming {
  DirectionTiming eastWest;
  DirectionTiming northSouth;

  bool operator==(const CrossroadsTiming&) const = default;
};

// A whole program: its timing for the junctions it covers, the norm it claims to follow and the
// speed limit its clearance times are for.
struct SignalProgram {
  std::string name;          // e.g. "de-50", or the file's path
  std::string norm;          // "de", "uk", "us", or empty for none
  double speedLimit = 50.0;  // km/h
  std::optional<CrossingTiming> crossing;
  std::optional<CrossroadsTiming> crossroads;
};

// The classic timing of both junctions as a program.
inline SignalProgram ClassicProgram() {
  SignalProgram program;
  program.name = "classic";
  program.crossing = CrossingTiming{};
  program.crossroads = CrossroadsTiming{};
  return program;
}

// The program's name with what it claims to follow, e.g. "de-50 (norm de, 50 km/h)".
std::string NameWithNorm(const SignalProgram& program);

}  // namespace programs
