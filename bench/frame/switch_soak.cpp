// Sampling memory through a run of many switches.
#include "bench/frame/switch_soak.h"

#include <algorithm>
#include <chrono>

#include "bench/heap_count.h"

namespace {

// The number of frames drawn before the early sample, and the largest chunk drawn between two
// later samples.
constexpr int kCheckpoint = 100;

}  // namespace

// `frames(n)` must draw n frames, each one a switch. The first 100 are always drawn before the
// early sample. After that, resident memory is sampled once per chunk. For example, switches =
// 10000 gives 99 chunks of 100, and switches = 150 gives one chunk of 50.
SoakResult RunSoak(int switches, const std::function<void(int)>& frames) {
  SoakResult result;
  const auto start = std::chrono::steady_clock::now();
  frames(kCheckpoint);
  result.early = SampleMemory();
  result.earlyBlocks = LiveNewBlocks();
  // The first sample opens the earlier half, so a short run has a sample in each half.
  result.earlierPeak = result.early.resident;
  for (int done = kCheckpoint; done < switches;) {
    const int chunk = std::min(kCheckpoint, switches - done);
    frames(chunk);
    done += chunk;
    // The half is chosen by the count after the chunk. With 10000 switches, the chunk ending at
    // 5000 counts as earlier and the one ending at 5100 as later.
    double& peak = done > switches / 2 ? result.laterPeak : result.earlierPeak;
    peak = std::max(peak, ResidentMiB());
  }
  result.late = SampleMemory();
  result.lateBlocks = LiveNewBlocks();
  // The time covers every frame and both full samples.
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

void SetSoakCounters(benchmark::State& state, const SoakResult& result, int switches) {
  state.counters["rss_after_100_MiB"] = result.early.resident;
  state.counters["heap_after_100_MiB"] = result.early.heap;
  state.counters["new_blocks_after_100"] = static_cast<double>(result.earlyBlocks);
  state.counters["rss_after_all_MiB"] = result.late.resident;
  state.counters["heap_after_all_MiB"] = result.late.heap;
  state.counters["new_blocks_after_all"] = static_cast<double>(result.lateBlocks);
  state.counters["rss_peak_earlier_half_MiB"] = result.earlierPeak;
  state.counters["rss_peak_later_half_MiB"] = result.laterPeak;
  state.counters["seconds"] = result.seconds;
  state.counters["switches"] = switches;
}
