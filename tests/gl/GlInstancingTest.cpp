// Instanced drawing on the OpenGL device: a mesh subset drawn once per instance of stream 1, each
// with its own world transform, texture offset and lighting, and the calls that set it up refused
// where they ask for something the layer does not do.
#include <epoxy/gl.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "render/platform/gl/gl_device.h"
#include "tests/gl/gl_draw_fixture.h"

namespace gltest {
namespace {

constexpr D3DCOLOR kBlue = 0xFF0000FF;
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBackground{0, 0, 255};

// An instance at (x, 0, 0.5) (under identity view and projection: clip space), turned by `turn`
// radians about its own vertical axis, with a texture offset of `du`.
InstanceVertex At(float x, float du, float turn = 0.0f) {
  D3DXMATRIX rotation, translation, world;
  D3DXMatrixRotationY(&rotation, turn);
  D3DXMatrixTranslation(&translation, x, 0.0f, 0.5f);
  D3DXMatrixMultiply(&world, &rotation, &translation);
  InstanceVertex v;
  v.world = world;
  v.du = du;
  return v;
}

class GlInstancingTest : public GlDrawTest {
 protected:
  // A window of 64 x 48, lighting and culling off, a texture red on its left half and green on its
  // right, and a small quad around the origin whose every corner samples the red half.
  void SetUpScene() {
    Open(64, 48);
    Device()->SetRenderState(D3DRS_LIGHTING, FALSE);
    Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    std::vector<XVertex> vertices;
    std::vector<XTriangle> triangles;
    AddQuad(-0.1f, -0.1f, 0.1f, 0.1f, 0.0f, 0, vertices, triangles);
    for (XVertex& v : vertices) {
      v.u = 0.25f;
      v.v = 0.5f;
    }
    mesh_ = LoadMesh(vertices, triangles);
    ASSERT_NE(mesh_, nullptr);
    Device()->SetTexture(0, LoadTexture(JpegBytes(16, 16, [](int x, int) {
                           return x < 8 ? Rgb{255, 0, 0} : Rgb{0, 255, 0};
                         })));
  }

  // A buffer holding `instances`, bound to stream 1 from the instance `first` on.
  IDirect3DVertexBuffer9* Bind(const std::vector<InstanceVertex>& instances, UINT first = 0) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    const auto bytes = static_cast<UINT>(instances.size() * sizeof(InstanceVertex));
    EXPECT_EQ(Device()->CreateVertexBuffer(bytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                           D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    if (buffer == nullptr)
      return nullptr;
    owned_.push_back(buffer);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(data, instances.data(), bytes);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(Device()->SetStreamSource(1, buffer, first * sizeof(InstanceVertex),
                                        sizeof(InstanceVertex)),
              D3D_OK);
    return buffer;
  }

  // Clears, then draws the quad with `instances` instances asked of stream 0.
  void DrawInstances(UINT instances) {
    Device()->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | instances);
    Device()->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
    mesh_->DrawSubset(0);
  }

  // The colours at the three places the instances stand: x = -0.6, 0 and 0.6.
  std::vector<Rgb> Places() const {
    return {scene_.Pixel(13, 24), scene_.Pixel(32, 24), scene_.Pixel(51, 24)};
  }

  static bool Same(const std::vector<Rgb>& seen, const std::vector<Rgb>& expected) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (!Near(seen[i], expected[i], 40))
        return false;
    }
    return true;
  }

  ID3DXMesh* mesh_ = nullptr;
};

std::string Show(const std::vector<Rgb>& colours) {
  std::ostringstream out;
  for (const Rgb& c : colours)
    out << c;
  return out.str();
}

