// A device that draws nothing and loads nothing, but notes every load it is asked for: building a
// display on it once tells which files and fonts that display will load, before any real device
// exists.
#pragma once

#include <vector>

#include "render/platform/device_backend.h"

class LoadRecorder : public DeviceBackend {
 public:
  // Every state and frame call succeeds and does nothing.
  HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return D3D_OK; }
  HRESULT SetMaterial(const D3DMATERIAL9*) override { return D3D_OK; }
  HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return D3D_OK; }
  HRESULT SetLight(DWORD, const D3DLIGHT9*) override { return D3D_OK; }
  HRESULT LightEnable(DWORD, BOOL) override { return D3D_OK; }
  HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return D3D_OK; }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3D_OK; }
  HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return D3D_OK; }
  HRESULT BeginScene() override { return D3D_OK; }
  HRESULT EndScene() override { return D3D_OK; }
  HRESULT Present(const RECT*, const RECT*, HWND, const RGNDATA*) override { return D3D_OK; }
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
