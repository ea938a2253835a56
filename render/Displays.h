// The display of each junction, made in one place for the renderer, the recorder's pictures and
// the list of files the first display loads.
#pragma once

#include <memory>

#include "control/Shower.h"
#include "junction/Junction.h"
#include "render/platform/d3d9.h"

namespace scene {
class SceneLayer;
}

// A new display of junction `kind` on `device` for a screen of `width` by `height`, drawing
// `layer` (observed, may be null) into its scene.
std::unique_ptr<Shower> MakeDisplay(junction::Kind kind, IDirect3DDevice9* device, int width,
                                    int height, scene::SceneLayer* layer = nullptr);
