// Benchmarks of the program without drawing: CRender::SetScene on the graphics backend that draws
// nothing and a scripted keyboard (nanoseconds and heap allocations per frame), without and with
// traffic at its default demand, and the recorder (kreuzvia --headless) on the crossroads at speed
// 10 with the default frame time, its trace written to /dev/null (frames per wall second), without
// and with traffic, and with the de-50 program file (with traffic too: the classic timing breaks
// rules, de-50 none, and a run that breaks them should cost about what one without does); and
// with traffic on the crossroads read from its file, run by its detectors
// (crossroads-de-50-actuated) against its fixed-time counterpart (crossroads-de-50).
//
// Own flags, before Google Benchmark's: --kz_recorder_days=N (simulated days of the recorder run,
// default 30), --kz_traffic_days=N (of the recorder run with traffic, default 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/headless/headless_program.h"
#include "app/headless/recorder.h"
#include "app/platform/win32.h"
#include "app/run_junctions.h"
#include "app/run_options.h"
#include "bench/flags.h"
#include "bench/heap_count.h"
#include "bench/preset.h"
#include "programs/ProgramFile.h"

namespace {

// Keys held during successive stretches of frames: the simulation and camera keys without S.
const std::vector<std::vector<int>> kKeyScript = {{},
                                                  {VK_ADD},
                                                  {kKeyE},
                                                  {kKeyR, VK_UP},
                                                  {kKeyO},
                                                  {kKeyB, VK_LEFT},
                                                  {kKeyO, VK_DOWN},
                                                  {kKeyA, VK_RIGHT},
                                                  {kKeyW, VK_SUBTRACT},
                                                  {VK_NUMPAD0}};

void Hold(ScriptedKeyboard& window, const std::vector<int>& keys) {
  window.ReleaseAll();
  for (int key : keys)
    window.Set(key, true);
}

// Frames at 60 Hz with the keys changing every 64 frames; `withSwitch` adds S every 64th frame.
void RunFrames(benchmark::State& state, bool withSwitch, const sim::Setup& setup = RunSetup()) {
  HeadlessProgram program(setup);
  program.Render().SetViolationReports(false);
  ScriptedKeyboard& window = program.Keys();
  CRender* render = &program.Render();
  std::size_t frame = 0;
  auto step = [&] {
    if (frame % 64 == 0)
      Hold(window, kKeyScript[(frame / 64) % kKeyScript.size()]);
    if (withSwitch && frame % 64 == 32)
      window.Set(kKeyS, true);
    render->SetScene(1.0f / 60.0f);
    if (withSwitch && frame % 64 == 32)
      window.Set(kKeyS, false);
    ++frame;
  };
  for (int i = 0; i < 64 * 10; ++i)
    step();
  const long long before = NewCount();
  for (auto _ : state)
    step();
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(NewCount() - before) / frames;
}

void BM_SetScene(benchmark::State& state) {
  RunFrames(state, false);
}
void BM_SetSceneSwitchingEvery64Frames(benchmark::State& state) {
  RunFrames(state, true);
}

// The same frames with cars and pedestrians at the default demand.
void BM_SetSceneWithTraffic(benchmark::State& state) {
  sim::Setup setup = RunSetup();
  setup.traffic = traffic::Demand{};
  RunFrames(state, false, setup);
}

BENCHMARK(BM_SetScene);
BENCHMARK(BM_SetSceneSwitchingEvery64Frames);
BENCHMARK(BM_SetSceneWithTraffic);

constexpr double kSecondsPerDay = 86400.0;

// The recorder's run of `days` simulated days, once; with `traffic` at the default demand (whose
// red-light runners under the classic timing end the run with status 3), with `program` (none: the
// classic timing), and on `junctions` read from files (none: the built-in two).
void Recorder(benchmark::State& state, int days, bool traffic,
              const programs::SignalProgram* program, const std::vector<RunJunction>* junctions) {
  SetRunProgram(program != nullptr ? std::optional(*program) : std::nullopt);
  SetRunJunctions(junctions != nullptr ? *junctions : std::vector<RunJunction>{});
  ProgramOptions options;
  options.headless = true;
  options.traffic = traffic;
  options.seconds = std::max(days, 1) * kSecondsPerDay;
  options.speed = 10.0;
  options.trace = "/dev/null";
  const double frames =
      std::ceil(options.seconds / (options.speed * static_cast<float>(options.frameMs / 1000.0)));
  for (auto _ : state) {
    const int status = headless::RunRecorder(options);
    if (status != 0 && !(traffic && status == 3))
      state.SkipWithError("the recorder failed");
  }
  state.counters["frames"] = frames;
  state.counters["frames_per_s"] = benchmark::Counter(
      frames * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  SetRunProgram(std::nullopt);
  SetRunJunctions({});
}

}  // namespace

int main(int argc, char** argv) {
  int days = 30;
  int trafficDays = 1;
  TakeIntFlag(argc, argv, "kz_recorder_days", days);
  TakeIntFlag(argc, argv, "kz_traffic_days", trafficDays);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  const std::optional<programs::SignalProgram> program = ShippedPreset("bench_shell", "de-50");
  if (!program)
    return 1;
  // The shipped T-junction under its default program of stages.
  const std::optional<std::vector<RunJunction>> tJunction =
      LoadRunJunctions({KZ_SOURCE_ROOT "/junctions/t-junction.toml"}, nullptr, {}, std::cerr);
  if (!tJunction)
    return 1;
  // The crossroads read from its file, on a fixed cycle and run by its detectors.
  std::vector<std::vector<RunJunction>> crossroads;
  for (const char* name : {"crossroads-de-50", "crossroads-de-50-actuated"}) {
    const std::optional<programs::SignalProgram> stages = ShippedPreset("bench_shell", name);
    if (!stages)
      return 1;
    std::optional<std::vector<RunJunction>> file =
        LoadRunJunctions({KZ_SOURCE_ROOT "/junctions/crossroads.toml"}, &*stages, {}, std::cerr);
    if (!file)
      return 1;
    crossroads.push_back(std::move(*file));
  }
  struct Run {
    const char* name;
    int days;
    bool traffic;
    const programs::SignalProgram* program;
    const std::vector<RunJunction>* junctions = nullptr;
  };
  for (const Run& run :
       {Run{"recorder/crossroads_speed10", days, false, nullptr},
        Run{"recorder/crossroads_speed10_de-50", days, false, &*program},
        Run{"recorder/crossroads_traffic_speed10", trafficDays, true, nullptr},
        Run{"recorder/crossroads_traffic_speed10_de-50", trafficDays, true, &*program},
        Run{"recorder/t-junction_speed10", days, false, nullptr, &*tJunction},
        Run{"recorder/t-junction_traffic_speed10", trafficDays, true, nullptr, &*tJunction},
        Run{"recorder/crossroads_file_traffic_speed10_de-50", trafficDays, true, nullptr,
            &crossroads[0]},
        Run{"recorder/crossroads_file_traffic_speed10_de-50-actuated", trafficDays, true, nullptr,
            &crossroads[1]}}) {
    benchmark::RegisterBenchmark(run.name, Recorder, run.days, run.traffic, run.program,
                                 run.junctions)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
