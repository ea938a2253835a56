// The null graphics backend shared by the long runs and the benchmarks.
#include "tests/support/null_graphics.h"

#include "render/platform/silent_device.h"

namespace fake {
namespace {

// Objects that live for the whole run: releasing them does nothing.
template <typename Base>
class Static : public Base {
 public:
  ULONG Release() override { return 1; }
};

class NullMesh : public Static<ID3DXMesh> {
 public:
  HRESULT DrawSubset(DWORD) override { return D3D_OK; }
};

class NullFont : public Static<ID3DXFont> {
 public:
  INT DrawTextA(ID3DXSprite*, LPCSTR, INT, RECT*, DWORD, D3DCOLOR) override { return 0; }
};

NullMesh mesh;
NullFont font;
Static<IDirect3DTexture9> texture;

// A device whose every call succeeds and does nothing.
class NullDevice : public Static<SilentDevice> {
 public:
  HRESULT LoadMesh(const char*, ID3DXMesh** out) override {
    *out = &mesh;
    return D3D_OK;
  }
  HRESULT LoadTexture(const char*, IDirect3DTexture9** out) override {
    *out = &texture;
    return D3D_OK;
  }
  HRESULT CreateFont(const FontDesc&, ID3DXFont** out) override {
    *out = &font;
    return D3D_OK;
  }
};

NullDevice device;

class NullDirect3D : public Static<IDirect3D9> {
 public:
  HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                       IDirect3DDevice9** out) override {
    *out = &device;
    return D3D_OK;
  }
};

NullDirect3D direct3D;

class NullGraphics : public GraphicsBackend {
 public:
  IDirect3D9* CreateDirect3D() override { return &direct3D; }
};

NullGraphics graphics;

}  // namespace

GraphicsBackend& NullGraphics() {
  return graphics;
}

}  // namespace fake
