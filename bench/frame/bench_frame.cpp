// Benchmarks of the program's real frame path, in-process: the SDL window and the OpenGL device on
// the display it finds (Xvfb with llvmpipe at 1024x768 in CI), the renderer with its systems and
// displays, driven by scripted keys. Prints frames per second of each system with and without the
// additional light models, of the crossroads with the signal plan shown, of the crossroads with
// traffic at the default demand, with and without turning cars, and of the T-junction read from
// its file (its street generated into a cache of the benchmark's own), the floor (one full-screen
// textured, lit quad on the same device), heap allocations per frame, the time of a system switch
// and resident memory across many switches.
//
// Own flags, before Google Benchmark's: --kz_switches=N (timed switches, default 200) and
// --kz_soak_switches=N (switches of the memory run, default 10000).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CRender.h"
#include "app/platform/keys.h"
#include "app/run_junctions.h"
#include "app/run_options.h"
#include "bench/flags.h"
#include "bench/frame/floor_quad.h"
#include "bench/frame/process_memory.h"
#include "bench/frame/switch_soak.h"
#include "bench/heap_count.h"
#include "bench/private_cache.h"
#include "render/platform/gl/gl_backend.h"
#include "tests/harness/live_program.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 5;
// Frames of each system before the timed switches: about half a second of frames.
constexpr int kSwitchWarmUpFrames = 100;
constexpr int kMinimumSoak = 100;
// Simulated seconds run before the signal plan is measured: a full minute of history in it.
constexpr int kPlanHistorySeconds = 70;

struct Settings {
  int switches = 200;
  int soakSwitches = 10000;
};

// Simulated seconds of traffic run before frames with traffic are measured, in frames of a
// second: long enough for queues at red and cars on every arm.
constexpr int kTrafficWarmUpSeconds = 120;

// The shipped T-junction under its default program of stages, read once by main.
std::vector<RunJunction> tJunction;

// What a program the benchmarks run is made of: traffic at the default demand or none, and the
// T-junction from its file or the built-in two.
struct Run {
  bool traffic = false;
  bool file = false;
  bool turns = false;  // a fifth of the cars turn left and a fifth right, indicating
  bool operator==(const Run&) const = default;
};

// The program the benchmarks run; SDL and the GL driver stay loaded for the process anyway.
std::unique_ptr<harness::LiveProgram> live;
Run liveRun;
harness::LiveProgram* program = nullptr;

// Makes `program` a program made as `run` says, making it anew when the one running is made
// otherwise. A new program with traffic first runs it for a while.
bool Use(Run run) {
  if (live != nullptr && liveRun == run)
    return true;
  program = nullptr;
  live.reset();
  ProgramOptions options;
  options.traffic = run.traffic;
  if (run.turns)
    options.demand.turns = traffic::TurnShares{20.0, 60.0, 20.0};
  SetRunOptions(options);
  SetRunJunctions(run.file ? tJunction : std::vector<RunJunction>{});
  live = std::make_unique<harness::LiveProgram>();
  if (!live->Ready())
    return false;
  liveRun = run;
  program = live.get();
  // Red-light runners of the classic program are reported and open the plan: not what is measured.
  g_render->SetViolationReports(false);
  if (run.traffic)
    program->Frames(kTrafficWarmUpSeconds, 1.0f);
  return true;
}

