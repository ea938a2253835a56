// The display of a junction generated from its layout: its street made (or found in the cache)
// when the display is created, a light model at each head mount lit from its head's lamps, the
// street lamp above the centre, and a camera that starts where it sees the whole junction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/Shower.h"
#include "render/platform/d3d9.h"
#include "render/platform/d3dx9.h"
#include "scenegen/junction_layout.h"

class C3DStreet;
class C3DTrafficLight;
class C3DPedLight;
class CCamera;
class CText;

namespace scene {

class SceneLayer;

// Where a signal head stands: ground position, the compass direction its lamps face (towards
// the traffic it signals), the head whose lamps it shows and whether it is a traffic light or a
// pedestrian light.
struct HeadMount {
  enum class Kind { vehicles, pedestrians };
  double x = 0.0;
  double z = 0.0;
  double facing = 0.0;
  int head = 0;
  Kind kind = Kind::vehicles;
};

// Where the camera starts: eye on the ground at (x, z), heading in radians as CCamera takes it.
struct CameraStart {
  float x = 0.0f;
  float z = 0.0f;
  float heading = 0.0f;
};

// A place in the widest corner between two arms, far enough out to see every stop line and
// crosswalk, looking at the centre.
CameraStart StartCamera(const scenegen::Layout& layout);

}  // namespace scene

class JunctionShower : public Shower {
 public:
  // Prepares the street of `layout` (which must pass scenegen::CheckLayout) through the street
  // cache in `cacheFolder` (none when empty), loads it and the two light models, and places the
  // camera. `help` is the text shown in the corner; `layer` (observed, may be null) is drawn into
  // every frame. Every head starts dark.
  JunctionShower(IDirect3DDevice9* device, int width, int height, const scenegen::Layout& layout,
                 std::vector<scene::HeadMount> mounts, const std::string& cacheFolder,
                 std::string help, scene::SceneLayer* layer = nullptr);
  ~JunctionShower() override;

  // The lamps head `head` shows from now on: safety::kRed, kAmber and kGreen bits. Heads no
  // mount names are ignored.
  void SetLamps(int head, std::uint8_t lamps);

  // Nothing to fetch: the lamps arrive through SetLamps.
  void Do() override;
  // Moves the camera under the arrow keys and draws one frame; `extra` is not used, every mount
  // is drawn.
  void Show(bool extra) override;
  void SetTime(float time) override;

  // Whether the street's files came from the cache rather than being generated.
  bool StreetFromCache() const { return fromCache; }

 private:
  void DrawModels();

  IDirect3DDevice9* device = nullptr;
  std::vector<scene::HeadMount> mounts;
  std::vector<D3DXMATRIX> placed;   // by mount: where its model stands
  std::vector<std::uint8_t> lamps;  // by head
  std::unique_ptr<C3DStreet> street;
  std::unique_ptr<C3DTrafficLight> trafficmodel;
  std::unique_ptr<C3DPedLight> pedmodel;
  std::unique_ptr<CCamera> camera;
  std::unique_ptr<CText> text;
  std::string help;
  float time = 0.0f;
  bool fromCache = false;
  scene::SceneLayer* layer = nullptr;
};
