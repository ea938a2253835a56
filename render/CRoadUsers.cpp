// Loading and drawing the road users: instances written per frame into one buffer, each kind's
// mesh drawn once for all of them; the car's lamps drawn unlit so that they glow beyond the
// street lamp's reach.
#include "render/CRoadUsers.h"

#include <cmath>
#include <numbers>

#include "render/CText.h"
#include "render/road_user_layout.h"

namespace {

// Lives for the whole run: the overlay keeps only the pointer.
constexpr const char* kHintText = "v - show/hide traffic";
// The hint's line: under the longer of the two help texts, one line apart.
constexpr int kHintLine = 15;

// How far a walker rises and sinks twice a stride, metres.
constexpr float kBob = 0.03f;

// The world transform of one road user: turned to its heading and stood at its place; a
// pedestrian in the second half of the stride mirrored, so the other foot leads, and bobbing.
D3DXMATRIX Placement(const traffic::RoadUserView& user) {
  D3DXMATRIX turn;
  D3DXMATRIX place;
  D3DXMATRIX world;
  D3DXMatrixRotationY(&turn, user.heading);
  float rise = 0.0f;
  if (user.kind == traffic::UserKind::pedestrian) {
    const float phase = user.stride - std::floor(user.stride);
    rise = kBob * 0.5f * (1.0f - std::cos(4.0f * std::numbers::pi_v<float> * phase));
    if (phase >= 0.5f) {
      D3DXMATRIX mirror;
      D3DXMatrixScaling(&mirror, -1.0f, 1.0f, 1.0f);
      D3DXMatrixMultiply(&turn, &mirror, &turn);
    }
  }
  D3DXMatrixTranslation(&place, user.x, rise, user.z);
  D3DXMatrixMultiply(&world, &turn, &place);
  return world;
}

road_users::SkinOffset Skin(const traffic::RoadUserView& user) {
  if (user.kind == traffic::UserKind::pedestrian)
    return road_users::PedestrianSkin(user.colour);
  return road_users::CarSkin(user.colour, user.braking);
}

}  // namespace

CRoadUsers::CRoadUsers(IDirect3DDevice9* target, int width, int height) : device(target) {
  // The car is a closed solid whose faces turn clockwise to the outside: its inner faces need not
  // be filled. The pedestrian is mirrored every other step, which turns its faces the other way.
  Load(car, "models\\car.x", "textures\\car.jpg", 2, D3DCULL_CCW);
  Load(pedestrian, "models\\pedestrian.x", "textures\\pedestrian.jpg", 1, D3DCULL_NONE);
  if (device != nullptr) {
    device->CreateVertexBuffer(static_cast<UINT>(kBatch * sizeof(InstanceVertex)),
                               D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                               &instances, nullptr);
  }
  hint = std::make_unique<CText>(device, width, height, kHintLine);
  hint->Settext(kHintText);
}

CRoadUsers::~CRoadUsers() {
  if (instances != nullptr)
    instances->Release();
  Unload(car);
  Unload(pedestrian);
}

void CRoadUsers::Load(Model& model, const char* meshfile, const char* texturefile, DWORD subsets,
                      DWORD cull) {
  model.subsets = subsets;
  model.cull = cull;
  D3DXLoadMeshFromXA(meshfile, D3DXMESH_SYSTEMMEM, device, nullptr, nullptr, nullptr, nullptr,
                     &model.mesh);
  D3DXCreateTextureFromFileA(device, texturefile, &model.texture);
}

void CRoadUsers::Unload(Model& model) {
  if (model.texture != nullptr)
    model.texture->Release();
  if (model.mesh != nullptr)
    model.mesh->Release();
  model = Model{};
}

void CRoadUsers::Draw() {
  if (device != nullptr && instances != nullptr && !shown.empty()) {
    DrawKind(traffic::UserKind::car, car);
    DrawKind(traffic::UserKind::pedestrian, pedestrian);
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
    device->SetStreamSource(1, nullptr, 0, 0);
  }
}

void CRoadUsers::DrawOverStreet() {
  hint->Show();
}

void CRoadUsers::DrawKind(traffic::UserKind kind, const Model& model) {
  if (model.mesh == nullptr)
    return;
  device->SetTexture(0, model.texture);
  device->SetRenderState(D3DRS_CULLMODE, model.cull);
  for (std::size_t done = 0;;) {
    const UINT count = Fill(kind, done);
    if (count == 0)
      break;
    done += count;
    device->SetStreamSource(1, instances, 0, sizeof(InstanceVertex));
    device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | count);
    device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
    model.mesh->DrawSubset(0);
    // Lamps give light of their own: unlit, they show their texture's colour wherever they are.
    if (model.subsets > 1) {
      device->SetRenderState(D3DRS_LIGHTING, FALSE);
      for (DWORD subset = 1; subset < model.subsets; ++subset)
        model.mesh->DrawSubset(subset);
      device->SetRenderState(D3DRS_LIGHTING, TRUE);
    }
  }
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

UINT CRoadUsers::Fill(traffic::UserKind kind, std::size_t skip) {
  std::size_t first = 0;
  UINT count = 0;
  for (std::size_t i = 0; i < shown.size() && count < kBatch; ++i) {
    if (shown[i].kind != kind)
      continue;
    if (skip > 0) {
      --skip;
      first = i + 1;
      continue;
    }
    ++count;
  }
  void* data = nullptr;
  if (count == 0 ||
      FAILED(instances->Lock(0, count * static_cast<UINT>(sizeof(InstanceVertex)), &data,
                             D3DLOCK_DISCARD)) ||
      data == nullptr) {
    return 0;
  }
  auto* out = static_cast<InstanceVertex*>(data);
  for (std::size_t i = first; out < static_cast<InstanceVertex*>(data) + count; ++i) {
    if (shown[i].kind != kind)
      continue;
    const road_users::SkinOffset skin = Skin(shown[i]);
    out->world = Placement(shown[i]);
    out->du = skin.du;
    out->dv = skin.dv;
    ++out;
  }
  instances->Unlock();
  return count;
}
