// The recorder's run: outputs opened first, frames with the keys due, the lamp history followed
// into the trace and the plan, pictures when their time has come, until the end or a signal.
#include "app/headless/recorder.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/headless/headless_program.h"
#include "app/headless/plan_file.h"
#include "app/headless/progress.h"
#include "app/headless/screenshot.h"
#include "app/headless/traffic_report.h"
#include "app/platform/end_signals.h"
#include "app/run_options.h"
#include "programs/Norms.h"

namespace headless {
namespace {

// A safety net behind the command line's own bound: speed keys can lower the speed during a run.
constexpr long long kMostFrames = 4'000'000'000LL;
// The progress line looks at the wall clock once in so many frames: on a virtual machine a look
// can cost as much as a plain frame.
constexpr long long kFramesPerLook = 256;
// Room for the trace's rows before they are written out.
constexpr std::size_t kTraceBuffer = 1 << 20;

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != stdout)
      std::fclose(file);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for writing ("-" is standard output where `dashIsStdout`); null with a line on
// standard error when it cannot.
File OpenOutput(const std::string& path, bool dashIsStdout) {
  if (dashIsStdout && path == "-")
    return File(stdout);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    std::fprintf(stderr, "kreuzvia: cannot write \"%s\": %s\n", path.c_str(), std::strerror(errno));
  return File(file);
}

// Closes `file`, reporting a failed write of `path`; false then.
bool Finish(File& file, const std::string& path) {
  std::FILE* raw = file.release();
  bool ok = std::ferror(raw) == 0;
  ok = (raw == stdout ? std::fflush(raw) == 0 : std::fclose(raw) == 0) && ok;
  if (!ok)
    std::fprintf(stderr, "kreuzvia: cannot write \"%s\"\n", path.c_str());
  return ok;
}

// The input a --keys letter stands for.
sim::Input InputOf(char key) {
  for (std::size_t i = 0; i < sim::kInputs; ++i) {
    const auto input = static_cast<sim::Input>(i);
    if (sim::InputKey(input) == key)
      return input;
  }
  return sim::Input::request;
}

std::string FileExtension(const std::string& path) {
  std::string extension = path.substr(path.size() >= 4 ? path.size() - 4 : 0);
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// The program junction `kind` runs with its own timing in this run, or null for the classic one.
const programs::SignalProgram* OwnProgram(junction::Kind kind) {
  const programs::SignalProgram* program = RunProgramFor(kind);
  return program != nullptr && programs::OwnTiming(*program, kind) ? program : nullptr;
}

std::string Title(const ProgramOptions& options) {
  const junction::Description& junction = junction::Describe(RunStart());
  char text[160];
  std::snprintf(text, sizeof text, "%s (%s), %g s at speed %g, frames of %g ms", junction.system,
                junction.id, options.seconds, options.speed, options.frameMs);
  // The program of the first junction, named where it times some junction of the run.
  const programs::SignalProgram* program = RunProgramFor(RunStart());
  for (const junction::Kind kind : RunJunctions()) {
    if (program != nullptr && OwnProgram(kind) == program)
      return text + (", program " + programs::NameWithNorm(*program));
  }
  return text;
}

// One cycle of every junction the run's program times with its own timing, below the run's plan;
// its intergreens are marked against what the norm asks (`--norm`, else the program's own).
void AddCycles(PlanRecording& plan, const ProgramOptions& options) {
  for (const junction::Kind kind : RunJunctions()) {
    const programs::SignalProgram* program = OwnProgram(kind);
    if (program == nullptr)
      continue;
    const programs::Norm* norm = programs::NormFor(program, programs::FindNorm(options.norm));
    const programs::Cycle cycle = sim::TypeOf(kind).cycle(*program);
    char length[32];
    std::snprintf(length, sizeof length, ": %g s", programs::Seconds(cycle.length));
    plan.AddCycle(cycle, CycleMarks(cycle, norm, program->speedLimit),
                  "Cycle of " + programs::NameWithNorm(*program) + " at the " +
                      junction::Describe(kind).title + length);
  }
}

// Follows the renderer's lamp history from frame to frame and hands on what is new.
class HistoryReader {
 public:
  HistoryReader(std::FILE* trace, PlanRecording* plan) : trace_(trace), plan_(plan) {}

  void Header() {
    if (trace_ != nullptr)
      std::fputs("time_s,head,aspect\n", trace_);
  }

  void Key(double time, char key) {
    if (trace_ != nullptr)
      std::fprintf(trace_, "%.3f,key,%c\n", time, key);
    if (plan_ != nullptr && key == 'S')
      plan_->MarkKey(time, key);
  }

  // Everything the history took in since the last call; `switched` when the frame switched the
  // system, so that the plan ends the old system's rows.
  void Collect(const plan::SignalHistory& history, double now, bool switched) {
    if (switched && plan_ != nullptr)
      plan_->Leave(kind_, now);
    kind_ = history.Kind();
    const std::size_t heads = history.Heads();
    for (std::size_t head = 0; head < heads; ++head)
      CollectHead(history, head);
    CollectMarks(history);
    CollectActuation(history);
    if (plan_ != nullptr && history.Wait(now) >= 0.0)
      plan_->SetWait(history.Wait(now));
  }

 private:
  void CollectHead(const plan::SignalHistory& history, std::size_t head) {
    const plan::SignalHistory::Changes& changes = history.Head(head);
    const std::uint64_t fresh = changes.Pushed() - seen_[head];
    seen_[head] = changes.Pushed();
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(fresh, changes.Size()));
    for (std::size_t i = changes.Size() - count; i < changes.Size(); ++i) {
      const plan::Change& change = changes[i];
      if (trace_ != nullptr) {
        std::fprintf(trace_, "%.3f,%s,%s\n", change.time, junction::Describe(kind_).heads[head].id,
                     safety::AspectName(change.lamps));
      }
      if (plan_ != nullptr)
        plan_->Change(kind_, head, change.time, change.lamps);
    }
  }

  void CollectMarks(const plan::SignalHistory& history) {
    const plan::SignalHistory::Marks& marks = history.KeyMarks();
    const std::uint64_t freshMarks = marks.Pushed() - seenMarks_;
    seenMarks_ = marks.Pushed();
    for (std::size_t i = marks.Size() - std::min<std::uint64_t>(freshMarks, marks.Size());
         plan_ != nullptr && i < marks.Size(); ++i) {
      plan_->MarkKey(marks[i].time, marks[i].key);
    }
    const plan::SignalHistory::Violations& violations = history.ViolationMarks();
    const std::uint64_t freshViolations = violations.Pushed() - seenViolations_;
    seenViolations_ = violations.Pushed();
    for (std::size_t i =
             violations.Size() - std::min<std::uint64_t>(freshViolations, violations.Size());
         plan_ != nullptr && i < violations.Size(); ++i) {
      plan_->MarkViolation(violations[i].time);
    }
  }

  // The calls and the ends of actuated greens, for the plan.
  void CollectActuation(const plan::SignalHistory& history) {
    const plan::SignalHistory::Calls& calls = history.CallMarks();
    const std::uint64_t freshCalls = calls.Pushed() - seenCalls_;
    seenCalls_ = calls.Pushed();
    for (std::size_t i = calls.Size() - std::min<std::uint64_t>(freshCalls, calls.Size());
         plan_ != nullptr && i < calls.Size(); ++i) {
      plan_->MarkCall(kind_, calls[i].head, calls[i].time);
    }
    const plan::SignalHistory::GreenEnds& ends = history.GreenEndMarks();
    const std::uint64_t freshEnds = ends.Pushed() - seenEnds_;
    seenEnds_ = ends.Pushed();
    for (std::size_t i = ends.Size() - std::min<std::uint64_t>(freshEnds, ends.Size());
         plan_ != nullptr && i < ends.Size(); ++i) {
      for (std::size_t head = 0; head < history.Heads(); ++head) {
        if ((ends[i].heads >> head & 1u) != 0)
          plan_->MarkGreenEnd(kind_, head, ends[i].time, ends[i].why);
      }
    }
  }

  std::FILE* trace_ = nullptr;
  PlanRecording* plan_ = nullptr;
  junction::Kind kind_ = junction::Kind::crossroads;
  std::array<std::uint64_t, junction::kMaxHeads> seen_{};
  std::uint64_t seenMarks_ = 0;
  std::uint64_t seenViolations_ = 0;
  std::uint64_t seenCalls_ = 0;
  std::uint64_t seenEnds_ = 0;
};

// The outputs, all opened before the run so that a bad path fails at once.
struct Outputs {
  File trace;
  File plan;
  File vehicles;
  File summary;
  std::vector<File> shots;
};

bool OpenOutputs(const ProgramOptions& options, Outputs& out) {
  if (!options.trace.empty()) {
    out.trace = OpenOutput(options.trace, true);
    if (out.trace == nullptr)
      return false;
    std::setvbuf(out.trace.get(), nullptr, _IOFBF, kTraceBuffer);
  }
  if (!options.plan.empty()) {
    out.plan = OpenOutput(options.plan, false);
    if (out.plan == nullptr)
      return false;
  }
  if (!options.vehicles.empty()) {
    out.vehicles = OpenOutput(options.vehicles, false);
    if (out.vehicles == nullptr)
      return false;
    std::setvbuf(out.vehicles.get(), nullptr, _IOFBF, kTraceBuffer);
  }
  if (!options.summary.empty()) {
    out.summary = OpenOutput(options.summary, true);
    if (out.summary == nullptr)
      return false;
  }
  for (const ScreenshotRequest& shot : options.screenshots) {
    out.shots.push_back(OpenOutput(shot.path, false));
    if (out.shots.back() == nullptr)
      return false;
  }
  return true;
}

// The --keys due in a frame, as its inputs. A key pressed in the frame before as well counts as
// held through both, as a hand holding it would.
class KeyFeed {
 public:
  explicit KeyFeed(const std::vector<KeyPress>& keys) : keys_(keys) {}

