// What the recorder writes of the traffic: one CSV row per road user that left the scene, and the
// measures of the whole run as JSON.
#pragma once

#include <cstdio>

#include "app/options.h"
#include "sim/Simulation.h"
#include "traffic/Measures.h"

namespace headless {

// Whether the run of `options` has turning traffic at one of its junctions at least.
bool TurningRun(const ProgramOptions& options);

// Writes a row for each departure to its file (observed; null: nothing is written), with the
// vehicle's movement where `movements`.
class VehicleLog : public traffic::DepartureLog {
 public:
  explicit VehicleLog(std::FILE* file, bool movements = false)
      : file_(file), movements_(movements) {}
  // The header line.
  void Header();
  void Departed(const traffic::Departure& departure) override;

 private:
  std::FILE* file_ = nullptr;
  bool movements_ = false;
};

// Writes the measures of every junction the traffic of `simulation` ran at to `file`: per
// approach the mean control delay (of the vehicles still unserved at the end too, with their delay
// so far) and its level of service, throughput, the 95th-percentile queue in vehicles and metres,
// red-light and amber runners, the vehicles unserved; per crosswalk the pedestrians' mean and
// longest wait; per conflict area the smallest post-encroachment time; with turning traffic, per
// movement of each approach its vehicles, throughput, mean delay and level of service; with a
// program run by its detectors, per stage its greens served, how many ended by gap-out, max-out
// or as a fixed stage, how often it was skipped, and its mean green. The program named is the
// run's.
void WriteSummary(std::FILE* file, const sim::Simulation& simulation,
                  const ProgramOptions& options);

}  // namespace headless
