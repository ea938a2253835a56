// The program from outside, as built: start-up and CPU use.
//
// Start-up: milliseconds from spawning a process to its first presented frame, for the program (on
// the built-in crossroads, and on the T-junction read from its file) and for a bare SDL window
// with an OpenGL 3.3 context on the same display (shown at once, and made full screen as the
// program's is). Each run preloads the first-swap library, which records the time of the first
// SDL_GL_SwapWindow and ends the process; one run per repetition, so --benchmark_repetitions=N
// gives the median of N starts. The processes started keep what they cache under
// XDG_CACHE_HOME (a junction file's generated street, the GL driver's compiled shaders) in a
// folder of the benchmark's own, and each program start is timed only after one untimed start of
// the same command has filled it.
//
// CPU use: the program running with each frame-rate setting (none, --max-fps 60, --vsync), with
// the frame counter preloaded; after a second of warm-up, the CPU time of all its threads per
// wall-clock second and its frames per second over --kz_cpu_seconds=S (default 3).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/private_cache.h"

extern char** environ;

namespace {

constexpr int kTimeoutMilliseconds = 30000;
constexpr double kWarmUpSeconds = 1.0;

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The current environment without LD_PRELOAD and KZ_* variables, plus `extra`.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> variables;
  for (char** v = environ; *v != nullptr; ++v) {
    if (std::strncmp(*v, "LD_PRELOAD=", 11) != 0 && std::strncmp(*v, "KZ_", 3) != 0)
      variables.emplace_back(*v);
  }
  variables.insert(variables.end(), extra.begin(), extra.end());
  return variables;
}

// Starts `args` (the binary first) with `environment`; -1 when it cannot.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> environment) {
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& v : environment)
    envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
    return -1;
  return pid;
}

// Waits for `pid` up to the time-out, then kills it; returns its wait status, or -1 on time-out.
int WaitOrKill(pid_t pid) {
  int status = 0;
  for (int waited = 0; waited < kTimeoutMilliseconds; ++waited) {
    if (waitpid(pid, &status, WNOHANG) == pid)
      return status;
    usleep(1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// A fresh empty file for a child to write to; its path, or "" when none can be made.
std::string TemporaryFile() {
  char path[] = "/tmp/kz_bench_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0)
    return "";
  close(fd);
  return path;
}

// One start of `args`: milliseconds from the spawn to its first swap; negative with `error` set
// when it did not get there.
double StartOnce(const std::vector<std::string>& args, std::string& error) {
  const std::string resultFile = TemporaryFile();
  if (resultFile.empty()) {
    error = "no temporary file";
    return -1.0;
  }
  const long long spawned = MonotonicNanoseconds();
  const pid_t pid = Spawn(args, ChildEnvironment({std::string("LD_PRELOAD=") + KZ_FIRST_SWAP_SHIM,
                                                  "KZ_FIRST_SWAP_FILE=" + resultFile}));
  const int status = pid < 0 ? -1 : WaitOrKill(pid);
  long long presented = 0;
  std::ifstream(resultFile) >> presented;
  unlink(resultFile.c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || presented == 0) {
    error = args[0] + " ended without presenting a frame";
    return -1.0;
  }
  return static_cast<double>(presented - spawned) / 1e6;
}

// One untimed start of `args` the first time it is asked for, so that the timed starts find what
// the program caches already there; false with `error` set when that start failed.
bool WarmUp(const std::vector<std::string>& args, std::string& error) {
  static std::set<std::vector<std::string>> warmed;
  if (warmed.contains(args))
    return true;
  if (StartOnce(args, error) < 0.0)
    return false;
  warmed.insert(args);
  return true;
}

void StartUp(benchmark::State& state, std::vector<std::string> args, bool warm) {
  std::string error;
  if (warm && !WarmUp(args, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    const double milliseconds = StartOnce(args, error);
    if (milliseconds < 0.0) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.SetIterationTime(milliseconds / 1000.0);
  }
}

// CPU seconds (user and system, all threads) that process `pid` has used; negative when gone.
double CpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line) || line.rfind(')') == std::string::npos)
    return -1.0;
  // Fields after the command name (which may hold spaces): state is field 3, utime 14, stime 15.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0.0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14)
      ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Frames the preloaded counter has seen presented, from its file.
long Frames(const std::string& countFile) {
  long frames = 0;
  std::ifstream(countFile) >> frames;
  return frames;
}

struct Sample {
  double cpu = 0.0;
  double wall = 0.0;
  long frames = 0;
};

Sample SampleOf(pid_t pid, const std::string& countFile) {
  return {CpuSeconds(pid), static_cast<double>(MonotonicNanoseconds()) / 1e9, Frames(countFile)};
}

void SleepSeconds(double seconds) {
  usleep(static_cast<useconds_t>(seconds * 1e6));
}

// The program with `options`: CPU seconds per wall-clock second and frames per second.
void CpuUse(benchmark::State& state, std::vector<std::string> options, double seconds) {
  std::vector<std::string> args = {KZ_PROGRAM};
  args.insert(args.end(), options.begin(), options.end());
  for (auto _ : state) {
    const std::string countFile = TemporaryFile();
    const pid_t pid = Spawn(args, ChildEnvironment({std::string("LD_PRELOAD=") + KZ_FRAME_COUNTER,
                                                    "KZ_FRAME_COUNT_FILE=" + countFile}));
    if (pid < 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    SleepSeconds(kWarmUpSeconds);
    const Sample first = SampleOf(pid, countFile);
    SleepSeconds(seconds);
    const Sample last = SampleOf(pid, countFile);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    unlink(countFile.c_str());
    const double wall = last.wall - first.wall;
    if (first.cpu < 0.0 || last.cpu < 0.0 || last.frames <= first.frames) {
      state.SkipWithError("the program did not keep running and presenting frames");
      break;
    }
    state.SetIterationTime(wall);
    state.counters["cpu_per_s"] = (last.cpu - first.cpu) / wall;
    state.counters["frames_per_s"] = static_cast<double>(last.frames - first.frames) / wall;
  }
}

// Takes "--kz_cpu_seconds=<value>" out of argv.
double TakeCpuSeconds(int& argc, char** argv) {
  constexpr const char* kFlag = "--kz_cpu_seconds=";
  double seconds = 3.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) != 0)
      continue;
    seconds = std::max(0.2, std::atof(argv[i] + std::strlen(kFlag)));
    for (int j = i; j + 1 < argc; ++j)
      argv[j] = argv[j + 1];
    --argc;
    break;
  }
  return seconds;
}

