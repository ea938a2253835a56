// The recording graphics backend: every operation appends a Call to the shared log.
#include "tests/support/recording_device.h"

#include <cstring>
#include <utility>

#include "render/platform/ref_counted.h"

namespace fake {
namespace {

// The backends' reference counting, with every Release logged with the object kind and file and
// the objects alive counted in the owner.
template <typename Base>
class Counted : public RefCounted<Base> {
 public:
  // Each object raises its owner's liveObjects on creation and lowers it in the destructor, so the
  // count returns to its earlier value once every object handed out has been released to zero.
  Counted(RecordingGraphics& owner, std::string kind, std::string file)
      : owner_(owner), kind_(std::move(kind)), file_(std::move(file)) {
    ++owner_.liveObjects;
  }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  // The Call copies file_ and kind_ before the base Release runs, because the last Release
  // destroys this object and those members with it.
  ULONG Release() override {
    Call c{.name = "Release", .file = file_, .caption = kind_};
    Log().Add(std::move(c));
    return RefCounted<Base>::Release();
  }
  const std::string& File() const { return file_; }

 protected:
  // Runs at the last Release.
  ~Counted() override { --owner_.liveObjects; }

  // Held by reference: the owner must outlive every object it handed out, since the destructor
  // decrements its count.
  RecordingGraphics& owner_;

 private:
  std::string kind_;
  std::string file_;
};

class Texture : public Counted<IDirect3DTexture9> {
 public:
  using Counted::Counted;
};

// Logs each draw with the instances it draws while stream 0 is read per instance.
class Mesh : public Counted<ID3DXMesh> {
 public:
  using Counted::Counted;
  // Instancing is read only when stream 0's frequency carries D3DSTREAMSOURCE_INDEXEDDATA and a
  // buffer is bound; the low bits give the instance count. For example, geometryFreq = INDEXEDDATA
  // | 3 with 2.5 records' worth of bytes bound logs two instances.
  HRESULT DrawSubset(DWORD attribId) override {
    Call c{.name = "DrawSubset", .args = {double(attribId)}, .file = File()};
    const RecordingGraphics::Streams& s = owner_.streams;
    if ((s.geometryFreq & D3DSTREAMSOURCE_INDEXEDDATA) != 0 && s.instances != nullptr) {
      const std::size_t count = s.geometryFreq & ~D3DSTREAMSOURCE_INDEXEDDATA;
      // The (i + 1) * size test stops before a partial record, so nothing past the bound bytes is
      // read; memcpy copies from a byte pointer that need not be aligned for InstanceVertex.
      for (std::size_t i = 0; i < count && (i + 1) * sizeof(InstanceVertex) <= s.bytes; ++i) {
        InstanceVertex v;
        std::memcpy(&v, s.instances + i * sizeof(InstanceVertex), sizeof(v));
        c.instances.push_back(v);
      }
    }
    Log().Add(std::move(c));
    return D3D_OK;
  }
};

class VertexBuffer : public Counted<IDirect3DVertexBuffer9> {
 public:
  VertexBuffer(RecordingGraphics& owner, UINT length)
      : Counted(owner, "vertexbuffer", ""), bytes_(length) {}
  // The Lock is logged before it is checked, so rejected locks appear in the log too. A size of 0
  // means the rest of the buffer from offset: a 64-byte buffer locked at 16 with size 0 gets 48
  // bytes.
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
    Log().Add(Call{.name = "Lock", .args = {double(offset), double(size), double(flags)}});
    if (size == 0 && offset <= bytes_.size())
      size = static_cast<UINT>(bytes_.size()) - offset;
    // The offset test comes before the subtraction, so bytes_.size() - offset cannot wrap; on
    // rejection *data is left untouched.
    if (data == nullptr || offset > bytes_.size() || size > bytes_.size() - offset)
      return D3DERR_INVALIDCALL;
    *data = bytes_.data() + offset;
    return D3D_OK;
  }
  HRESULT Unlock() override {
    Log().Add(Call{.name = "Unlock"});
    return D3D_OK;
  }
  const std::vector<unsigned char>& Bytes() const { return bytes_; }

 private:
  // A buffer that goes while bound leaves the stream empty, as on a real device.
  ~VertexBuffer() override {
    // The range includes the end pointer because SetStreamSource accepts offset == size, which
    // binds the end with zero bytes.
    const unsigned char* bound = owner_.streams.instances;
    if (bound >= bytes_.data() && bound <= bytes_.data() + bytes_.size()) {
      owner_.streams.instances = nullptr;
      owner_.streams.bytes = 0;
    }
  }

