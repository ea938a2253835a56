// The null graphics backend: a device whose every call succeeds and does nothing, with shared or
// fresh objects.
#include "render/platform/null/null_graphics.h"

#include <vector>

#include "render/platform/ref_counted.h"
#include "render/platform/silent_device.h"

namespace nullgfx {
namespace {

// Reference counting as the kind of objects asks: shared objects live for the whole process and
// ignore Release; fresh ones count their references as every backend's objects do.
template <typename Base>
class Counted : public RefCounted<Base> {
 public:
  explicit Counted(Objects objects) : objects_(objects) {}
  ULONG Release() override {
    if (objects_ == Objects::shared)
      return 1;
    return RefCounted<Base>::Release();
  }

 protected:
  Objects objects_;
};

class NullMesh : public Counted<ID3DXMesh> {
 public:
  using Counted::Counted;
  HRESULT DrawSubset(DWORD) override { return D3D_OK; }
};

class NullTexture : public Counted<IDirect3DTexture9> {
 public:
  using Counted::Counted;
};

class NullFont : public Counted<ID3DXFont> {
 public:
  using Counted::Counted;
  INT DrawTextA(ID3DXSprite*, LPCSTR, INT, RECT*, DWORD, D3DCOLOR) override { return 0; }
};

// Memory to write into and nothing more; every buffer is its own, made once by its owner.
class NullVertexBuffer : public RefCounted<IDirect3DVertexBuffer9> {
 public:
  explicit NullVertexBuffer(UINT length) : bytes_(length) {}
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD) override {
    if (data == nullptr || offset > bytes_.size() || size > bytes_.size() - offset)
      return D3DERR_INVALIDCALL;
    *data = bytes_.data() + offset;
    return D3D_OK;
  }
  HRESULT Unlock() override { return D3D_OK; }

 private:
  std::vector<unsigned char> bytes_;
};

// The shared object of `Object`, or a fresh one.
template <typename Object>
Object* Make(Objects objects) {
  static Object shared(Objects::shared);
  return objects == Objects::shared ? &shared : new Object(Objects::fresh);
}

class NullDevice : public Counted<SilentDevice> {
 public:
  using Counted::Counted;
  HRESULT LoadMesh(const char*, ID3DXMesh** out) override {
    *out = Make<NullMesh>(objects_);
    return D3D_OK;
  }
  HRESULT LoadTexture(const char*, IDirect3DTexture9** out) override {
    *out = Make<NullTexture>(objects_);
    return D3D_OK;
  }
  HRESULT CreateFont(const FontDesc&, ID3DXFont** out) override {
    *out = Make<NullFont>(objects_);
    return D3D_OK;
  }
  HRESULT CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9** out,
                             HANDLE*) override {
    *out = new NullVertexBuffer(length);
    return D3D_OK;
  }
};

class NullDirect3D : public Counted<IDirect3D9> {
 public:
  using Counted::Counted;
  HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                       IDirect3DDevice9** out) override {
    *out = Make<NullDevice>(objects_);
    return D3D_OK;
  }
};

class NullGraphics : public GraphicsBackend {
 public:
  explicit NullGraphics(Objects objects) : objects_(objects) {}
  IDirect3D9* CreateDirect3D() override { return Make<NullDirect3D>(objects_); }

 private:
  Objects objects_;
};

}  // namespace

GraphicsBackend& Backend(Objects objects) {
  static NullGraphics shared(Objects::shared);
  static NullGraphics fresh(Objects::fresh);
  return objects == Objects::shared ? shared : fresh;
}

}  // namespace nullgfx
