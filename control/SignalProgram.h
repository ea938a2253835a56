// A signal program: the timing a controller runs a junction with, in whole milliseconds. The
// defaults are the classic timing the built-in controllers have always had; a program file
// overrides them.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "junction/Junction.h"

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

// Where a value stands in a program file, for errors found once the junction is known.
struct Place {
  std::size_t line = 0;  // 0: nowhere in the file
  std::size_t column = 0;
};

// A signal group as a program file names it, with its place.
struct GroupName {
  std::string id;
  Place place;
};

// The unit extension where an actuated stage gives none: the passage time the US manuals start
// from, and the German time gap of 2 to 3 s at its upper end.
inline constexpr Millis kDefaultExtension{3000};

// What calls an actuated stage every cycle whether or not a detector does: nothing, its vehicle
// groups (minimum recall) or its pedestrian groups (pedestrian recall).
enum class Recall : std::uint8_t { none, min, ped };

// One stage as read: the groups that show green together and for how long all of them do; or,
// for an actuated stage (one with a maximum green), its minimum and maximum green, its unit
// extension and its recall.
struct StageText {
  std::vector<GroupName> groups;
  Millis green{0};
  Place place;
  std::optional<Millis> minGreen;
  std::optional<Millis> maxGreen;
  std::optional<Millis> extension;
  Recall recall = Recall::none;
  Place recallPlace;

  bool Actuated() const { return maxGreen.has_value(); }
};

// An intergreen the file gives for one ordered pair of groups.
struct IntergreenText {
  GroupName clearing;
  GroupName entering;
  Millis time{0};
};

// A program of stages for a junction described by a file, as read: group names are resolved
// against the junction once it is known (see ResolveStages). Transition figures the file does not
// give follow from the program's norm.
struct StageProgram {
  std::string source;  // the file, as errors name it
  Place place;         // of the first stage
  std::vector<StageText> stages;
  std::optional<Millis> amber;
  std::optional<Millis> redAmber;  // 0: from red straight to green
  std::vector<IntergreenText> intergreens;
  // The stage (from 0) an actuated program rests in without demand; none: the first.
  std::optional<std::size_t> rest;
  Place restPlace;
};

// A program of stages resolved against its junction: heads by index, every transition figure
// fixed. The stages follow each other in order and the last is followed by the first.
struct StagePlan {
  struct Stage {
    std::vector<std::size_t> heads;  // in the junction's order
    // A fixed stage's green; an actuated stage's maximum green, its green at full demand.
    Millis green{0};
    // An actuated stage: green at least `minGreen`, then held while a loop of its groups is
    // occupied within `extension` (gap-out when not), at most `maxGreen` (max-out); skipped
    // without a call or recall.
    bool actuated = false;
    Millis minGreen{0};
    Millis maxGreen{0};
    Millis extension{0};
    Recall recall = Recall::none;
  };
  const junction::Description* junction = nullptr;  // observed; outlives the plan
  std::vector<Stage> stages;
  // Whether some stage is actuated: the plan then runs by its detectors, resting in stage `rest`
  // without demand; its fixed stages are served every cycle for their green.
  bool actuated = false;
  std::size_t rest = 0;
  Millis amber{3000};
  Millis redAmber{1000};  // 0: from red straight to green
  // From the end of the row head's green to the start of the column head's, for every pair
  // whose road users' paths cross; 0 elsewhere.
  std::array<std::array<Millis, junction::kMaxHeads>, junction::kMaxHeads> intergreens{};
};

// A whole program: its timing for the junctions it covers, the norm it claims to follow and the
// speed limit its clearance times are for.
struct SignalProgram {
  std::string name;          // e.g. "de-50", or the file's path
  std::string norm;          // "de", "uk", "us", or empty for none
  double speedLimit = 50.0;  // km/h
  std::optional<CrossingTiming> crossing;
  std::optional<CrossroadsTiming> crossroads;
  std::optional<StageProgram> stages;
  // `stages` resolved against the junction the program runs; null until then.
  std::shared_ptr<const StagePlan> stagePlan;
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
