// Which display shows which junction.
#include "render/Displays.h"

#include "render/system1Shower.h"
#include "render/system2Shower.h"

std::unique_ptr<Shower> MakeDisplay(junction::Kind kind, IDirect3DDevice9* device, int width,
                                    int height, scene::SceneLayer* layer) {
  if (kind == junction::Kind::crossing)
    return std::make_unique<system1Shower>(device, width, height, layer);
  return std::make_unique<system2Shower>(device, width, height, layer);
}
