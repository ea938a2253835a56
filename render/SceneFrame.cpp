// Lamp mirroring and camera keys shared by the system displays.
#include "render/SceneFrame.h"

#include "app/CRender.h"
#include "app/platform/win32.h"
#include "control/PedestrianLight.h"
#include "control/TrafficLight.h"

namespace scene {
namespace {

// A lamp counts as lit only in the Device::on state; any other state shows dark. `lamp` is
// dereferenced without a check, so each getter must return a lamp.
bool On(const Lamp* lamp) {
  return lamp->get_state() == Device::on;
}

}  // namespace

void MirrorLamps(const PedestrianLight& light, C3DPedLight& model) {
  model.SetLights(On(light.get_redlamp()), On(light.get_greenlamp()));
}

// The traffic model takes red, orange and green in that order.
void MirrorLamps(const TrafficLight& light, C3DTrafficLight& model) {
  model.SetLights(On(light.get_redlamp()), On(light.get_orangelamp()), On(light.get_greenlamp()));
}

// With no renderer installed, the overlay is skipped without error.
void DrawOverlay() {
  if (g_render != nullptr)
    g_render->DrawOverlay();
}

// Each key is tested on its own, so Up and Down held together both act in the same frame, with
// backward applied first.
void WalkCamera(CCamera& camera, float time) {
  const KeySnapshot& keys = CurrentKeys();
  if (keys.Active(VK_DOWN))
    camera.Movebackward(time);
  if (keys.Active(VK_UP))
    camera.Movefoward(time);
  if (keys.Active(VK_LEFT))
    camera.Turnleft(time);
  if (keys.Active(VK_RIGHT))
    camera.Turnright(time);
}

}  // namespace scene
