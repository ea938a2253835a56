// The renderer: construction, per-frame simulation step, system switching and teardown; the plan
// keys, the lamp history and the live check of the safety rules.
#include "app/CRender.h"

#include <cstdio>

#include "app/platform/win32.h"
#include "app/run_options.h"
#include "control/System1T1P.h"
#include "control/System2T2P.h"
#include "render/CInitD3D.h"
#include "render/CSignalPlan.h"
#include "render/platform/load_recorder.h"
#include "render/system1Shower.h"
#include "render/system2Shower.h"

CRender* g_render = nullptr;

namespace {

constexpr float kSpeedStep = 0.01f;
// Broken rules reported on standard error; later ones are only counted and marked.
constexpr long kReportedViolations = 100;

// Any nonzero answer counts: the key is down now or was pressed since the last query.
bool Pressed(int vk) {
  return GetAsyncKeyState(vk) != 0;
}

// Whether the key was pressed anew: pressed since the last query, or down now and not in the
// previous frame. `held` carries the key's state from frame to frame, so a held key acts once.
bool NewPress(SHORT state, bool& held) {
  const bool down = (state & 0x8000) != 0;
  const bool pressed = (state & 0x0001) != 0 || (down && !held);
  held = down;
  return pressed;
}

bool NewPress(int vk, bool& held) {
  return NewPress(GetAsyncKeyState(vk), held);
}

// A new system of each kind, from its maker when there is one.
std::unique_ptr<System1T1P> NewCrossing(const SystemMakers& makers) {
  return makers.crossing != nullptr ? makers.crossing() : std::make_unique<System1T1P>();
}

std::unique_ptr<System2T2P> NewCrossroads(const SystemMakers& makers) {
  return makers.crossroads != nullptr ? makers.crossroads() : std::make_unique<System2T2P>();
}

}  // namespace

std::vector<LoadRequest> FirstDisplayLoads() {
  LoadRecorder recorder;
  // The display the constructor below makes first; the screen size loads nothing.
  if (RunOptions().system == LightSystemKind::crossing) {
    const system1Shower display(&recorder, 1024, 768);
  } else {
    const system2Shower display(&recorder, 1024, 768);
  }
  return recorder.Requests();
}

CRender::CRender(HWND hWnd, SystemMakers systemMakers)
    : init(std::make_unique<CInitD3D>(hWnd)), device(init->GetDevice()), makers(systemMakers) {
  if (RunOptions().system == LightSystemKind::crossing) {
    MakeCrossing();
  } else {
    MakeCrossroads();
  }
}

CRender::~CRender() {
  DropCurrent();
  planpanel.reset();
  init.reset();
}

void CRender::DropCurrent() {
  system->Unregistershower();
  system.reset();
  shower.reset();
}

void CRender::SwitchSystem() {
  DropCurrent();
  if (activesystem == 1) {
    MakeCrossing();
  } else {
    MakeCrossroads();
  }
}

void CRender::MakeCrossing() {
  auto crossing = NewCrossing(makers);
  shower = std::make_unique<system1Shower>(device, init->get_width(), init->get_height());
  system1 = crossing.get();
  // The other kind is gone; its reference is cleared rather than left dangling.
  system2 = nullptr;
  system = std::move(crossing);
  system->Registershower(shower.get());
  activesystem = 0;
  StartPlan();
}

void CRender::MakeCrossroads() {
  auto crossroads = NewCrossroads(makers);
  shower = std::make_unique<system2Shower>(device, init->get_width(), init->get_height());
  system2 = crossroads.get();
  system1 = nullptr;
  system = std::move(crossroads);
  system->Registershower(shower.get());
  activesystem = 1;
  StartPlan();
}

void CRender::StartPlan() {
  history.Clear(activesystem == 1 ? safety::Kind::crossroads : safety::Kind::crossing);
  watched = false;
}

double CRender::ClockAfter(float time) const {
  if (paused)
    return simtime;
  return static_cast<double>(time) * static_cast<double>(speed) + simtime;
}