// Registers the start-up of `args`; with `warm`, after one untimed start.
void RegisterStartUp(const char* name, std::vector<std::string> args, bool warm = false) {
  benchmark::RegisterBenchmark(name, StartUp, std::move(args), warm)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(1);
}

void RegisterCpuUse(const char* name, std::vector<std::string> options, double seconds) {
  benchmark::RegisterBenchmark(name, CpuUse, std::move(options), seconds)
      ->Unit(benchmark::kSecond)
      ->UseManualTime()
      ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  const double cpuSeconds = TakeCpuSeconds(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  // The program reads its models and textures relative to the working directory.
  if (std::getenv("DISPLAY") == nullptr || chdir(KZ_SOURCE_ROOT) != 0) {
    std::fprintf(stderr, "bench_startup: needs an X display (run under xvfb-run)\n");
    return 1;
  }
  const PrivateCache cache;
  if (!cache.Ready()) {
    std::fprintf(stderr, "bench_startup: no temporary folder for the street cache\n");
    return 1;
  }
  RegisterStartUp("startup/kreuzvia", {KZ_PROGRAM}, true);
  RegisterStartUp("startup/t-junction", {KZ_PROGRAM, "--junction", "t-junction"}, true);
  RegisterStartUp("startup/bare_sdl_gl_window", {KZ_BARE_GL_WINDOW});
  RegisterStartUp("startup/bare_sdl_gl_window_full_screen", {KZ_BARE_GL_WINDOW, "--full-screen"});
  RegisterCpuUse("cpu/default", {}, cpuSeconds);
  RegisterCpuUse("cpu/max_fps_60", {"--max-fps", "60"}, cpuSeconds);
  RegisterCpuUse("cpu/vsync", {"--vsync"}, cpuSeconds);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
