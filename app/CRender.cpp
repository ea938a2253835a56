// The renderer: construction, the frame (keys, simulation, display), the display that follows
// the simulation's junction, and the signal plan panel.
#include "app/CRender.h"

#include <algorithm>
#include <cstdio>

#include "app/platform/win32.h"
#include "app/run_options.h"
#include "control/System1T1P.h"
#include "control/System2T2P.h"
#include "render/CInitD3D.h"
#include "render/CRoadUsers.h"
#include "render/CSignalPlan.h"
#include "render/CText.h"
#include "render/Displays.h"
#include "render/platform/load_recorder.h"

CRender* g_render = nullptr;

namespace {

// The count of broken rules goes one line under the road users' hint, which is under the longer
// of the two help texts.
constexpr int kBrokenCountLine = 16;

// The mean delay the panel shows for an approach: the one place that chooses which mean it is,
// the vehicles still waiting counted with their delay so far. < 0 while there is none.
double ShownDelay(const traffic::ApproachMeasures& approach) {
  return approach.departed + approach.unserved == 0 ? -1.0 : approach.MeanDelayIncludingWaiting();
}

}  // namespace

sim::Setup SetupFor(const ProgramOptions& options) {
  sim::Setup setup;
  setup.start = options.system;
  setup.junctions = RunGivenJunctions();
  if (!setup.junctions.empty())
    setup.start = setup.junctions.front();
  for (const junction::Kind kind : setup.junctions)
    setup.filePrograms.push_back({kind, RunProgramFor(kind)});
  setup.program = RunProgram();
  if (options.traffic)
    setup.traffic = options.demand;
  return setup;
}

sim::Setup RunSetup() {
  return SetupFor(RunOptions());
}

std::vector<LoadRequest> FirstDisplayLoads() {
  LoadRecorder recorder;
  // The display the constructor below makes first; the screen size loads nothing.
  {
    const std::unique_ptr<Shower> display = MakeDisplay(RunStart(), &recorder, 1024, 768);
    if (RunOptions().traffic)
      CRoadUsers roadusers(&recorder, 1024, 768);
  }
  return recorder.Requests();
}

CRender::CRender(HWND hWnd, const sim::Setup& setup)
    : init(std::make_unique<CInitD3D>(hWnd)), device(init->GetDevice()) {
  // Before the simulation: its first junction's display draws them.
  if (setup.traffic.has_value())
    roadusers = std::make_unique<CRoadUsers>(device, init->get_width(), init->get_height());
  core = std::make_unique<sim::Simulation>(setup, static_cast<sim::JunctionObserver*>(this));
}

CRender::~CRender() {
  core.reset();
  planpanel.reset();
  roadusers.reset();
  init.reset();
}

void CRender::Leaving(Lightsystem& system) {
  system.Unregistershower();
  shower.reset();
  // The other kind is gone; its reference is cleared rather than left dangling.
  system1 = nullptr;
  system2 = nullptr;
}

void CRender::Entered(junction::Kind kind, Lightsystem& system,
                      const programs::SignalProgram* program) {
  shower = MakeDisplay(kind, device, init->get_width(), init->get_height(), roadusers.get());
  // The built-in displays read the built-in systems; a junction read from a file runs neither.
  system1 = dynamic_cast<System1T1P*>(&system);
  system2 = dynamic_cast<System2T2P*>(&system);
  system.Registershower(shower.get());
  activesystem = static_cast<int>(kind);
  // The panel names the timing that runs: the program's where it times this junction.
  programtitle = "Classic timing";
  if (program != nullptr && programs::OwnTiming(*program, kind))
    programtitle = "Program " + programs::NameWithNorm(*program);
}

void CRender::SetScene(float time) {
  const FrameKeys pressed = keys.Read(PollKeys());
  if (pressed.showExtra)
    extra = true;
  if (pressed.hideExtra)
    extra = false;
  if (pressed.togglePlan) {
    if (planvisible) {
      planvisible = false;
      planhidden = true;
    } else {
      planhidden = false;
      ShowPlan();
    }
  }
  if (pressed.toggleTraffic)
    trafficvisible = !trafficvisible;
  Frame(time, pressed.events);
}

void CRender::Frame(float time, sim::Events events) {
  const long violations = core->Violations();
  core->Frame(time, events);
  if (core->Violations() > violations) {
    // A broken rule opens the plan, where the moment is marked, unless the user has hidden it.
    if (!planhidden)
      ShowPlan();
    // The line that counts them while the plan is hidden; made here, where the report allocates
    // anyway, so that later frames allocate nothing.
    if (brokenline == nullptr) {
      brokenline =
          std::make_unique<CText>(device, init->get_width(), init->get_height(), kBrokenCountLine);
      brokenline->Settext(brokentext.data());
    }
  }
  if (roadusers != nullptr) {
    roadusers->SetUsers(RoadUsersShown());
    roadusers->SetLoops(core->Loops(), core->Detected());
  }
  shower->SetTime(time);
  shower->Show(extra);
}

std::span<const traffic::RoadUserView> CRender::RoadUsersShown() const {
  const traffic::Traffic* traffic = core->Traffic();
  if (!trafficvisible || traffic == nullptr)
    return {};
  return traffic->Views();
}

void CRender::ShowPlan() {
  planvisible = true;
  if (planpanel == nullptr)
    planpanel = std::make_unique<CSignalPlan>(device, init->get_width(), init->get_height());
}

void CRender::DrawOverlay() {
  if (!overlaydrawn)
    return;
  if (!planvisible || planpanel == nullptr) {
    DrawBrokenCount();
    return;
  }
  plan::LiveInfo info;
  info.program = programtitle.c_str();
  info.speed = core->Speed();
  info.lanes = Lanes();
  info.violations = core->Violations();
  planpanel->Show(core->History(), core->Now(), core->Paused(), info);
}

void CRender::DrawBrokenCount() {
  const long count = core->Violations();
  if (count == 0 || brokenline == nullptr)
    return;
  if (count != brokencount) {
    brokencount = count;
    std::snprintf(brokentext.data(), brokentext.size(), "t - signal plan: %ld safety rule%s broken",
                  count, count == 1 ? "" : "s");
  }
  brokenline->Show();
}

std::span<const plan::LaneNow> CRender::Lanes() {
  const traffic::Traffic* traffic = core->Traffic();
  const traffic::Measures* measures = core->Measures(core->Current());
  if (traffic == nullptr || measures == nullptr)
    return {};
  const std::size_t count = std::min(traffic->Junction().lanes.size(), lanes.size());
  for (std::size_t lane = 0; lane < count; ++lane) {
    const double delay =
        lane < measures->approaches.size() ? ShownDelay(measures->approaches[lane]) : -1.0;
    lanes[lane] = {traffic->Queue(lane), delay,
                   delay >= 0.0 ? traffic::LevelOfService(delay) : '\0'};
  }
  return std::span<const plan::LaneNow>(lanes.data(), count);
}
