// The traffic against an independent microscopic simulator: vehicle-steps per wall second of the
// recorder with turning traffic on the built-in crossroads under the de-50 program (the default
// demand, a fifth of the cars turning left and a fifth right), and of sumo (where it is installed)
// on the same junction with the same cycle, demand, turns, step and car-following model.
// A vehicle-step is one car advanced by one step of simulated time; both sides count them from
// the time each car spent in the scene, so neither counts its own way.
//
// Own flags, before Google Benchmark's: --kz_sumo_hours=N (simulated hours of each run, default 6).
// Without `sumo` and `netconvert` on the PATH only the recorder's row runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/recorder.h"
#include "app/run_options.h"
#include "bench/flags.h"
#include "bench/preset.h"
#include "junction/Junction.h"
#include "programs/ProgramFile.h"
#include "sim/Junctions.h"
#include "tests/support/shell.h"
#include "traffic/Parameters.h"

namespace {

namespace fs = std::filesystem;

constexpr double kSecondsPerHour = 3600.0;

// The full path of `program` on the PATH, or empty.
std::string OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
  }
  return {};
}

// A fresh folder for one run's files, removed with it.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "kz-bench-sumo-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
      path_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (!path_.empty())
      fs::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  bool Made() const { return !path_.empty(); }
  std::string operator/(const char* name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// sumo's letter for what a head shows: green with priority, amber, red, red-amber.
char SumoState(std::uint8_t lamps) {
  switch (lamps) {
    case safety::kGreen:
      return 'G';
    case safety::kAmber:
      return 'y';
    case safety::kRedAmber:
      return 'u';
    default:
      return 'r';
  }
}

// A movement through the junction: the turn it makes from its lane's direction (a quarter turn
// to the left, none, to the right), and whether a green lets it go only through gaps in the
// oncoming traffic.
struct Movement {
  const char* name;
  int turn;
  bool permissive;
};
constexpr std::array<Movement, 3> kMovements{
    {{"left", 1, true}, {"through", 0, false}, {"right", -1, false}}};

// A link of sumo's signal: the head whose aspects it shows, and whether its green yields.
struct Link {
  std::size_t head = 0;
  bool permissive = false;
};

// The lane out of the junction that a car of `lane` takes when it turns by `turn` quarter turns
// to the left: the lane heading that way; none where the junction has no such lane.
const junction::Lane* ExitOf(const junction::Description& junction, const junction::Lane& lane,
                             int turn) {
  junction::Point heading = lane.path.direction;
  for (int quarter = 0; quarter < (turn + 4) % 4; ++quarter)
    heading = {-heading.z, heading.x};  // a quarter turn to the left, x east and z north
  for (const junction::Lane& other : junction.lanes) {
    if (std::abs(other.path.direction.x - heading.x) < 1e-9 &&
        std::abs(other.path.direction.z - heading.z) < 1e-9) {
      return &other;
    }
  }
  return nullptr;
}

// The junction's centre: the middle of its lanes' paths, which cross it.
junction::Point Centre(const junction::Description& junction) {
  junction::Point sum;
  for (const junction::Lane& lane : junction.lanes) {
    const junction::Point middle = lane.path.At(lane.path.length / 2.0);
    sum.x += middle.x / static_cast<double>(junction.lanes.size());
    sum.z += middle.z / static_cast<double>(junction.lanes.size());
  }
  return sum;
}

// The end of the road `along` metres from `centre` in `direction`, on the road's axis.
std::string NodeAt(junction::Point centre, double along, junction::Point direction,
                   std::map<std::string, junction::Point>& nodes) {
  const junction::Point at{centre.x + direction.x * along, centre.z + direction.z * along};
  char id[48];
  std::snprintf(id, sizeof id, "n%+.0f%+.0f", at.x, at.z);
  nodes[id] = at;
  return id;
}

// The files sumo needs for `junction` (whose lanes are straight) under `cycle` and `demand` for
// `seconds`, written into `scratch`: a node, edge, connection and signal file for netconvert, and
// the routes. Each lane becomes an edge in from the end of its road and one out to the other end;
// each movement of the demand's shares a link of the signal and a flow of its own, left turns
// yielding on green.
void WriteScenario(const junction::Description& junction, const programs::Cycle& cycle,
                   const traffic::Demand& demand, const traffic::Parameters& parameters,
                   double seconds, const Scratch& scratch) {
  const junction::Point centre = Centre(junction);
  std::map<std::string, junction::Point> nodes;
  std::ofstream edges(scratch / "net.edg.xml");
  std::ofstream connections(scratch / "net.con.xml");
  std::ofstream routes(scratch / "routes.rou.xml");
  edges << "<edges>\n";
  connections << "<connections>\n";
  std::ostringstream links;
  routes << "<routes>\n  <vType id=\"car\" carFollowModel=\"IDM\" length=\"" << parameters.length
         << "\" minGap=\"" << parameters.minimumGap << "\" accel=\"" << parameters.acceleration
         << "\" decel=\"" << parameters.deceleration << "\" emergencyDecel=\""
         << parameters.emergencyDeceleration << "\" tau=\"" << parameters.timeGap << "\" delta=\""
         << parameters.exponent << "\" maxSpeed=\"" << parameters.desiredSpeed
         << "\" speedFactor=\"1\" speedDev=\"0\" sigma=\"0\"/>\n";
  for (const junction::Lane& lane : junction.lanes) {
    const double half = lane.path.length / 2.0;
    const std::string from = NodeAt(centre, -half, lane.path.direction, nodes);
    const std::string to = NodeAt(centre, half, lane.path.direction, nodes);
    edges << "  <edge id=\"in_" << lane.id << "\" from=\"" << from
          << "\" to=\"centre\" numLanes=\"1\" speed=\"" << parameters.desiredSpeed << "\"/>\n"
          << "  <edge id=\"out_" << lane.id << "\" from=\"centre\" to=\"" << to
          << "\" numLanes=\"1\" speed=\"" << parameters.desiredSpeed << "\"/>\n";
  }
  const traffic::TurnShares shares = demand.turns.value_or(traffic::TurnShares{0.0, 100.0, 0.0});
  std::vector<Link> signalLinks;
  for (const junction::Lane& lane : junction.lanes) {
    for (std::size_t m = 0; m < kMovements.size(); ++m) {
      const junction::Lane* exit = ExitOf(junction, lane, kMovements[m].turn);
      if (shares[m] <= 0.0 || exit == nullptr)
        continue;
      const std::string connection = "  <connection from=\"in_" + std::string(lane.id) +
                                     "\" to=\"out_" + exit->id + "\" fromLane=\"0\" toLane=\"0\"";
      connections << connection << "/>\n";
      links << connection << " tl=\"centre\" linkIndex=\"" << signalLinks.size() << "\"/>\n";
      signalLinks.push_back(Link{lane.head, kMovements[m].permissive});
      routes << "  <flow id=\"" << lane.id << "_" << kMovements[m].name
             << "\" type=\"car\" from=\"in_" << lane.id << "\" to=\"out_" << exit->id
             << "\" begin=\"0\" end=\"" << seconds << "\" period=\"exp("
             << demand.carsPerHour * shares[m] / 100.0 / kSecondsPerHour
             << ")\" departSpeed=\"max\"/>\n";
    }
  }
  edges << "</edges>\n";
  connections << "</connections>\n";
  routes << "</routes>\n";

  std::ofstream nodeFile(scratch / "net.nod.xml");
  nodeFile << "<nodes>\n  <node id=\"centre\" x=\"" << centre.x << "\" y=\"" << centre.z
           << "\" type=\"traffic_light\"/>\n";
  for (const auto& [id, at] : nodes)
    nodeFile << "  <node id=\"" << id << "\" x=\"" << at.x << "\" y=\"" << at.z << "\"/>\n";
  nodeFile << "</nodes>\n";

  // One phase for each stretch of the cycle between two changes.
  std::vector<programs::Millis> moments = {programs::Millis{0}};
  for (const programs::CycleChange& change : cycle.changes)
    moments.push_back(change.at);
  moments.push_back(cycle.length);
  std::ofstream signal(scratch / "net.tll.xml");
  signal << "<tlLogics>\n  <tlLogic id=\"centre\" type=\"static\" programID=\"0\" offset=\"0\">\n";
  for (std::size_t m = 0; m + 1 < moments.size(); ++m) {
    if (moments[m + 1] <= moments[m])
      continue;
    std::string state;
    for (const Link& link : signalLinks) {
      const char aspect = SumoState(cycle.LampsAt(link.head, moments[m]));
      state += aspect == 'G' && link.permissive ? 'g' : aspect;
    }
    signal << "    <phase duration=\""
           << static_cast<double>((moments[m + 1] - moments[m]).count()) / 1000.0 << "\" state=\""
           << state << "\"/>\n";
  }
  signal << "  </tlLogic>\n" << links.str() << "</tlLogics>\n";
}

// The vehicle-steps of the cars in `trips` (sumo's trip information): their time in the network
// over the step.
double SumoVehicleSteps(const std::string& trips, double step) {
  std::ifstream in(trips);
  std::string line;
  double seconds = 0.0;
  const std::string key = " duration=\"";
  while (std::getline(in, line)) {
    const std::size_t at = line.find(key);
    if (line.find("<tripinfo ") != std::string::npos && at != std::string::npos)
      seconds += std::strtod(line.c_str() + at + key.size(), nullptr);
  }
  return seconds / step;
}

// The fields of one line of a CSV file.
std::vector<std::string> Fields(const std::string& line) {
  std::stringstream fields(line);
  std::vector<std::string> row;
  for (std::string field; std::getline(fields, field, ',');)
    row.push_back(field);
  return row;
}

// The vehicle-steps of the cars in the recorder's vehicles CSV: their time in the scene over the
// step.
double RecorderVehicleSteps(const std::string& csv, double step) {
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = Fields(line);
  const auto column = [&header](const char* name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const std::size_t kind = column("kind");
  const std::size_t arrival = column("arrival_s");
  const std::size_t departure = column("departure_s");
  double seconds = 0.0;
  while (std::getline(in, line)) {
    const std::vector<std::string> row = Fields(line);
    if (std::max({kind, arrival, departure}) < row.size() && row[kind] == "car")
      seconds +=
          std::strtod(row[departure].c_str(), nullptr) - std::strtod(row[arrival].c_str(), nullptr);
  }
  return seconds / step;
}

struct Run {
  programs::SignalProgram program;
  traffic::Demand demand;
  traffic::Parameters parameters;
  double seconds = 0.0;
};

void Report(benchmark::State& state, double vehicleSteps) {
  state.counters["vehicle_steps"] = vehicleSteps;
  state.counters["vehicle_steps_per_s"] = benchmark::Counter(
      vehicleSteps * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The recorder at speed 10 with traffic, its trace to /dev/null and its cars to a CSV.
void Recorder(benchmark::State& state, const Run* run) {
  const Scratch scratch;
  SetRunProgram(run->program);
  ProgramOptions options;
  options.headless = true;
  options.traffic = true;
  options.demand = run->demand;
  options.seconds = run->seconds;
  options.speed = 10.0;
  options.trace = "/dev/null";
  options.vehicles = scratch / "vehicles.csv";
  for (auto _ : state) {
    if (headless::RunRecorder(options) != 0)
      state.SkipWithError("the recorder failed or broke a rule");
  }
  SetRunProgram(std::nullopt);
  Report(state, RecorderVehicleSteps(options.vehicles, run->parameters.step));
}

// sumo on the same junction: netconvert builds its network before the timing starts.
void Sumo(benchmark::State& state, const Run* run, std::string netconvert, std::string sumo) {
  const Scratch scratch;
  const junction::Description& junction = junction::Describe(junction::Kind::crossroads);
  WriteScenario(junction, sim::TypeOf(junction.kind).cycle(run->program), run->demand,
                run->parameters, run->seconds, scratch);
  // What the two print goes nowhere: the benchmark's own output stays readable.
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const shell::Streams quiet{nowhere, nowhere};
  if (shell::Wait(shell::StartProgram(
          netconvert,
          {"--node-files", scratch / "net.nod.xml", "--edge-files", scratch / "net.edg.xml",
           "--connection-files", scratch / "net.con.xml", "--tllogic-files",
           scratch / "net.tll.xml", "--no-turnarounds", "true", "--xml-validation", "never",
           "--no-warnings", "true", "-o", scratch / "net.net.xml"},
          quiet)) != 0) {
    state.SkipWithError("netconvert failed");
    if (nowhere >= 0)
      close(nowhere);
    return;
  }
  char step[32];
  std::snprintf(step, sizeof step, "%g", run->parameters.step);
  char end[32];
  std::snprintf(end, sizeof end, "%.0f", run->seconds);
  char seed[32];
  std::snprintf(seed, sizeof seed, "%llu",
                static_cast<unsigned long long>(run->demand.seed % 1000000007));
  for (auto _ : state) {
    if (shell::Wait(shell::StartProgram(
            sumo,
            {"-n", scratch / "net.net.xml", "-r", scratch / "routes.rou.xml", "--step-length", step,
             "--end", end, "--seed", seed, "--no-step-log", "true", "--no-warnings", "true",
             "--xml-validation", "never", "--tripinfo-output", scratch / "trips.xml"},
            quiet)) != 0) {
      state.SkipWithError("sumo failed");
    }
  }
  if (nowhere >= 0)
    close(nowhere);
  Report(state, SumoVehicleSteps(scratch / "trips.xml", run->parameters.step));
}

}  // namespace

int main(int argc, char** argv) {
  int hours = 6;
  TakeIntFlag(argc, argv, "kz_sumo_hours", hours);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  const std::optional<programs::SignalProgram> program = ShippedPreset("bench_sumo", "de-50");
  if (!program)
    return 1;
  static Run run;
  run.program = *program;
  run.parameters = traffic::ForSpeedLimit(program->speedLimit);
  // A fifth of the cars turn left and a fifth right.
  run.demand.turns = traffic::TurnShares{20.0, 60.0, 20.0};
  run.seconds = std::max(hours, 1) * kSecondsPerHour;
  benchmark::RegisterBenchmark("vehicle_steps/kreuzvia", Recorder, &run)
      ->Unit(benchmark::kSecond)
      ->UseRealTime()
      ->Iterations(1);
  const std::string netconvert = OnPath("netconvert");
  const std::string sumo = OnPath("sumo");
  if (netconvert.empty() || sumo.empty()) {
    std::fprintf(stderr, "bench_sumo: sumo is not installed: its row is left out\n");
  } else {
    if (std::getenv("SUMO_HOME") == nullptr && fs::is_directory("/usr/share/sumo"))
      setenv("SUMO_HOME", "/usr/share/sumo", 0);
    benchmark::RegisterBenchmark("vehicle_steps/sumo", Sumo, &run, netconvert, sumo)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
