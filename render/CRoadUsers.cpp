// Loading and drawing the road users: instances written per frame into one buffer, each kind's
// mesh drawn once for all of them; the car's lamps drawn unlit so that they glow beyond the
// street lamp's reach, and so the lit indicators and occupied loops, quads of the glow mesh.
#include "render/CRoadUsers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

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

// A glow quad's place: its middle at `at`, its sides `across` and `along` metres long in the
// unit directions `right` and `up`, facing `normal`.
D3DXMATRIX Panel(const D3DXVECTOR3& at, const D3DXVECTOR3& right, float across,
                 const D3DXVECTOR3& up, float along, const D3DXVECTOR3& normal) {
  D3DXMATRIX m;
  const D3DXVECTOR3 rows[4] = {{right.x * across, right.y * across, right.z * across},
                               normal,
                               {up.x * along, up.y * along, up.z * along},
                               at};
  for (int r = 0; r < 4; ++r) {
    m.m[r][0] = rows[r].x;
    m.m[r][1] = rows[r].y;
    m.m[r][2] = rows[r].z;
    m.m[r][3] = r == 3 ? 1.0f : 0.0f;
  }
  return m;
}

// A loop's saw cut as drawn: its width, and its height over the road, which wins it the depth
// test against the street drawn after it (as the car's lamps stand out of its body).
constexpr float kCutWidth = 0.15f;
constexpr float kLift = 0.02f;

// The indicator lamps on a car (front towards +z, its right towards +x): at the corners of its
// front and back, as far out as the headlights and rear lamps leave room, and as repeaters on its
// flanks behind the front wheel and before the rear one.
constexpr float kCarFront = static_cast<float>(road_users::kCarLength / 2) + 0.025f;
constexpr float kCarFlank = static_cast<float>(road_users::kCarWidth / 2) + 0.025f;
constexpr float kCornerX = 0.8f;
constexpr float kLampWidth = 0.18f;
constexpr float kLampHeight = 0.12f;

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
  Load(glow, "models\\glow.x", "textures\\glow.jpg", 1, D3DCULL_NONE);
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
  Unload(glow);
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
  if (device != nullptr && instances != nullptr && (!shown.empty() || !loops.empty())) {
    DrawKind(traffic::UserKind::car, car);
    DrawKind(traffic::UserKind::pedestrian, pedestrian);
    DrawGlow();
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

void CRoadUsers::DrawGlow() {
  const bool indicating = std::any_of(shown.begin(), shown.end(), [](const auto& user) {
    return user.kind == traffic::UserKind::car && user.indicatorLit;
  });
  if (glow.mesh == nullptr || (loops.empty() && !indicating))
    return;
  const auto lit = [this](const traffic::LoopPlace& loop) {
    return (occupied >> loop.detector & 1u) != 0;
  };
  device->SetTexture(0, glow.texture);
  // A free loop is a mark in the road: the street lamp lights it as it lights the road.
  for (const traffic::LoopPlace& loop : loops) {
    if (!lit(loop))
      AddLoop(loop, road_users::Glow::loopFree);
  }
  FlushGlow();
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  for (const traffic::LoopPlace& loop : loops) {
    if (lit(loop))
      AddLoop(loop, road_users::Glow::loopLit);
  }
  for (const traffic::RoadUserView& user : shown) {
    if (user.kind == traffic::UserKind::car && user.indicatorLit)
      AddIndicators(user);
  }
  FlushGlow();
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
}

void CRoadUsers::AddLoop(const traffic::LoopPlace& loop, road_users::Glow mark) {
  const D3DXVECTOR3 along(std::sin(loop.heading), 0.0f, std::cos(loop.heading));
  const D3DXVECTOR3 across(along.z, 0.0f, -along.x);
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  const auto at = [&](float a, float b) {
    return D3DXVECTOR3(loop.x + along.x * a + across.x * b, kLift,
                       loop.z + along.z * a + across.z * b);
  };
  const float sides = (loop.width - kCutWidth) / 2;
  const float ends = (loop.length - kCutWidth) / 2;
  for (const float side : {-1.0f, 1.0f}) {
    AddGlow(Panel(at(0.0f, side * sides), across, kCutWidth, along, loop.length, up), mark);
    AddGlow(Panel(at(side * ends, 0.0f), across, loop.width, along, kCutWidth, up), mark);
  }
}

void CRoadUsers::AddIndicators(const traffic::RoadUserView& user) {
  const float side = user.indicator == traffic::Indicator::left ? -1.0f : 1.0f;
  const D3DXVECTOR3 x(1.0f, 0.0f, 0.0f);
  const D3DXVECTOR3 y(0.0f, 1.0f, 0.0f);
  const D3DXVECTOR3 z(0.0f, 0.0f, 1.0f);
  const D3DXVECTOR3 out(side, 0.0f, 0.0f);
  const D3DXMATRIX place = Placement(user);
  const D3DXMATRIX lamps[] = {
      Panel({side * kCornerX, 0.66f, kCarFront}, x, kLampWidth, y, kLampHeight, z),
      Panel({side * kCornerX, 0.66f, -kCarFront}, x, kLampWidth, y, kLampHeight,
            {0.0f, 0.0f, -1.0f}),
      Panel({side * kCarFlank, 0.72f, 1.7f}, z, kLampWidth, y, 0.6f * kLampHeight, out),
      Panel({side * kCarFlank, 0.8f, -1.8f}, z, kLampWidth, y, 0.6f * kLampHeight, out),
  };
  for (const D3DXMATRIX& lamp : lamps) {
    D3DXMATRIX world;
    D3DXMatrixMultiply(&world, &lamp, &place);
    AddGlow(world, road_users::Glow::indicator);
  }
}

void CRoadUsers::AddGlow(const D3DXMATRIX& world, road_users::Glow mark) {
  if (glowData == nullptr) {
    void* data = nullptr;
    if (FAILED(instances->Lock(0, static_cast<UINT>(kBatch * sizeof(InstanceVertex)), &data,
                               D3DLOCK_DISCARD)) ||
        data == nullptr) {
      return;
    }
    glowData = static_cast<InstanceVertex*>(data);
  }
  InstanceVertex& instance = glowData[glowCount++];
  const road_users::SkinOffset skin = road_users::GlowSkin(mark);
  instance.world = world;
  instance.du = skin.du;
  instance.dv = skin.dv;
  if (glowCount == kBatch)
    FlushGlow();
}

void CRoadUsers::FlushGlow() {
  if (glowData == nullptr)
    return;
  instances->Unlock();
  glowData = nullptr;
  const UINT count = std::exchange(glowCount, 0u);
  device->SetStreamSource(1, instances, 0, sizeof(InstanceVertex));
  device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | count);
  device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
  glow.mesh->DrawSubset(0);
}