  // Zero-filled, `length` bytes long and never resized, so pointers from Lock and SetStreamSource
  // stay valid until the buffer is destroyed.
  std::vector<unsigned char> bytes_;
};

class Font : public Counted<ID3DXFont> {
 public:
  Font(RecordingGraphics& owner, const FontDesc& desc) : Counted(owner, "font", desc.faceName) {}
  INT DrawTextA(ID3DXSprite*, LPCSTR text, INT count, RECT* rect, DWORD format,
                D3DCOLOR color) override {
    // A null text is logged as an empty string, and a null rect leaves c.rect unset. Nothing is
    // drawn, and 0 is returned.
    Call c{.name = "DrawText", .args = {double(count), double(format), double(color)}};
    c.text = text ? text : "";
    if (rect)
      c.rect = *rect;
    Log().Add(std::move(c));
    return 0;
  }
};

class Device : public Counted<DeviceBackend> {
 public:
  explicit Device(RecordingGraphics& owner) : Counted(owner, "device", "") {}

  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
    return Record("SetRenderState", {double(state), double(value)});
  }
  HRESULT SetMaterial(const D3DMATERIAL9* material) override {
    Call c{.name = "SetMaterial"};
    if (material)
      c.material = *material;
    Log().Add(std::move(c));
    return D3D_OK;
  }
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override {
    return Record("SetSamplerState", {double(sampler), double(type), double(value)});
  }
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override {
    Call c{.name = "SetLight", .args = {double(index)}};
    if (light)
      c.light = *light;
    Log().Add(std::move(c));
    return D3D_OK;
  }
  HRESULT LightEnable(DWORD index, BOOL enable) override {
    return Record("LightEnable", {double(index), double(enable)});
  }
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override {
    // The dynamic_cast gives null for a null texture or one not made by this device; such a
    // texture is logged with an empty file.
    auto* t = dynamic_cast<Texture*>(texture);
    Log().Add(Call{.name = "SetTexture", .args = {double(stage)}, .file = t ? t->File() : ""});
    return D3D_OK;
  }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE kind, const D3DMATRIX* matrix) override {
    Call c{.name = "SetTransform", .args = {double(kind)}};
    if (matrix)
      c.matrix = *matrix;
    Log().Add(std::move(c));
    return D3D_OK;
  }
  HRESULT SetFVF(DWORD fvf) override { return Record("SetFVF", {double(fvf)}); }
  // Logs the type, the count and, per vertex, x, y and the colour.
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices,
                          UINT stride) override {
    Call c{.name = "DrawPrimitiveUP", .args = {double(type), double(count)}};
    // Vertices are decoded only when the stride matches ScreenColorVertex, three per primitive.
    // With count 2, six vertices are read and the args hold 2 + 18 values.
    if (vertices != nullptr && stride == sizeof(ScreenColorVertex)) {
      const auto* v = static_cast<const ScreenColorVertex*>(vertices);
      for (UINT i = 0; i < count * 3; ++i)
        c.args.insert(c.args.end(), {double(v[i].x), double(v[i].y), double(v[i].color)});
    }
    Log().Add(std::move(c));
    return D3D_OK;
  }
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, HANDLE*) override {
    // The call is logged even when it then fails; *buffer is nulled first so a failed call leaves
    // no stale pointer.
    Record("CreateVertexBuffer", {double(length), double(usage), double(fvf), double(pool)});
    *buffer = nullptr;
    if (owner_.failVertexBuffers)
      return E_FAIL;
    *buffer = new VertexBuffer(owner_, length);
    return D3D_OK;
  }
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* data, UINT offset,
                          UINT stride) override {
    auto* own = dynamic_cast<VertexBuffer*>(data);
    RecordingGraphics::Streams& s = owner_.streams;
    // Every call first empties the stream, whatever the stream number, so a foreign buffer or an
    // offset past the end leaves nothing bound.
    s.instances = nullptr;
    s.bytes = 0;
    if (own != nullptr && offset <= own->Bytes().size()) {
      s.instances = own->Bytes().data() + offset;
      s.bytes = own->Bytes().size() - offset;
    }
    return Record("SetStreamSource", {double(stream), double(offset), double(stride)});
  }
  HRESULT SetStreamSourceFreq(UINT stream, UINT setting) override {
    (stream == 0 ? owner_.streams.geometryFreq : owner_.streams.instanceFreq) = setting;
    return Record("SetStreamSourceFreq", {double(stream), double(setting)});
  }
  HRESULT Clear(DWORD count, const D3DRECT*, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override {
    return Record("Clear",
                  {double(count), double(flags), double(color), double(z), double(stencil)});
  }
  HRESULT BeginScene() override { return Record("BeginScene", {}); }
  HRESULT EndScene() override { return Record("EndScene", {}); }
  HRESULT Present(const RECT*, const RECT*, HWND, const RGNDATA*) override {
    return Record("Present", {});
  }

  // Load logs the attempt and fails when the exact path string is in failFiles; on failure *mesh
  // is left unchanged.
  HRESULT LoadMesh(const char* path, ID3DXMesh** mesh) override {
    if (!Load("LoadMesh", path))
      return E_FAIL;
    *mesh = new Mesh(owner_, "mesh", path);
    return D3D_OK;
  }
  HRESULT LoadTexture(const char* path, IDirect3DTexture9** texture) override {
    if (!Load("LoadTexture", path))
      return E_FAIL;
    *texture = new Texture(owner_, "texture", path);
    return D3D_OK;
  }
  HRESULT CreateFont(const FontDesc& desc, ID3DXFont** font) override {
    Call c{
        .name = "CreateFont",
        .args = {double(desc.height), double(desc.width), double(desc.weight),
                 double(desc.mipLevels), double(desc.italic), double(desc.charSet),
                 double(desc.outputPrecision), double(desc.quality), double(desc.pitchAndFamily)},
        .text = desc.faceName};
    Log().Add(std::move(c));
    // Font failures are keyed "font:" plus the face name, so they share failFiles with paths
    // without matching one.
    if (owner_.failFiles.count("font:" + desc.faceName))
      return E_FAIL;
    *font = new Font(owner_, desc);
    return D3D_OK;
  }

 private:
  // Static, and always returns D3D_OK, so the methods that use it succeed unconditionally.
  static HRESULT Record(const char* name, std::vector<double> args) {
    Log().Add(Call{.name = name, .args = std::move(args)});
    return D3D_OK;
  }
  bool Load(const char* name, const char* path) {
    Log().Add(Call{.name = name, .file = path});
    return owner_.failFiles.count(path) == 0;
  }
};

