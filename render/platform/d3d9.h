// The drawing interface the presentation calls: device creation, render state, material, light,
// transforms, textures, meshes, fonts and frame presentation, as reference-counted objects. A
// GraphicsBackend (device_backend.h) supplies the implementation: OpenGL for the program, a
// recording device for tests.
#pragma once

#include "app/platform/wintypes.h"

inline constexpr HRESULT D3D_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);

inline constexpr bool FAILED(HRESULT hr) {
  return hr < 0;
}
inline constexpr bool SUCCEEDED(HRESULT hr) {
  return hr >= 0;
}

inline constexpr UINT D3D_SDK_VERSION = 32;
inline constexpr UINT D3DADAPTER_DEFAULT = 0;
inline constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
inline constexpr DWORD D3DCLEAR_STENCIL = 0x4;
inline constexpr DWORD D3DZB_FALSE = 0;
inline constexpr DWORD D3DZB_TRUE = 1;
inline constexpr DWORD D3DCULL_NONE = 1;
inline constexpr DWORD D3DCULL_CW = 2;
inline constexpr DWORD D3DCULL_CCW = 3;
inline constexpr DWORD D3DTEXF_NONE = 0;
inline constexpr DWORD D3DTEXF_POINT = 1;
inline constexpr DWORD D3DTEXF_LINEAR = 2;
// Vertex formats: a position already in screen pixels (x, y, z, 1/w) and an ARGB colour.
inline constexpr DWORD D3DFVF_XYZRHW = 0x004;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;
// Stream frequencies (SetStreamSourceFreq): stream 0 drawn for `n` instances
// (D3DSTREAMSOURCE_INDEXEDDATA | n), and stream 1 read once per instance
// (D3DSTREAMSOURCE_INSTANCEDATA | 1). A frequency of 1 on both is plain drawing.
inline constexpr UINT D3DSTREAMSOURCE_INDEXEDDATA = 1u << 30;
inline constexpr UINT D3DSTREAMSOURCE_INSTANCEDATA = 2u << 30;
// Vertex buffers: written only, rewritten often; a lock that discards the old contents.
inline constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
inline constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;
inline constexpr DWORD D3DLOCK_DISCARD = 0x2000;

using D3DCOLOR = DWORD;

// ARGB colour from its four bytes.
inline constexpr D3DCOLOR D3DCOLOR_ARGB(DWORD a, DWORD r, DWORD g, DWORD b) {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };
enum D3DFORMAT : DWORD { D3DFMT_UNKNOWN = 0, D3DFMT_X8R8G8B8 = 22, D3DFMT_D16 = 80 };
enum D3DSWAPEFFECT : DWORD { D3DSWAPEFFECT_DISCARD = 1 };
enum D3DMULTISAMPLE_TYPE : DWORD { D3DMULTISAMPLE_NONE = 0 };
enum D3DRENDERSTATETYPE : DWORD {
  D3DRS_ZENABLE = 7,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
};
enum D3DBLEND : DWORD {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
};
enum D3DPRIMITIVETYPE : DWORD { D3DPT_TRIANGLELIST = 4 };
enum D3DPOOL : DWORD { D3DPOOL_DEFAULT = 0 };
enum D3DSAMPLERSTATETYPE : DWORD {
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
  D3DSAMP_MIPFILTER = 7,
};
enum D3DTRANSFORMSTATETYPE : DWORD {
  D3DTS_VIEW = 2,
  D3DTS_PROJECTION = 3,
  D3DTS_WORLD = 256,
};
enum D3DLIGHTTYPE : DWORD {
  D3DLIGHT_POINT = 1,
  D3DLIGHT_SPOT = 2,
  D3DLIGHT_DIRECTIONAL = 3,
};

