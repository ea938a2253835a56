// Resident memory across many system switches without a display: the renderer on a backend that
// hands out fresh objects for every load but reads and draws nothing, with S held so that every
// frame switches. Prints the resident memory after 100 switches and after all of them.
//
// Own flag, before Google Benchmark's: --kz_switches=N (default 10000, at least 100).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/CRender.h"
#include "app/platform/scripted_keyboard.h"
#include "app/platform/win32.h"
#include "bench/flags.h"
#include "bench/frame/switch_soak.h"
#include "render/platform/null/null_graphics.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kMinimumSwitches = 100;

void SwitchMemory(benchmark::State& state, int switches) {
  ScriptedKeyboard keyboard;
  keyboard.Set(kKeyS, true);
  SetGraphicsBackend(&nullgfx::Backend(nullgfx::Objects::fresh));
  SetWindowBackend(&keyboard);
  SoakResult result;
  for (auto _ : state) {
    auto render = std::make_unique<CRender>(nullptr);
    g_render = render.get();
    result = RunSoak(switches, [&render](int count) {
      for (int i = 0; i < count; ++i)
        render->SetScene(kFrameSeconds);
    });
    g_render = nullptr;
  }
  SetWindowBackend(nullptr);
  SetGraphicsBackend(nullptr);
  SetSoakCounters(state, result, switches);
}

// Takes "--kz_switches=N" out of argv.
int TakeSwitches(int& argc, char** argv) {
  int switches = 10000;
  TakeIntFlag(argc, argv, "kz_switches", switches);
  return std::max(switches, kMinimumSwitches);
}

}  // namespace

int main(int argc, char** argv) {
  const int switches = TakeSwitches(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RegisterBenchmark("switch_memory/null_device", SwitchMemory, switches)
      ->Unit(benchmark::kSecond)
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
