// The street's part of start-up: the built-in crossroads reads and decodes models/street.x and
// textures/street.jpg; a generated junction first finds its files in the street cache (checking
// their sums), then reads and decodes the same way. The counter `ratio` of the warm row is its
// time over the built-in row's in this run. The cold row generates the street, as the first start
// of a new junction does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "files/BoundedFile.h"
#include "render/platform/formats/image.h"
#include "render/platform/formats/xfile.h"
#include "scenegen/street_cache.h"
#include "tests/support/junction_layouts.h"
#include "tests/support/temp_folder.h"

namespace {

double g_builtin_seconds = 0.0;

// Reads and decodes a street's two files as the drawing layer does.
void Load(const std::string& mesh_path, const std::string& texture_path) {
  std::string bytes, error;
  xfile::Mesh mesh;
  image::Image picture;
  if (!files::ReadBounded(mesh_path, xfile::kMaxFileSize, bytes, error) ||
      !xfile::Parse(bytes, mesh, error) ||
      !files::ReadBounded(texture_path, image::kMaxFileSize, bytes, error) ||
      !image::DecodeJpeg(bytes, picture, error)) {
    std::fprintf(stderr, "bench_scene: %s\n", error.c_str());
    std::abort();
  }
  benchmark::DoNotOptimize(mesh);
  benchmark::DoNotOptimize(picture);
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BuiltInStreet(benchmark::State& state) {
  const std::string root = KZ_SOURCE_ROOT;
  double total = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Load(root + "/models/street.x", root + "/textures/street.jpg");
    total += Seconds(start);
  }
  g_builtin_seconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuiltInStreet)->Unit(benchmark::kMillisecond);

void BM_GeneratedStreetFromCache(benchmark::State& state) {
  test_support::Folder folder("kz-bench-street");
  const scenegen::Layout layout = test_support::SkewedJunction();
  scenegen::StreetPaths paths;
  std::string error;
  if (!scenegen::PrepareStreet(layout, folder / "cache", paths, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double total = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scenegen::PrepareStreet(layout, folder / "cache", paths, error);
    Load(paths.mesh, paths.texture);
    total += Seconds(start);
  }
  const double mean = total / static_cast<double>(state.iterations());
  if (g_builtin_seconds > 0.0)
    state.counters["ratio"] = mean / g_builtin_seconds;
}
BENCHMARK(BM_GeneratedStreetFromCache)->Unit(benchmark::kMillisecond);

void BM_GeneratedStreetCold(benchmark::State& state) {
  const scenegen::Layout layout = test_support::SkewedJunction();
  for (auto _ : state) {
    test_support::Folder folder("kz-bench-street");
    scenegen::StreetPaths paths;
    std::string error;
    scenegen::PrepareStreet(layout, folder / "cache", paths, error);
    Load(paths.mesh, paths.texture);
  }
}
BENCHMARK(BM_GeneratedStreetCold)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
