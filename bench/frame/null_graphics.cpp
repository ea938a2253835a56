// The null backend: reference-counted objects and a device whose every call succeeds.
#include "bench/frame/null_graphics.h"

#include "render/platform/silent_device.h"

namespace {

// An object destroyed at its last Release, as the real backend's objects are.
template <typename Base>
class Counted : public Base {
 public:
  // Each Release drops one reference and returns how many remain; the one that reaches zero
  // deletes the object, so the caller must not touch it after a Release that returned 0.
  ULONG Release() override {
    if (--references_ > 0)
      return references_;
    delete this;
    return 0;
  }

 private:
  // Starts at one: the creator already holds the pointer that new handed out, so a single Release
  // frees the object.
  ULONG references_ = 1;
};

class NullMesh : public Counted<ID3DXMesh> {
 public:
  HRESULT DrawSubset(DWORD) override { return D3D_OK; }
};

class NullTexture : public Counted<IDirect3DTexture9> {};

class NullFont : public Counted<ID3DXFont> {
 public:
  INT DrawTextA(ID3DXSprite*, LPCSTR, INT, RECT*, DWORD, D3DCOLOR) override { return 0; }
};

class NullDevice : public Counted<SilentDevice> {
 public:
  // The path is ignored and no file is read. Each call succeeds with a new mesh whose one
  // reference the caller owns, so repeated loads of the same path never share an object.
  HRESULT LoadMesh(const char*, ID3DXMesh** out) override {
    *out = new NullMesh;
    return D3D_OK;
  }
  HRESULT LoadTexture(const char*, IDirect3DTexture9** out) override {
    *out = new NullTexture;
    return D3D_OK;
  }
  HRESULT CreateFont(const FontDesc&, ID3DXFont** out) override {
    *out = new NullFont;
    return D3D_OK;
  }
};

class NullDirect3D : public Counted<IDirect3D9> {
 public:
  // Every parameter is ignored and the call never fails; the device it hands out belongs to the
  // caller.
  HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                       IDirect3DDevice9** out) override {
    *out = new NullDevice;
    return D3D_OK;
  }
};

}  // namespace

// The caller owns the returned object's single reference and frees it with Release.
IDirect3D9* NullGraphics::CreateDirect3D() {
  return new NullDirect3D;
}
