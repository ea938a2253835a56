// A device that draws nothing and loads nothing, but notes every load it is asked for: building a
// display on it once tells which files and fonts that display will load, before any real device
// exists.
#pragma once

#include <vector>

#include "render/platform/device_backend.h"
#include "render/platform/silent_device.h"

class LoadRecorder : public SilentDevice {
 public:
  // Lives on its owner's stack: nothing to give back.
  ULONG Release() override { return 1; }

  // Each load is noted and fails with a null output, so the caller keeps nothing.
  HRESULT LoadMesh(const char* path, ID3DXMesh** mesh) override;
  HRESULT LoadTexture(const char* path, IDirect3DTexture9** texture) override;
  HRESULT CreateFont(const FontDesc& desc, ID3DXFont** font) override;

  // The loads asked for, each file or font once, in the order first asked.
  const std::vector<LoadRequest>& Requests() const { return requests_; }

 private:
  // Appends `request` unless the same one was noted before.
  void Note(LoadRequest request);

  std::vector<LoadRequest> requests_;
};