struct D3DCOLORVALUE {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct D3DVECTOR {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// A 4x4 matrix for row vectors (v' = v * M), stored row by row: m[row][column].
struct D3DMATRIX {
  float m[4][4] = {};
};

// A vertex of the format D3DFVF_XYZRHW | D3DFVF_DIFFUSE: screen pixels (y down), depth 0..1, and
// its colour.
struct ScreenColorVertex {
  float x = 0.0f, y = 0.0f, z = 0.0f, rhw = 1.0f;
  DWORD color = 0;
};

// One instance as the lit pipeline reads it from stream 1 while instancing: its world transform,
// which takes the place of D3DTS_WORLD, and an offset added to the mesh's texture coordinates, so
// that instances of one mesh can show different parts of one texture.
struct InstanceVertex {
  D3DMATRIX world;
  float du = 0.0f;
  float dv = 0.0f;
};

struct D3DRECT {
  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct D3DLIGHT9 {
  D3DLIGHTTYPE Type = D3DLIGHT_POINT;
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Ambient;
  D3DVECTOR Position;
  D3DVECTOR Direction;
  float Range = 0.0f;
  float Falloff = 0.0f;
  float Attenuation0 = 0.0f;
  float Attenuation1 = 0.0f;
  float Attenuation2 = 0.0f;
  float Theta = 0.0f;
  float Phi = 0.0f;
};

struct D3DMATERIAL9 {
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Ambient;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Emissive;
  float Power = 0.0f;
};

struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth = 0;
  UINT BackBufferHeight = 0;
  D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
  UINT BackBufferCount = 0;
  D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
  DWORD MultiSampleQuality = 0;
  D3DSWAPEFFECT SwapEffect = static_cast<D3DSWAPEFFECT>(0);
  HWND hDeviceWindow = nullptr;
  BOOL Windowed = FALSE;
  BOOL EnableAutoDepthStencil = FALSE;
  D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
  DWORD Flags = 0;
  UINT FullScreen_RefreshRateInHz = 0;
  UINT PresentationInterval = 0;
};

struct RGNDATA;

// Every object handed out is given back with Release; it is destroyed when its count reaches zero.
class IUnknown {
 public:
  // Drops one reference and returns the count left; the object is gone at zero.
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

// A texture that can be bound to a stage.
class IDirect3DBaseTexture9 : public IUnknown {};

// A 2D texture with its mip chain.
class IDirect3DTexture9 : public IDirect3DBaseTexture9 {};

// Vertex memory on the device. Only instance data (InstanceVertex) for stream 1 is supported.
class IDirect3DVertexBuffer9 : public IUnknown {
 public:
  // Hands out `size` bytes from `offset` for writing (size 0: up to the end) until Unlock;
  // D3DLOCK_DISCARD lets the previous contents go. One lock at a time.
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  // Makes what was written since Lock the buffer's contents for the following draws.
  virtual HRESULT Unlock() = 0;
};

// A rendering device: the state of the drawing pipeline plus frame operations.
class IDirect3DDevice9 : public IUnknown {
 public:
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
  virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
  virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
  virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
  // Binds `texture` (null unbinds) to a stage for the following draws.
  virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE kind, const D3DMATRIX* matrix) = 0;
  // The vertex format of the following DrawPrimitiveUP calls.
  virtual HRESULT SetFVF(DWORD fvf) = 0;
  // Draws `count` primitives from vertices in the caller's memory, `stride` bytes apart. Only
  // triangle lists of D3DFVF_XYZRHW | D3DFVF_DIFFUSE vertices (ScreenColorVertex) are supported;
  // they skip the transforms and lighting, are drawn in their vertex colours under the current
  // depth, cull and blend states, and take no texture.
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices,
                                  UINT stride) = 0;
  // A buffer of `length` bytes; only D3DPOOL_DEFAULT and no shared handle.
  virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) = 0;
  // Binds instance data for the following instanced draws: stream 1 only (stream 0 is a mesh's
  // own), `stride` sizeof(InstanceVertex), the first instance `offset` bytes in; null unbinds. The
  // device does not keep a reference: the buffer must stay alive while it is bound.
  virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* data, UINT offset,
                                  UINT stride) = 0;
  // How often a stream is read. With stream 0 at D3DSTREAMSOURCE_INDEXEDDATA | n and stream 1 at
  // D3DSTREAMSOURCE_INSTANCEDATA | 1 holding n instances, ID3DXMesh::DrawSubset draws the subset
  // n times in one draw, once per instance, lit and textured as the device state says.
  virtual HRESULT SetStreamSourceFreq(UINT stream, UINT setting) = 0;
  // Clears the whole target (count 0, rects null) or the given rectangles.
  virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // Shows the finished frame; only null arguments are supported.
  virtual HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow,
                          const RGNDATA* dirty) = 0;
};

// The entry object: creates devices.
class IDirect3D9 : public IUnknown {
 public:
  // Creates the device for `focusWindow`; a negative result and a null output on failure.
  virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD flags,
                               D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) = 0;
};

// Creates the entry object; null when no graphics is available or `sdkVersion` is not 32.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
