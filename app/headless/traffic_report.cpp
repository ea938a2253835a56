// The recorder's traffic outputs: rows of departures and the JSON summary, written by hand (the
// names in it are ids of the junctions and the program's name, escaped where needed).
#include "app/headless/traffic_report.h"

#include <algorithm>
#include <cinttypes>
#include <span>
#include <string>

#include "app/run_options.h"
#include "traffic/Traffic.h"

namespace headless {
namespace {

// Throughput per hour is the vehicles that departed divided by the run's hours: 90 departures in
// 1800 s make 0.5 h and so 180.0 per hour.
constexpr double kSecondsPerHour = 3600.0;

// `text` as a JSON string literal.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Each approach is paired by index with junction.lanes[i], and its head is looked up through that
// lane. Every object after the first is led by a comma, so the array stays valid JSON. When no
// time has passed, throughput is 0 rather than a division by zero. The mean delay here counts
// vehicles still waiting.
void WriteApproaches(std::FILE* out, const traffic::Measures& measures) {
  const junction::Description& junction = measures.Junction();
  const double hours = measures.seconds / kSecondsPerHour;
  std::fputs("      \"approaches\": [", out);
  for (std::size_t i = 0; i < measures.approaches.size(); ++i) {
    const traffic::ApproachMeasures& a = measures.approaches[i];
    const double delay = a.MeanDelayIncludingWaiting();
    std::fprintf(
        out,
        "%s\n        {\"approach\": %s, \"head\": %s, \"vehicles\": %" PRIu64
        ", \"throughput_per_hour\": %.1f, \"mean_delay_s\": %.2f, "
        "\"level_of_service\": \"%c\", \"queue_95_vehicles\": %.0f, "
        "\"queue_95_m\": %.0f, \"red_light_runners\": %" PRIu64 ", \"amber_runners\": %" PRIu64
        ", \"unserved\": %" PRIu64 ", \"turned_away\": %" PRIu64 "}",
        i == 0 ? "" : ",", Quoted(junction.lanes[i].id).c_str(),
        Quoted(junction.heads[junction.lanes[i].head].id).c_str(), a.departed,
        hours > 0.0 ? static_cast<double>(a.departed) / hours : 0.0, delay,
        traffic::LevelOfService(delay), a.queueVehicles.Quantile(0.95),
        a.queueMetres.Quantile(0.95), a.redRunners, a.amberRunners, a.unserved, a.turnedAway);
  }
  // Ends with a comma because the crosswalks array, and perhaps movements, always follow.
  std::fputs("\n      ],\n", out);
}

// Without routes the "movements" key is left out entirely. Each movement is paired by index with
// junction.routes[i] and named by its route's lane and turn. Unlike the approaches, the delay here
// is MeanDelay, without the vehicles still waiting.
void WriteMovements(std::FILE* out, const traffic::Measures& measures) {
  const junction::Description& junction = measures.Junction();
  if (junction.routes.empty())
    return;
  const double hours = measures.seconds / kSecondsPerHour;
  std::fputs("      \"movements\": [", out);
  for (std::size_t i = 0; i < measures.movements.size(); ++i) {
    const traffic::ApproachMeasures& m = measures.movements[i];
    const junction::Route& route = junction.routes[i];
    const double delay = m.MeanDelay();
    std::fprintf(out,
                 "%s\n        {\"approach\": %s, \"movement\": \"%s\", \"vehicles\": %" PRIu64
                 ", \"throughput_per_hour\": %.1f, \"mean_delay_s\": %.2f, "
                 "\"level_of_service\": \"%c\", \"red_light_runners\": %" PRIu64
                 ", \"amber_runners\": %" PRIu64 "}",
                 i == 0 ? "" : ",", Quoted(junction.lanes[route.lane].id).c_str(),
                 junction::TurnName(route.turn), m.departed,
                 hours > 0.0 ? static_cast<double>(m.departed) / hours : 0.0, delay,
                 traffic::LevelOfService(delay), m.redRunners, m.amberRunners);
  }
  std::fputs("\n      ],\n", out);
}

// Crosswalks are paired by index with junction.crosswalks[i]. Each one carries the pedestrians
// that crossed, their mean and longest wait, and those turned away.
void WriteCrosswalks(std::FILE* out, const traffic::Measures& measures) {
  const junction::Description& junction = measures.Junction();
  std::fputs("      \"crosswalks\": [", out);
  for (std::size_t i = 0; i < measures.crosswalks.size(); ++i) {
    const traffic::CrosswalkMeasures& c = measures.crosswalks[i];
    std::fprintf(out,
                 "%s\n        {\"crosswalk\": %s, \"head\": %s, \"pedestrians\": %" PRIu64
                 ", \"mean_wait_s\": %.2f, \"longest_wait_s\": %.2f, \"turned_away\": %" PRIu64 "}",
                 i == 0 ? "" : ",", Quoted(junction.crosswalks[i].id).c_str(),
                 Quoted(junction.heads[junction.crosswalks[i].head].id).c_str(), c.crossed,
                 c.MeanWait(), c.longestWait, c.turnedAway);
  }
  std::fputs("\n      ],\n", out);
}

// Each conflict area names its two paths and their heads by id.
void WriteConflicts(std::FILE* out, const traffic::Measures& measures) {
  const junction::Description& junction = measures.Junction();
  std::fputs("      \"conflict_areas\": [", out);
  for (std::size_t i = 0; i < measures.conflicts.size(); ++i) {
    const traffic::ConflictMeasures& c = measures.conflicts[i];
    // The post-encroachment time stays JSON null for an area where nothing was measured.
    char pet[32] = "null";
    if (c.measured)
      std::snprintf(pet, sizeof pet, "%.2f", c.smallestPet);
    std::fprintf(out,
                 "%s\n        {\"paths\": [%s, %s], \"heads\": [%s, %s], "
                 "\"smallest_pet_s\": %s, \"conflicts\": %" PRIu64 "}",
                 i == 0 ? "" : ",", Quoted(junction.IdOf(c.area.first)).c_str(),
                 Quoted(junction.IdOf(c.area.second)).c_str(),
                 Quoted(junction.heads[c.area.firstHead].id).c_str(),
                 Quoted(junction.heads[c.area.secondHead].id).c_str(), pet, c.conflicts);
  }
  // Closes without a comma, since the caller writes ",\n" itself only when a stages array follows.
  std::fputs("\n      ]", out);
}

// Per stage of a program run by its detectors: its greens, how often each reason ended them or
// passed the stage over, and their mean length (null before one ended).
void WriteStages(std::FILE* out, const junction::Description& junction,
                 const programs::StagePlan* plan,
                 const std::vector<ProgramActuated::StageTally>& tallies) {
  using Why = ProgramActuated::Why;
  // Stages are numbered from 1 in the output (i + 1), in the order of the tallies.
  std::fputs("      \"stages\": [", out);
  for (std::size_t i = 0; i < tallies.size(); ++i) {
    const ProgramActuated::StageTally& t = tallies[i];
    std::string groups;
    // The guard on plan and on the stage index leaves "groups" an empty list when the program has
    // no stage plan or fewer stages than tallies.
    for (std::size_t h = 0;
         plan != nullptr && i < plan->stages.size() && h < plan->stages[i].heads.size(); ++h) {
      const std::size_t head = plan->stages[i].heads[h];
      groups +=
          (h == 0 ? "" : ", ") + Quoted(head < junction.HeadCount() ? junction.heads[head].id : "");
    }
    char mean[32] = "null";
    // Mean green is the stage's total green divided by the greens that ended: 120 s over 4 ends
    // gives 30.00.
    if (t.Ended() > 0) {
      std::snprintf(mean, sizeof mean, "%.2f",
                    programs::Seconds(t.green) / static_cast<double>(t.Ended()));
    }
    const auto ends = [&t](Why why) { return t.ends[static_cast<std::size_t>(why)]; };
    std::fprintf(out,
                 "%s\n        {\"stage\": %zu, \"groups\": [%s], \"served\": %" PRIu64
                 ", \"gap_out\": %" PRIu64 ", \"max_out\": %" PRIu64 ", \"skip\": %" PRIu64
                 ", \"fixed\": %" PRIu64 ", \"mean_green_s\": %s}",
                 i == 0 ? "" : ",", i + 1, groups.c_str(), t.served, ends(Why::gapOut),
                 ends(Why::maxOut), ends(Why::skip), ends(Why::fixed), mean);
  }
  std::fputs("\n      ]", out);
}

}  // namespace

// A run without traffic never turns. Otherwise the run turns when the demand makes at least one of
// its junctions turning.
bool TurningRun(const ProgramOptions& options) {
  if (!options.traffic)
    return false;
  const std::span<const junction::Kind> kinds = RunJunctions();
  return std::any_of(kinds.begin(), kinds.end(),
                     [&](junction::Kind kind) { return traffic::Turning(kind, options.demand); });
}

// The header has a movement column only when movements_ is set, matching what Departed writes per
// row.
void VehicleLog::Header() {
  if (file_ == nullptr)
    return;
  std::fputs(movements_ ? "id,kind,junction,approach,movement,arrival_s,departure_s,delay_s,stops,"
                          "ran_red,ran_amber\n"
                        : "id,kind,junction,approach,arrival_s,departure_s,delay_s,stops,ran_red,"
                          "ran_amber\n",
             file_);
}

void VehicleLog::Departed(const traffic::Departure& d) {
  if (file_ == nullptr)
    return;
  // Any kind other than car is written as "pedestrian". Times are written to three decimals and
  // the red and amber flags as 0 or 1.
  std::fprintf(file_, "%" PRIu64 ",%s,%s,%s", d.id,
               d.kind == traffic::UserKind::car ? "car" : "pedestrian",
               junction::Describe(d.junction).id, d.approach);
  if (movements_)
    std::fprintf(file_, ",%s", d.movement);
  std::fprintf(file_, ",%.3f,%.3f,%.3f,%d,%d,%d\n", d.arrival, d.departure, d.delay, d.stops,
               d.ranRed ? 1 : 0, d.ranAmber ? 1 : 0);
}

// Writes the run-wide fields first, then the per-approach demand and the turn split where given,
// then one object per junction that has measures.
void WriteSummary(std::FILE* out, const sim::Simulation& simulation,
                  const ProgramOptions& options) {
  const traffic::Demand& demand = options.demand;
  // The run's program; a run of junction files names the first one's program of stages.
  const programs::SignalProgram* program = RunProgramFor(RunStart());
  // Cars per hour on every approach; null where --cars named the approaches one by one, whose
  // figures follow in cars_per_hour_by_approach.
  char carsPerHour[32] = "null";
  // With per-approach demand the single figure stays null, and the figures are written per
  // approach below instead.
  if (demand.approaches.empty())
    std::snprintf(carsPerHour, sizeof carsPerHour, "%.1f", demand.carsPerHour);
  std::fprintf(out,
               "{\n  \"seconds\": %.3f,\n  \"program\": %s,\n  \"cars_per_hour\": %s,\n"
               "  \"pedestrians_per_hour\": %.1f,\n  \"seed\": %" PRIu64 ",\n",
               simulation.Now(), Quoted(program != nullptr ? program->name : "classic").c_str(),
               carsPerHour, demand.pedestriansPerHour, demand.seed);
  if (!demand.approaches.empty()) {
    std::fputs("  \"cars_per_hour_by_approach\": {", out);
    for (std::size_t i = 0; i < demand.approaches.size(); ++i) {
      std::fprintf(out, "%s%s: %.1f", i == 0 ? "" : ", ",
                   Quoted(demand.approaches[i].approach).c_str(), demand.approaches[i].carsPerHour);
    }
    std::fputs("},\n", out);
  }
  // The turn split is written as left, through and right, from the three entries of demand.turns
  // in that order.
  if (demand.turns) {
    std::fprintf(out,
                 "  \"turns_percent\": {\"left\": %.1f, \"through\": %.1f, \"right\": %.1f},\n",
                 (*demand.turns)[0], (*demand.turns)[1], (*demand.turns)[2]);
  }
  std::fputs("  \"junctions\": [", out);
  // `first` follows the junctions actually written, so a skipped junction without measures leaves
  // no stray comma.
  bool first = true;
  for (const junction::Kind kind : simulation.Junctions()) {
    const traffic::Measures* measures = simulation.Measures(kind);
    if (measures == nullptr)
      continue;
    std::fprintf(out, "%s\n    {\n      \"junction\": %s,\n      \"seconds\": %.3f,\n",
                 first ? "" : ",", Quoted(junction::Describe(kind).id).c_str(), measures->seconds);
    WriteApproaches(out, *measures);
    WriteMovements(out, *measures);
    WriteCrosswalks(out, *measures);
    WriteConflicts(out, *measures);
    // The stages array is written only when the junction's program kept stage tallies. Its groups
    // are resolved against that junction's own program, which may differ from the run's.
    const std::vector<ProgramActuated::StageTally> tallies = simulation.StageTallies(kind);
    if (!tallies.empty()) {
      const programs::SignalProgram* own = RunProgramFor(kind);
      std::fputs(",\n", out);
      WriteStages(out, measures->Junction(), own != nullptr ? own->stagePlan.get() : nullptr,
                  tallies);
    }
    std::fputs("\n    }", out);
    first = false;
  }
  std::fputs("\n  ]\n}\n", out);
}

}  // namespace headless