void CRender::SetScene(float time) {
  simtime = ClockAfter(time);
  ApplySpeedKeys();
  if (Pressed(kKeyE))
    extra = true;
  if (Pressed(kKeyW))
    extra = false;
  if (Pressed(kKeyS)) {
    SwitchSystem();
    nexttime = simtime;
  }
  ApplyPlanKeys();
  shower->SetTime(time);
  ApplySystemKeys();
  StepWhenDue();
  WatchLamps();
  shower->Show(extra);
}

void CRender::ApplySpeedKeys() {
  if (Pressed(VK_ADD) && speed < 10.0f)
    speed = speed + kSpeedStep;
  // Tested in double precision against single-precision steps, so the speed stays above zero.
  if (Pressed(VK_SUBTRACT) && static_cast<double>(speed) > 0.01)
    speed = speed - kSpeedStep;
  if (Pressed(VK_NUMPAD0))
    speed = 1.0f;
}

void CRender::ApplyPlanKeys() {
  if (NewPress(kKeyT, heldT)) {
    if (planvisible) {
      planvisible = false;
    } else {
      ShowPlan();
    }
  }
  if (NewPress(kKeyP, heldP))
    paused = !paused;
  // The next step falls due in this frame, as if the clock had reached it; keys of the same frame
  // still act first, as they would on a due step.
  if (NewPress(kKeyN, heldN) && paused)
    nexttime = simtime;
}

void CRender::ApplySystemKeys() {
  const SHORT request = GetAsyncKeyState(kKeyR);
  if (request != 0)
    system->Requestped();
  if (NewPress(request, heldR) && activesystem == 0)
    history.MarkKey(simtime, 'R');
  if (Pressed(kKeyB) && !system->get_blinking() && system->get_state() == Device::off) {
    system->Doblinking();
    nexttime = static_cast<double>(system->get_timedelay()) + simtime;
    history.MarkKey(simtime, 'B');
  }
  if (Pressed(kKeyA) && system->get_state() == Device::off && !system->get_blinking()) {
    system->SwitchOn();
    nexttime = static_cast<double>(system->get_timedelay()) + simtime;
    history.MarkKey(simtime, 'A');
  }
  if (Pressed(kKeyO)) {
    if (system->get_blinking()) {
      system->Stopblinking();
      history.MarkKey(simtime, 'O');
    } else if (system->get_state() == Device::on) {
      system->SwitchOff();
      history.MarkKey(simtime, 'O');
    }
  }
}

void CRender::StepWhenDue() {
  if (nexttime > simtime)
    return;
  if (system->get_state() == Device::on) {
    system->Advance();
  } else if (system->get_blinking()) {
    system->Doblinking();
  }
  nexttime = static_cast<double>(system->get_timedelay()) + simtime;
}

safety::SignalView CRender::CurrentSignals() const {
  return activesystem == 1 ? safety::ReadSignals(*system2) : safety::ReadSignals(*system1);
}

void CRender::WatchLamps() {
  const safety::SignalView now = CurrentSignals();
  if (watched && now == lastview)
    return;
  const std::string broken =
      watched ? safety::CheckTransition(lastview, now) : safety::CheckSignals(now);
  history.Record(simtime, now);
  lastview = now;
  watched = true;
  if (!broken.empty())
    ReportViolation(broken, now);
}

void CRender::ReportViolation(const std::string& rule, const safety::SignalView& view) {
  ++violations;
  history.MarkViolation(simtime);
  ShowPlan();
  if (!reportviolations)
    return;
  if (violations <= kReportedViolations) {
    std::fprintf(stderr, "kreuzvia: safety rule broken at %.3f s: %s; lamps: %s\n", simtime,
                 rule.c_str(), safety::DescribeLamps(view).c_str());
  }
  if (violations == kReportedViolations)
    std::fprintf(stderr, "kreuzvia: further broken rules are counted, not reported\n");
}

void CRender::ShowPlan() {
  planvisible = true;
  if (planpanel == nullptr)
    planpanel = std::make_unique<CSignalPlan>(device, init->get_width(), init->get_height());
}

void CRender::DrawOverlay() {
  if (planvisible && planpanel != nullptr)
    planpanel->Show(history, simtime, paused);
}
