// Entry points of the drawing layer: backend selection, Direct3DCreate9, and the loaders, which
// convert the file name, place it in the asset folder and hand the work to the device's backend.
#include <string>

#include "render/platform/device_backend.h"

namespace {

// A function-local static, so the pointer is ready before any other static initialiser uses it. It
// starts null, so Direct3DCreate9 returns null until SetGraphicsBackend installs a backend.
GraphicsBackend*& Backend() {
  static GraphicsBackend* backend = nullptr;
  return backend;
}

// Empty until SetAssetFolder is called, which leaves relative names to the working directory.
std::string& AssetFolder() {
  static std::string folder;
  return folder;
}

// This is null for any device that is not a DeviceBackend, which every loader below turns into
// D3DERR_INVALIDCALL.
DeviceBackend* AsBackend(IDirect3DDevice9* device) {
  return dynamic_cast<DeviceBackend*>(device);
}

}  // namespace

void SetGraphicsBackend(GraphicsBackend* backend) {
  Backend() = backend;
}

GraphicsBackend* CurrentGraphicsBackend() {
  return Backend();
}

// A null path becomes the empty string, and only backslashes change: "models\\car.x" gives
// "models/car.x".
std::string PortablePath(const char* path) {
  std::string out = path ? path : "";
  for (char& c : out) {
    if (c == '\\')
      c = '/';
  }
  return out;
}

void SetAssetFolder(const std::string& folder) {
  AssetFolder() = folder;
}

std::string AssetPath(const char* path) {
  std::string portable = PortablePath(path);
  const std::string& folder = AssetFolder();
  // Empty names and absolute names (a leading '/') are never prefixed. With folder "assets",
  // "tex\\a.png" gives "assets/tex/a.png", and with folder "assets/" no second slash is added.
  if (folder.empty() || portable.empty() || portable.front() == '/')
    return portable;
  return folder.back() == '/' ? folder + portable : folder + '/' + portable;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  // Only version 32 is accepted, and a backend must be installed.
  if (sdkVersion != D3D_SDK_VERSION || Backend() == nullptr)
    return nullptr;
  return Backend()->CreateDirect3D();
}

HRESULT D3DXLoadMeshFromXA(LPCSTR filename, DWORD, IDirect3DDevice9* device,
                           ID3DXBuffer** adjacency, ID3DXBuffer** materials,
                           ID3DXBuffer** effectInstances, DWORD* numMaterials, ID3DXMesh** mesh) {
  // The output is nulled first, so a caller that gets D3DERR_INVALIDCALL from the checks below
  // finds a null mesh rather than a stale pointer.
  if (mesh == nullptr)
    return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  DeviceBackend* backend = AsBackend(device);
  // Material, adjacency and effect data are never produced; asking for them is a caller error.
  if (backend == nullptr || filename == nullptr || adjacency || materials || effectInstances ||
      numMaterials) {
    return D3DERR_INVALIDCALL;
  }
  // The temporary path string lives until the end of this full expression, so the pointer stays
  // valid for the whole LoadMesh call.
  return backend->LoadMesh(AssetPath(filename).c_str(), mesh);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR filename,
                                   IDirect3DTexture9** texture) {
  if (texture == nullptr)
    return D3DERR_INVALIDCALL;
  *texture = nullptr;
  DeviceBackend* backend = AsBackend(device);
  if (backend == nullptr || filename == nullptr)
    return D3DERR_INVALIDCALL;
  return backend->LoadTexture(AssetPath(filename).c_str(), texture);
}

HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight,
                        UINT mipLevels, BOOL italic, DWORD charSet, DWORD outputPrecision,
                        DWORD quality, DWORD pitchAndFamily, LPCSTR faceName, ID3DXFont** font) {
  if (font == nullptr)
    return D3DERR_INVALIDCALL;
  *font = nullptr;
  DeviceBackend* backend = AsBackend(device);
  if (backend == nullptr || faceName == nullptr)
    return D3DERR_INVALIDCALL;
  // faceName is copied into the descriptor's std::string, so the backend does not depend on the
  // caller's buffer.
  const FontDesc desc{height,  width,           weight,  mipLevels,      italic,
                      charSet, outputPrecision, quality, pitchAndFamily, faceName};
  return backend->CreateFont(desc, font);
}