TEST_F(GlInstancingTest, EachInstanceTakesItsOwnPlaceAndTextureOffsetInOneDraw) {
  SetUpScene();
  // The device's world transform would put the quad out of sight: instances do not use it.
  D3DXMATRIX away;
  D3DXMatrixTranslation(&away, 5.0f, 5.0f, 0.0f);
  SetTransform(D3DTS_WORLD, away);
  Bind({At(-0.6f, 0.0f), At(0.0f, 0.5f), At(0.6f, 0.0f)});

  DrawInstances(3);
  EXPECT_TRUE(Same(Places(), {kRed, kGreen, kRed})) << Show(Places());
  EXPECT_TRUE(Near(scene_.Pixel(3, 24), kBackground, 0));

  // From the second instance on, two of them.
  Bind({At(-0.6f, 0.0f), At(0.0f, 0.5f), At(0.6f, 0.0f)}, 1);
  DrawInstances(2);
  EXPECT_TRUE(Same(Places(), {kBackground, kGreen, kRed})) << Show(Places());

  // More instances asked for than the buffer holds from there: nothing is drawn.
  DrawInstances(3);
  EXPECT_TRUE(Same(Places(), {kBackground, kBackground, kBackground})) << Show(Places());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Back to plain drawing: one quad where the device's world transform puts it.
  D3DXMATRIX left;
  D3DXMatrixTranslation(&left, -0.6f, 0.0f, 0.5f);
  SetTransform(D3DTS_WORLD, left);
  Device()->SetStreamSourceFreq(0, 1);
  Device()->SetStreamSourceFreq(1, 1);
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  mesh_->DrawSubset(0);
  EXPECT_TRUE(Same(Places(), {kRed, kBackground, kBackground})) << Show(Places());
  Snapshot("instances");
}

// The normals turn with each instance: the quad turned away from a light shining at its front
// is dark, the one beside it lit.
TEST_F(GlInstancingTest, EachInstanceIsLitWithItsOwnTurn) {
  SetUpScene();
  Device()->SetRenderState(D3DRS_LIGHTING, TRUE);
  D3DMATERIAL9 material;
  material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  Device()->SetMaterial(&material);
  D3DLIGHT9 light;
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  light.Direction = {0.0f, 0.0f, 1.0f};
  Device()->SetLight(0, &light);
  Device()->LightEnable(0, TRUE);
  Bind({At(-0.6f, 0.0f), At(0.6f, 0.0f, std::numbers::pi_v<float>)});

  DrawInstances(2);
  EXPECT_TRUE(Near(scene_.Pixel(13, 24), kRed, 40)) << scene_.Pixel(13, 24);
  EXPECT_TRUE(Near(scene_.Pixel(51, 24), Rgb{0, 0, 0}, 2)) << scene_.Pixel(51, 24);
}

TEST_F(GlInstancingTest, ABufferReleasedWhileBoundLeavesNothingToDraw) {
  SetUpScene();
  IDirect3DVertexBuffer9* buffer = Bind({At(0.0f, 0.0f)});
  ASSERT_NE(buffer, nullptr);
  owned_.pop_back();
  buffer->Release();
  DrawInstances(1);
  EXPECT_TRUE(Same(Places(), {kBackground, kBackground, kBackground})) << Show(Places());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlInstancingTest, RefusesWhatTheLayerDoesNotDo) {
  Open(32, 24);
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(Device()->CreateVertexBuffer(2 * sizeof(InstanceVertex), 0, 0, D3DPOOL_DEFAULT, &buffer,
                                         nullptr),
            D3D_OK);
  owned_.push_back(buffer);
  IDirect3DVertexBuffer9* refused = nullptr;
  HANDLE shared = nullptr;
  EXPECT_EQ(Device()->CreateVertexBuffer(0, 0, 0, D3DPOOL_DEFAULT, &refused, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(Device()->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &refused, &shared),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(Device()->CreateVertexBuffer(gl_backend::kMaxVertexBufferBytes + 1, 0, 0,
                                         D3DPOOL_DEFAULT, &refused, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(refused, nullptr);

  struct Call {
    const char* what;
    HRESULT result;
  };
  const UINT stride = sizeof(InstanceVertex);
  const std::vector<Call> calls = {
      {"stream 0 is the mesh's own", Device()->SetStreamSource(0, buffer, 0, stride)},
      {"another stride", Device()->SetStreamSource(1, buffer, 0, 16)},
      {"stream 1 read per vertex group",
       Device()->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INDEXEDDATA | 2)},
      {"stream 1 once every two instances",
       Device()->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 2)},
      {"stream 0 read per instance",
       Device()->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INSTANCEDATA | 1)},
      {"no instances", Device()->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA)},
      {"a third stream", Device()->SetStreamSourceFreq(2, 1)},
  };
  for (const Call& c : calls)
    EXPECT_EQ(c.result, D3DERR_INVALIDCALL) << c.what;

  void* data = nullptr;
  EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL) << "unlocked";
  EXPECT_EQ(buffer->Lock(stride, 2 * stride, &data, 0), D3DERR_INVALIDCALL) << "past the end";
  EXPECT_EQ(data, nullptr);
  ASSERT_EQ(buffer->Lock(stride, 0, &data, 0), D3D_OK);
  EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL) << "locked twice";
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
}

}  // namespace
}  // namespace gltest
