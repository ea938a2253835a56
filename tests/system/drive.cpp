// Scripted frames over the in-process program.
#include "tests/system/drive.h"

#include <algorithm>

#include "app/CRender.h"

namespace drive {

// Checks readiness first, then makes one trial capture only to see whether it succeeds; the
// picture itself is thrown away. The reasons returned are string literals, so callers may keep the
// pointer.
const char* Unusable(harness::LiveProgram& program) {
  if (!program.Ready())
    return "no X display, window or OpenGL device";
  harness::Picture probe;
  if (!program.Capture(probe))
    return "the window's picture cannot be read back from X";
  return nullptr;
}

void Settle(harness::LiveProgram& program) {
  program.Frames(2, kFrameSeconds);
}

void Press(harness::LiveProgram& program, int vk) {
  program.Tap(vk);
  program.Frame(kFrameSeconds);
  Settle(program);
}

void RunTo(harness::LiveProgram& program, double seconds) {
  // Below this a frame could leave the clock where it is.
  constexpr double kLeast = 1e-4;
  // Stops early if the global renderer goes away. Each frame's real time is the simulated span
  // divided by the speed. Example: now 1.0, due 1.3, seconds 2.0 gives end 1.3 and a frame of 0.3
  // / speed; a due time at or before now, or past seconds, is ignored and the frame aims at
  // seconds.
  while (g_render != nullptr && g_render->get_simtime() < seconds) {
    const double now = g_render->get_simtime();
    const double due = g_render->get_nexttime();
    const double end = due > now && due < seconds ? due : seconds;
    program.Frame(static_cast<float>(std::max(end - now, kLeast) / g_render->get_speed()));
  }
}

bool RunUntil(harness::LiveProgram& program, const std::function<bool()>& reached, float seconds) {
  // `reached` is tested before every frame and once more after the last one, so a state that
  // already holds costs no frame.
  for (float passed = 0.0f; passed <= seconds; passed += kFrameSeconds) {
    if (reached())
      return true;
    program.Frame(kFrameSeconds);
  }
  return reached();
}

System1T1P* Crossing() {
  // Active system index 0 is the crossing and 1 the crossroads; any other index gives null from
  // both.
  return g_render != nullptr && g_render->get_activesystem() == 0 ? g_render->GetSystem1()
                                                                  : nullptr;
}

System2T2P* Crossroads() {
  return g_render != nullptr && g_render->get_activesystem() == 1 ? g_render->GetSystem2()
                                                                  : nullptr;
}

bool Shows(const TrafficLight* light, TrafficLight::trafficstates state) {
  return light != nullptr && light->get_trafficstate() == state;
}

bool Shows(const PedestrianLight* light, PedestrianLight::pedstates state) {
  return light != nullptr && light->get_pedstate() == state;
}

}  // namespace drive
