// A generated junction's display: its street from the scene generator, its heads' models and its
// frame.
#include "render/JunctionShower.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <system_error>

#include "control/SafetyRules.h"
#include "render/SceneFrame.h"
#include "scenegen/street_cache.h"

namespace scene {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// How far behind the junction's outermost markings the camera stands.
constexpr double kMargin = 12.0;

// How far out the junction's painted parts reach: stop lines, crosswalks and the kerb corners.
double Reach(const scenegen::Layout& layout) {
  double reach = 10.0;
  for (const scenegen::Arm& arm : layout.arms)
    reach = std::max(reach, std::min(arm.stop_line, 40.0));
  for (const scenegen::Crosswalk& walk : layout.crosswalks)
    reach = std::max(reach, std::min(walk.distance + walk.width / 2, 40.0));
  return reach;
}

}  // namespace

CameraStart StartCamera(const scenegen::Layout& layout) {
  std::vector<double> headings;
  for (const scenegen::Arm& arm : layout.arms)
    headings.push_back(arm.heading);
  std::sort(headings.begin(), headings.end());
  // The widest corner under 180 degrees looks at the junction from between two arms, as the
  // built-in cameras do; a wider one only when there is no other.
  double middle = 225.0;
  double widest = -1.0;
  for (const double limit : {180.0, 360.0}) {
    for (std::size_t m = 0; m < headings.size(); ++m) {
      const double gap =
          std::fmod(headings[(m + 1) % headings.size()] - headings[m] + 360.0, 360.0);
      if (gap < limit && gap > widest) {
        widest = gap;
        middle = std::fmod(headings[m] + gap / 2, 360.0);
      }
    }
    if (widest >= 0.0)
      break;
  }
  // As close as the built-in crossroads' camera stands to its zebras, and never out of the street
  // lamp's light.
  const double distance = std::clamp(Reach(layout) + kMargin, 20.0, 30.0);
  const double x = distance * std::sin(middle * kDegree);
  const double z = distance * std::cos(middle * kDegree);
  const double heading = std::fmod(middle + 180.0, 360.0) * kDegree;
  return {static_cast<float>(x), static_cast<float>(z), static_cast<float>(heading)};
}

}  // namespace scene

JunctionShower::JunctionShower(IDirect3DDevice9* target, int width, int height,
                               const scenegen::Layout& layout,
                               std::vector<scene::HeadMount> newmounts,
                               const std::string& cacheFolder, std::string newhelp,
                               scene::SceneLayer* scenelayer)
    : device(target), mounts(std::move(newmounts)), help(std::move(newhelp)), layer(scenelayer) {
  int heads = 0;
  for (const scene::HeadMount& mount : mounts)
    heads = std::max(heads, mount.head + 1);
  lamps.assign(static_cast<std::size_t>(heads), 0);
  for (const scene::HeadMount& mount : mounts) {
    // The models face -z at angle 0: a head facing compass `facing` turns by facing - 180.
    const float angle = static_cast<float>(std::fmod(mount.facing + 180.0, 360.0));
    placed.push_back(
        C3DLights::WorldAt(static_cast<float>(mount.x), static_cast<float>(mount.z), angle));
  }

  scenegen::StreetPaths paths;
  std::string error;
  if (scenegen::PrepareStreet(layout, cacheFolder, paths, error)) {
    street = std::make_unique<C3DStreet>(device, static_cast<float>(layout.ground_x),
                                         static_cast<float>(layout.ground_z), paths.mesh.c_str(),
                                         paths.texture.c_str());
    fromCache = paths.cached;
  } else {
    std::fprintf(stderr, "kreuzvia: %s\n", error.c_str());
    street = std::make_unique<C3DStreet>(device, static_cast<float>(layout.ground_x),
                                         static_cast<float>(layout.ground_z), "", "");
  }
  if (!paths.temporary.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(paths.temporary, ec);
  }
  trafficmodel = std::make_unique<C3DTrafficLight>(device);
  pedmodel = std::make_unique<C3DPedLight>(device);
  const scene::CameraStart start = scene::StartCamera(layout);
  camera = std::make_unique<CCamera>(device, width, height, start.x, start.z, start.heading);
  text = std::make_unique<CText>(device, width, height);
  text->Settext(help.c_str());
}

JunctionShower::~JunctionShower() = default;

void JunctionShower::SetLamps(int head, std::uint8_t newlamps) {
  if (head >= 0 && static_cast<std::size_t>(head) < lamps.size())
    lamps[static_cast<std::size_t>(head)] = newlamps;
}

void JunctionShower::Do() {}

void JunctionShower::SetTime(float newtime) {
  time = newtime;
}

void JunctionShower::Show(bool) {
  scene::WalkCamera(*camera, time);
  scene::DrawFrame(device, *street, *text, *camera, layer, [&] { DrawModels(); });
}

void JunctionShower::DrawModels() {
  for (std::size_t m = 0; m < mounts.size(); ++m) {
    const scene::HeadMount& mount = mounts[m];
    const std::uint8_t bits = lamps[static_cast<std::size_t>(mount.head)];
    const bool red = (bits & safety::kRed) != 0;
    const bool green = (bits & safety::kGreen) != 0;
    if (mount.kind == scene::HeadMount::Kind::vehicles) {
      trafficmodel->SetWorld(placed[m]);
      trafficmodel->SetLights(red, (bits & safety::kAmber) != 0, green);
      trafficmodel->ShowLights();
    } else {
      pedmodel->SetWorld(placed[m]);
      pedmodel->SetLights(red, green);
      pedmodel->ShowLights();
    }
  }
}
