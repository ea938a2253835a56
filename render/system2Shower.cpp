// The crossroads' display: its scene, its lamp mirroring and its frame.
#include "render/system2Shower.h"

#include <array>

#include "app/CRender.h"
#include "control/System2T2P.h"
#include "junction/Junction.h"
#include "render/SceneFrame.h"

namespace {

// Lives for the whole run: the overlay keeps only the pointer.
constexpr const char* kHelpText =
    "SYSTEM 2T2P\n\nUse the following Keys:\no - switch off\na - switch on\nb - blink mode\ne - "
    "show additional lights\nw - hide additional lights\nNum+ - increase speed\nNum- - decrease "
    "speed\nNum0 - set standart speed\n\ns - switch to SYSTEM 1T1P";

// Each enumerator names one light-model object that every row with that value shares. All four
// pedNS rows, for example, show the lamps mirrored from the crossroads' NS pedestrian light.
enum class Model { trafficEW, trafficNS, pedNS, pedEW };

using Placement = scene::Placement<Model>;

// The first four rows are one of each model and are always drawn. The other eight are extra. So
// Show(false) draws 4 models and Show(true) draws all 12.
constexpr std::array<Placement, 12> kPlacements = {{
    {Model::trafficEW, -6.0f, -6.0f, 90.0f, false},
    {Model::trafficNS, 6.0f, -6.0f, 0.0f, false},
    {Model::pedNS, -12.0f, 6.0f, 0.0f, false},
    {Model::pedEW, 6.0f, -12.0f, 90.0f, false},
    {Model::trafficEW, 6.0f, 6.0f, 270.0f, true},
    {Model::trafficNS, -6.0f, 6.0f, 180.0f, true},
    {Model::pedNS, -12.0f, -6.0f, 180.0f, true},
    {Model::pedNS, 12.0f, -6.0f, 180.0f, true},
    {Model::pedNS, 12.0f, 6.0f, 0.0f, true},
    {Model::pedEW, -6.0f, -12.0f, 270.0f, true},
    {Model::pedEW, -6.0f, 12.0f, 270.0f, true},
    {Model::pedEW, 6.0f, 12.0f, 90.0f, true},
}};

}  // namespace

system2Shower::system2Shower(IDirect3DDevice9* target, int width, int height,
                             scene::SceneLayer* scenelayer)
    : device(target), layer(scenelayer) {
  // The crossroads' junction description gives the street's position, keeping the scene in step
  // with the junction data.
  const junction::Point place = junction::Describe(junction::Kind::crossroads).street;
  street =
      std::make_unique<C3DStreet>(device, static_cast<float>(place.x), static_cast<float>(place.z));
  trafficmodelEW = std::make_unique<C3DTrafficLight>(device);
  trafficmodelNS = std::make_unique<C3DTrafficLight>(device);
  pedmodelNS = std::make_unique<C3DPedLight>(device);
  pedmodelEW = std::make_unique<C3DPedLight>(device);
  camera = std::make_unique<CCamera>(device, width, height, -25.0f, -10.0f, 45.0f);
  text = std::make_unique<CText>(device, width, height);
  text->Settext(kHelpText);
}

system2Shower::~system2Shower() = default;

void system2Shower::Do() {
  // With no renderer, or no crossroads behind it, nothing is copied and the models keep their last
  // lamp states.
  System2T2P* crossroads = g_render != nullptr ? g_render->GetSystem2() : nullptr;
  if (crossroads == nullptr)
    return;
  // Each crossroads light is copied into the model of the same direction. Swapping a pair here
  // would show one direction's lamps at the other's placements.
  scene::MirrorLamps(*crossroads->get_pedlightEW(), *pedmodelEW);
  scene::MirrorLamps(*crossroads->get_pedlightNS(), *pedmodelNS);
  scene::MirrorLamps(*crossroads->get_traflightEW(), *trafficmodelEW);
  scene::MirrorLamps(*crossroads->get_traflightNS(), *trafficmodelNS);
}

void system2Shower::SetTime(float newtime) {
  time = newtime;
}

void system2Shower::Show(bool extra) {
  // The camera moves with the time last passed to SetTime, and that time is 0 before the first
  // call.
  scene::WalkCamera(*camera, time);
  // The lambda holds `extra` and `this` by reference, so it is valid only during this call.
  scene::DrawFrame(device, *street, *text, *camera, layer, [&] { DrawModels(extra); });
}

void system2Shower::DrawModels(bool extra) {
  for (const Placement& place : kPlacements) {
    if (place.extra && !extra)
      continue;
    // The switch has no default, so a new Model value added without a case here would have its
    // rows silently skipped.
    switch (place.model) {
      case Model::trafficEW:
        scene::DrawAt(*trafficmodelEW, place);
        break;
      case Model::trafficNS:
        scene::DrawAt(*trafficmodelNS, place);
        break;
      case Model::pedNS:
        scene::DrawAt(*pedmodelNS, place);
        break;
      case Model::pedEW:
        scene::DrawAt(*pedmodelEW, place);
        break;
    }
  }
}