  // The inputs of the keys due by `clock`, each written to the trace; `switched` when S is one.
  sim::Events Due(double clock, HistoryReader& reader, bool& switched) {
    const std::array<bool, sim::kInputs> before = held_;
    held_.fill(false);
    std::size_t count = 0;
    for (; next_ < keys_.size() && keys_[next_].time <= clock; ++next_) {
      const char key = keys_[next_].key;
      const sim::Input input = InputOf(key);
      const auto index = static_cast<std::size_t>(input);
      // A key pressed twice is pressed in two frames; the later keys wait with it.
      if (held_[index])
        break;
      held_[index] = true;
      events_[count++] = sim::Event{input, before[index]};
      reader.Key(clock, key);
      switched = switched || input == sim::Input::switchJunction;
    }
    return sim::Events(events_.data(), count);
  }

 private:
  const std::vector<KeyPress>& keys_;
  std::size_t next_ = 0;
  std::array<bool, sim::kInputs> held_{};
  std::array<sim::Event, sim::kInputs> events_{};
};

// The name of a signal that asks to end.
const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

// Where the progress line goes: standard error where it is a terminal, unless the trace's rows
// go to the same screen, where the line would break into them.
std::FILE* ProgressTerminal(const ProgramOptions& options) {
  if (isatty(STDERR_FILENO) != 1 || (options.trace == "-" && isatty(STDOUT_FILENO) == 1))
    return nullptr;
  return stderr;
}

// The frames of the run; false when it had to stop early. A signal that asks to end stops it
// between two frames, with a line on standard error; the outputs then hold the run so far.
bool RunFrames(const ProgramOptions& options, HeadlessProgram& program, HistoryReader& reader,
               OffscreenCamera* camera, Outputs& outputs) {
  CRender& render = program.Render();
  const auto frame = static_cast<float>(options.frameMs / 1000.0);
  KeyFeed keys(options.keys);
  ProgressLine progress(ProgressTerminal(options), options.seconds);
  const auto start = std::chrono::steady_clock::now();
  std::size_t nextShot = 0;
  for (long long frames = 0; render.get_simtime() < options.seconds; ++frames) {
    if (const int signal = end_signals::TakeRequest()) {
      progress.Clear();
      std::fprintf(stderr, "kreuzvia: %s: stopped at %.3f s of %g s\n", SignalName(signal),
                   render.get_simtime(), options.seconds);
      return true;
    }
    if (frames >= kMostFrames) {
      progress.Clear();
      std::fprintf(stderr, "kreuzvia: stopped after %lld frames at %.3f s\n", frames,
                   render.get_simtime());
      return false;
    }
    if (progress.Shown() && frames % kFramesPerLook == 0) {
      const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
      progress.Update(render.get_simtime(), wall.count());
    }
    bool switched = false;
    const sim::Events events = keys.Due(render.ClockAfter(frame), reader, switched);
    program.Frame(frame, events);
    reader.Collect(render.get_history(), render.get_simtime(), switched);
    for (; nextShot < options.screenshots.size() &&
           options.screenshots[nextShot].time <= render.get_simtime();
         ++nextShot) {
      std::string error;
      if (!camera->Shoot(render, outputs.shots[nextShot].get(), error)) {
        progress.Clear();
        std::fprintf(stderr, "kreuzvia: --screenshot \"%s\": %s\n",
                     options.screenshots[nextShot].path.c_str(), error.c_str());
        return false;
      }
    }
  }
  progress.Clear();
  return true;
}

// Pictures in the order of their times; their files in the same order.
ProgramOptions SortedShots(const ProgramOptions& options) {
  ProgramOptions sorted = options;
  std::stable_sort(
      sorted.screenshots.begin(), sorted.screenshots.end(),
      [](const ScreenshotRequest& a, const ScreenshotRequest& b) { return a.time < b.time; });
  return sorted;
}

bool FinishOutputs(const ProgramOptions& options, Outputs& outputs, PlanRecording* plan,
                   const sim::Simulation& simulation) {
  const double end = simulation.Now();
  bool ok = true;
  if (outputs.vehicles != nullptr)
    ok = Finish(outputs.vehicles, options.vehicles) && ok;
  if (outputs.summary != nullptr) {
    WriteSummary(outputs.summary.get(), simulation, options);
    ok = Finish(outputs.summary, options.summary) && ok;
  }
  if (plan != nullptr) {
    std::string error;
    if (!plan->Write(end, FileExtension(options.plan), outputs.plan.get(), error)) {
      std::fprintf(stderr, "kreuzvia: cannot write \"%s\": %s\n", options.plan.c_str(),
                   error.c_str());
      ok = false;
    }
    ok = Finish(outputs.plan, options.plan) && ok;
  }
  if (outputs.trace != nullptr)
    ok = Finish(outputs.trace, options.trace) && ok;
  for (std::size_t i = 0; i < outputs.shots.size(); ++i)
    ok = Finish(outputs.shots[i], options.screenshots[i].path) && ok;
  return ok;
}

}  // namespace