// Hides the plan that a broken rule opened, in the next frame.
void KeepPlanHidden() {
  if (g_render->get_planvisible())
    program->Tap(kKeyT);
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

Settings TakeSettings(int& argc, char** argv) {
  Settings settings;
  TakeIntFlag(argc, argv, "kz_switches", settings.switches);
  TakeIntFlag(argc, argv, "kz_soak_switches", settings.soakSwitches);
  settings.switches = std::max(settings.switches, 1);
  settings.soakSwitches = std::max(settings.soakSwitches, kMinimumSoak);
  return settings;
}

// Brings the program to `system` (1 crossroads, 0 crossing, -1 the one it runs) with the additional
// lights and the signal plan as asked; the plan then holds a full minute of the system's history.
void Select(int system, bool extra, bool plan) {
  program->ReleaseAll();
  if (system >= 0 && g_render->get_activesystem() != system) {
    program->Tap(kKeyS);
    program->Frame(kFrameSeconds);
  }
  if (plan)
    program->Frames(kPlanHistorySeconds, 1.0f);
  if (g_render->get_planvisible() != plan) {
    program->Tap(kKeyT);
    program->Frame(kFrameSeconds);
  }
  program->Tap(extra ? kKeyE : kKeyW);
  program->Frames(kWarmUpFrames, kFrameSeconds);
}

// Processor time of the whole process, every thread (llvmpipe's included), in seconds: unlike the
// frame rate, it hardly depends on what else the machine runs.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What a run of frames is measured from: allocations and processor time so far.
struct RunStart {
  long long allocations = NewCount();
  double cpuSeconds = ProcessCpuSeconds();
};

// Sets the counters of a run of frames; the count is taken first since setting counters allocates.
void SetRateCounters(benchmark::State& state, const RunStart& start) {
  const auto allocations = static_cast<double>(NewCount() - start.allocations);
  const double cpu = ProcessCpuSeconds() - start.cpuSeconds;
  const auto frames = static_cast<double>(state.iterations());
  state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["allocs_per_frame"] = allocations / frames;
  state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / frames;
  state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

// Frames of one system through SetScene -> Show -> Present; with traffic, the plan a red-light
// runner opens is closed again. The T-junction is the only junction of its program.
void Frames(benchmark::State& state, Run run, int system, bool extra, bool plan) {
  if (!Use(run)) {
    state.SkipWithError("the program did not start");
    return;
  }
  Select(system, extra, plan);
  if (run.file && g_render->get_activesystem() != static_cast<int>(tJunction.front().kind)) {
    state.SkipWithError("the program does not show the T-junction");
    return;
  }
  const RunStart start;
  for (auto _ : state) {
    program->Frame(kFrameSeconds);
    if (run.traffic)
      KeepPlanHidden();
  }
  SetRateCounters(state, start);
}

// Frames of one full-screen textured, lit quad on the program's device.
void Floor(benchmark::State& state) {
  Use(Run{});
  FloorQuad quad(g_render->get_device());
  if (!quad.Loaded()) {
    state.SkipWithError("the quad or its texture did not load");
    return;
  }
  quad.Prepare();
  for (int i = 0; i < kWarmUpFrames; ++i)
    quad.Frame();
  const RunStart start;
  for (auto _ : state)
    quad.Frame();
  SetRateCounters(state, start);
}

double Median(std::vector<double> values) {
  if (values.empty())
    return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

AssetCacheCounts CacheCounts() {
  AssetCacheCounts counts;
  ReadAssetCacheCounts(g_render->get_device(), counts);
  return counts;
}

// Draws `frames` frames of each system, so that the timed switches meet a warm process: the
// first frames of a process are slow whether they switch or not (llvmpipe's threads, first page
// touches), and the frame rows skip them the same way.
void WarmBothSystems(int frames) {
  for (int i = 0; i < 2; ++i) {
    program->Tap(kKeyS);
    program->Frames(frames, kFrameSeconds);
  }
}

// One timed frame, in milliseconds.
double TimedFrame() {
  const Clock::time_point start = Clock::now();
  program->Frame(kFrameSeconds);
  return Seconds(Clock::now() - start) * 1000.0;
}

// Switches with S: each switch frame destroys the current system and display, creates the other
// pair with its loads, then draws and presents. A plain frame of the system switched to follows
// each switch (S released), so every switch is compared with frames drawn in the same stretch of
// the same process. Also counts the loads served by the device's asset cache and those that read
// their file.
void Switches(benchmark::State& state) {
  Use(Run{});
  program->ReleaseAll();
  WarmBothSystems(kSwitchWarmUpFrames);
  std::vector<double> switches;
  std::vector<double> crossroadsFrames;
  switches.reserve(static_cast<std::size_t>(state.max_iterations));
  crossroadsFrames.reserve(static_cast<std::size_t>(state.max_iterations));
  const AssetCacheCounts cacheBefore = CacheCounts();
  const long long before = NewCount();
  for (auto _ : state) {
    program->Hold(kKeyS);
    switches.push_back(TimedFrame());
    program->Release(kKeyS);
    const double plain = TimedFrame();
    if (g_render->get_activesystem() == 1)
      crossroadsFrames.push_back(plain);
    state.SetIterationTime(switches.back() / 1000.0);
  }
  const auto allocations = static_cast<double>(NewCount() - before);
  const AssetCacheCounts cacheAfter = CacheCounts();
  const auto count = static_cast<double>(state.iterations());
  program->ReleaseAll();
  state.counters["cache_hits_per_switch"] =
      static_cast<double>(cacheAfter.hits - cacheBefore.hits) / count;
  state.counters["cache_misses_per_switch"] =
      static_cast<double>(cacheAfter.misses - cacheBefore.misses) / count;
  state.counters["median_ms"] = Median(switches);
  state.counters["worst_ms"] = *std::max_element(switches.begin(), switches.end());
  state.counters["crossroads_frame_ms"] = Median(crossroadsFrames);
  state.counters["allocs_per_switch"] = allocations / count;
  state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

// Memory through many switches on the real device.
void SwitchSoak(benchmark::State& state, int switches) {
  Use(Run{});
  SoakResult result;
  for (auto _ : state) {
    program->ReleaseAll();
    program->Hold(kKeyS);
    result = RunSoak(switches, [](int count) { program->Frames(count, kFrameSeconds); });
    program->ReleaseAll();
  }
  SetSoakCounters(state, result, switches);
  state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

void RegisterFrameBenchmarks() {
  struct Variant {
    const char* name;
    Run run;
    int system;
    bool extra;
    bool plan;
  };
  static constexpr Variant kVariants[] = {
      {"frame/crossing", {}, 0, false, false},
      {"frame/crossing+extra", {}, 0, true, false},
      {"frame/crossroads", {}, 1, false, false},
      {"frame/crossroads+extra", {}, 1, true, false},
      {"frame/crossroads+plan", {}, 1, false, true},
      {"frame/crossroads+traffic", {.traffic = true}, 1, false, false},
      {"frame/crossroads+traffic+turns", {.traffic = true, .turns = true}, 1, false, false},
      {"frame/t-junction", {.file = true}, -1, false, false}};
  for (const Variant& v : kVariants) {
    benchmark::RegisterBenchmark(v.name, Frames, v.run, v.system, v.extra, v.plan)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("floor/quad", Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void RegisterSwitchBenchmarks(const Settings& settings) {
  benchmark::RegisterBenchmark("switch", Switches)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(settings.switches)
      ->Repetitions(1);
  benchmark::RegisterBenchmark("switch_soak", SwitchSoak, settings.soakSwitches)
      ->Unit(benchmark::kSecond)
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(1);
}

std::string GlString(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text != nullptr ? text : "";
}

}  // namespace

int main(int argc, char** argv) {
  const Settings settings = TakeSettings(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  if (std::getenv("DISPLAY") == nullptr || chdir(KZ_SOURCE_ROOT) != 0) {
    std::fprintf(stderr, "bench_frame: needs an X display (run under xvfb-run) and the assets\n");
    return 1;
  }
  const PrivateCache cache;
  if (!cache.Ready()) {
    std::fprintf(stderr, "bench_frame: no temporary folder for the street cache\n");
    return 1;
  }
  std::optional<std::vector<RunJunction>> file =
      LoadRunJunctions({"junctions/t-junction.toml"}, nullptr, {}, std::cerr);
  if (!file)
    return 1;
  tJunction = std::move(*file);
  if (!Use(Run{})) {
    std::fprintf(stderr, "bench_frame: the program did not start on this display\n");
    return 1;
  }
  benchmark::AddCustomContext("gl_renderer", GlString(GL_RENDERER));
  benchmark::AddCustomContext("gl_version", GlString(GL_VERSION));
  RegisterFrameBenchmarks();
  RegisterSwitchBenchmarks(settings);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  program = nullptr;
  live.reset();
  return 0;
}
