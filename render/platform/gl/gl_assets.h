// Loading through a device's asset cache: a cached asset whose file is unchanged is handed out
// again; anything else is decoded and uploaded on the device's context and kept for later loads.
#pragma once

#include <utility>
#include <vector>

#include "render/platform/device_backend.h"
#include "render/platform/gl/asset_cache.h"
#include "render/platform/gl/asset_decode.h"
#include "render/platform/gl/gl_core.h"

namespace gl_backend {

// A lease on the asset `request` asks for, from the cache of `core` or freshly loaded; empty when
// it cannot be loaded, with the reason on standard error the first time its path fails.
AssetCache::Lease Acquire(GlCore& core, const LoadRequest& request);

// Uploads what a prefetch decoded into the cache of `core`, for the first loads to find. Failures
// are left to those loads, which try again and report them.
void Preload(GlCore& core, std::vector<std::pair<LoadRequest, Decoded>> decoded);

}  // namespace gl_backend