class Direct3D : public Counted<IDirect3D9> {
 public:
  explicit Direct3D(RecordingGraphics& owner) : Counted(owner, "d3d", "") {}
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD flags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
    Call c{.name = "CreateDevice", .args = {double(adapter), double(type), double(flags)}};
    if (params) {
      c.args.insert(c.args.end(),
                    {double(params->Windowed), double(params->SwapEffect),
                     double(params->BackBufferWidth), double(params->BackBufferHeight),
                     double(params->BackBufferFormat), double(params->PresentationInterval),
                     double(params->EnableAutoDepthStencil), double(params->AutoDepthStencilFormat),
                     double(params->BackBufferCount), double(params->MultiSampleType),
                     double(params->Flags), double(params->FullScreen_RefreshRateInHz)});
    }
    Log().Add(std::move(c));
    // The parameters are logged before any check, so a rejected call still shows what was asked. A
    // null out-pointer yields D3DERR_INVALIDCALL, and failDevice yields D3DERR_NOTAVAILABLE with
    // *device nulled.
    if (device == nullptr)
      return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (owner_.failDevice)
      return D3DERR_NOTAVAILABLE;
    *device = new Device(owner_);
    return D3D_OK;
  }
};

}  // namespace

// The call is logged even when failDirect3D makes it return null.
IDirect3D9* RecordingGraphics::CreateDirect3D() {
  Log().Add(Call{.name = "Direct3DCreate9"});
  if (failDirect3D)
    return nullptr;
  return new Direct3D(*this);
}

// The log is cleared before the backend is installed, so the log holds only what happens while
// this guard lives.
ScopedRecordingGraphics::ScopedRecordingGraphics() {
  Log().Clear();
  SetGraphicsBackend(&graphics_);
}

// The backend is removed in the destructor body, which runs before graphics_ itself is destroyed.
ScopedRecordingGraphics::~ScopedRecordingGraphics() {
  SetGraphicsBackend(nullptr);
}

}  // namespace fake
