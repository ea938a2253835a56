// The road users in the scene: cars and pedestrians drawn where the traffic puts them, each kind
// in one instanced draw however many there are, the turning cars' indicators and the detector
// loops on the road as glow marks, and the hint line that names the key hiding the road users.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "render/SceneFrame.h"
#include "render/platform/d3dx9.h"
#include "render/road_user_layout.h"
#include "traffic/Detectors.h"
#include "traffic/RoadUserView.h"

class CText;

class CRoadUsers : public scene::SceneLayer {
 public:
  // Loads the car and pedestrian models and textures and makes the instance buffer on `device`,
  // and the hint's font for a screen of `width` x `height`. A load that fails leaves that kind
  // undrawn.
  CRoadUsers(IDirect3DDevice9* device, int width, int height);
  // Releases what the constructor made; never the device.
  ~CRoadUsers() override;
  CRoadUsers(const CRoadUsers&) = delete;
  CRoadUsers& operator=(const CRoadUsers&) = delete;

  // The road users the following draws show, observed: the list must outlive those draws.
  void SetUsers(std::span<const traffic::RoadUserView> users) { shown = users; }
  // The loops the following draws show, observed like the road users, and the detectors that
  // called in the frame (bit d for detector d): those loops are drawn lit. None: no loops.
  void SetLoops(std::span<const traffic::LoopPlace> places, std::uint64_t detected) {
    loops = places;
    occupied = detected;
  }
  // Draws the road users, then the glow marks, with the device's current view, projection and
  // light. Leaves the render states and the streams as it found them; allocates nothing.
  void Draw() override;
  // Draws the hint line.
  void DrawOverStreet() override;

  // Road users one draw takes; more are drawn in further draws of as many.
  static constexpr std::size_t kBatch = 512;

 private:
  // A model kind: its mesh and texture, its subsets (all but the first glow: drawn unlit) and
  // the faces left unfilled.
  struct Model {
    ID3DXMesh* mesh = nullptr;             // owned
    IDirect3DTexture9* texture = nullptr;  // owned
    DWORD subsets = 1;
    DWORD cull = D3DCULL_NONE;
  };

  void Load(Model& model, const char* meshfile, const char* texturefile, DWORD subsets, DWORD cull);
  static void Unload(Model& model);
  // Draws every road user of `kind` with `model`, kBatch at a time.
  void DrawKind(traffic::UserKind kind, const Model& model);
  // Writes the instances of `kind` from the `skip`th on into the buffer, at most kBatch; returns
  // how many.
  UINT Fill(traffic::UserKind kind, std::size_t skip);
  // Draws the free loops lit by the street lamp, then the occupied loops and the lit indicators
  // unlit, each glow mark an instance of the glow quad.
  void DrawGlow();
  // The glow marks of a loop (its outline, four strips) and of a car whose indicator is lit (its
  // lamps at the front and rear corner of the side it turns to, each facing ahead or back and
  // out to the side), added to the glow batch.
  void AddLoop(const traffic::LoopPlace& loop, road_users::Glow glow);
  void AddIndicators(const traffic::RoadUserView& user);
  // Adds one glow quad placed by `world` to the batch; draws the batch when it is full.
  void AddGlow(const D3DXMATRIX& world, road_users::Glow glow);
  // Draws the glow quads added since the last draw.
  void FlushGlow();

  IDirect3DDevice9* device = nullptr;
  Model car;
  Model pedestrian;
  Model glow;
  IDirect3DVertexBuffer9* instances = nullptr;  // owned; kBatch instances
  std::unique_ptr<CText> hint;
  std::span<const traffic::RoadUserView> shown;
  std::span<const traffic::LoopPlace> loops;
  std::uint64_t occupied = 0;
  // The glow batch being written: the locked buffer and how many instances it holds.
  InstanceVertex* glowData = nullptr;
  UINT glowCount = 0;
};