int RunRecorder(const ProgramOptions& unsorted, const sim::ControllerMakers& makers) {
  const ProgramOptions options = SortedShots(unsorted);
  end_signals::Catch();
  Outputs outputs;
  if (!OpenOutputs(options, outputs))
    return 1;
  std::unique_ptr<SdlWindowBackend> video;
  if (!options.screenshots.empty())
    video = StartOffscreenVideo();
  VehicleLog vehicles(outputs.vehicles.get(), TurningRun(options));
  vehicles.Header();
  sim::Setup setup = SetupFor(options);
  setup.makers = makers;
  setup.departures = &vehicles;
  HeadlessProgram program(setup, video.get());
  std::unique_ptr<OffscreenCamera> camera;
  if (video != nullptr) {
    camera = std::make_unique<OffscreenCamera>();
    std::string error;
    if (!camera->Open(error)) {
      std::fprintf(stderr, "kreuzvia: --screenshot: %s\n", error.c_str());
      return 1;
    }
  }
  CRender& render = program.Render();
  render.SetSpeed(static_cast<float>(options.speed));
  // Its frames draw on a device that shows nothing, the plan panel's included.
  render.SetOverlayDrawn(false);
  std::unique_ptr<PlanRecording> plan;
  if (outputs.plan != nullptr)
    plan = std::make_unique<PlanRecording>(options.seconds, Title(options));
  if (plan != nullptr)
    AddCycles(*plan, options);
  HistoryReader reader(outputs.trace.get(), plan.get());
  reader.Header();
  const bool ran = RunFrames(options, program, reader, camera.get(), outputs);
  camera.reset();
  const bool written = FinishOutputs(options, outputs, plan.get(), render.Simulation());
  if (!ran || !written)
    return 1;
  if (render.get_violations() > 0) {
    std::fprintf(stderr, "kreuzvia: the run broke a safety rule %ld times\n",
                 render.get_violations());
    return 3;
  }
  return 0;
}

}  // namespace headless
