// The OpenGL device drawn and read back: lighting against the fixed-function formulas, the light's
// range, depth, culling, texture orientation, mesh subsets, pre-transformed coloured triangles with
// alpha blending, the full-screen switch and the desktop-filling full screen.
#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/gl/gl_draw_fixture.h"

namespace gltest {
namespace {

constexpr D3DCOLOR kBlue = 0xFF0000FF;

// Where world point `p` lands in window pixels (y down) under world = identity, `view`, `proj`.
POINT ToPixel(const D3DXVECTOR3& p, const D3DXMATRIX& view, const D3DXMATRIX& proj, int width,
              int height) {
  // Treats `p` as a row vector times view then projection, so column c of the combined matrix
  // gives clip component c, including w.
  D3DXMATRIX both;
  D3DXMatrixMultiply(&both, &view, &proj);
  float clip[4] = {};
  for (int c = 0; c < 4; ++c) {
    clip[c] = p.x * both.m[0][c] + p.y * both.m[1][c] + p.z * both.m[2][c] + both.m[3][c];
  }
  // The perspective divide takes x from [-1, 1] to [0, width]; for example, clip x/w = 0 gives
  // width/2, or 160 at 320 pixels, and the cast truncates toward zero.
  const float x = (clip[0] / clip[3] + 1.0f) * 0.5f * static_cast<float>(width);
  // Y is flipped because clip y points up and window rows go down: y/w = 1 gives row 0, and -1
  // gives the height.
  const float y = (1.0f - clip[1] / clip[3]) * 0.5f * static_cast<float>(height);
  return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

// A 16 by 16 JPEG of one colour; the lambda captures by reference, which holds because JpegBytes
// uses it before returning.
std::string Solid(int r, int g, int b) {
  return JpegBytes(16, 16, [&](int, int) { return Rgb{r, g, b}; });
}

// Clears colour to blue and depth to 1 before each draw, so every frame starts from the same
// background and no depth is left over from the previous case; the frame is never presented.
void DrawFrame(IDirect3DDevice9* device, ID3DXMesh* mesh, DWORD subset = 0) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  device->BeginScene();
  mesh->DrawSubset(subset);
  device->EndScene();
}

TEST_F(GlDrawTest, LitTexturedWallInsideTheLightsRangeShowsItsTextureAndBeyondIsBlack) {
  Open(320, 240);
  SetUpLikeTheProgram();
  // The scene light of the street.
  const D3DLIGHT9 light = StreetLight();
  Device()->SetLight(0, &light);
  Device()->LightEnable(0, TRUE);
  D3DXMATRIX view, proj;
  const D3DXVECTOR3 eye(0, 3, -10), at(0, 3, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&proj, 0.7853982f, 320.0f / 240.0f, 0.1f, 250.0f);
  SetTransform(D3DTS_VIEW, view);
  SetTransform(D3DTS_PROJECTION, proj);
  std::vector<XVertex> vertices;
  std::vector<XTriangle> triangles;
  // The arguments read as x0, y0, x1, y1, z and then the attribute: a wall at z 2 left of centre
  // and a larger one at z 30 right of it.
  AddQuad(-4.0f, 0.5f, -0.5f, 5.5f, 2.0f, 0, vertices, triangles);   // 2 to 5 units from the light
  AddQuad(1.0f, -2.0f, 12.0f, 8.0f, 30.0f, 0, vertices, triangles);  // 30 or more units away
  ID3DXMesh* mesh = LoadMesh(vertices, triangles);
  IDirect3DTexture9* texture = LoadTexture(Solid(200, 120, 40));
  ASSERT_NE(mesh, nullptr);
  Device()->SetTexture(0, texture);

  DrawFrame(Device(), mesh);

  // Attenuation 1/0.05 = 20 saturates the lighting, so the texture shows unchanged.
  const POINT near = ToPixel({-2.25f, 3.0f, 2.0f}, view, proj, 320, 240);
  // These points sit inside each wall, at its height of 3 on the eye's line, so the sampled pixels
  // land on the walls and not on their edges.
  const POINT far = ToPixel({6.5f, 3.0f, 30.0f}, view, proj, 320, 240);
  EXPECT_TRUE(Near(scene_.Pixel(near.x, near.y), Rgb{200, 120, 40}, 4))
      << scene_.Pixel(near.x, near.y);
  EXPECT_TRUE(Near(scene_.Pixel(far.x, far.y), Rgb{0, 0, 0}, 1)) << scene_.Pixel(far.x, far.y);
  // At (2, 2) the view reaches above y 5.5 at z 2 and left of x 1 at z 30, so neither wall covers
  // it and the clear colour shows.
  EXPECT_TRUE(Near(scene_.Pixel(2, 2), Rgb{0, 0, 255}, 0));
  Snapshot("lit_walls");
  // Presenting must also succeed after a scene drawn this way.
  EXPECT_EQ(Device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// One lit, untextured (or evenly textured) surface facing the camera, with the colour worked out
// from emissive + ambient * (global + atten * light ambient) + diffuse * light diffuse * N.L *
// atten.
struct LightingCase {
  // Printed with each failed expectation, so the failing case can be found in the loop.
  std::string name;
  bool lighting = true;
  D3DCOLOR globalAmbient = 0;
  // Only the diffuse, ambient and emissive colours are set through Material() below.
  D3DMATERIAL9 material;
  bool lightOn = false;
  D3DLIGHT9 light;
  float scaleZ = 1.0f;    // world scaling along the surface normal
  bool textured = false;  // bind a (200, 100, 40) texture
  // Compared with the middle pixel, with a tolerance of 2 per channel.
  Rgb expected;
};

D3DMATERIAL9 Material(D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient, D3DCOLORVALUE emissive) {
  D3DMATERIAL9 m;
  m.Diffuse = diffuse;
  m.Ambient = ambient;
  m.Emissive = emissive;
  return m;
}

// A point light 2 units in front of the surface's centre.
D3DLIGHT9 PointLight(D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient, float range, float a0, float a1,
                     float a2) {
  D3DLIGHT9 l;
  l.Type = D3DLIGHT_POINT;
  l.Diffuse = diffuse;
  l.Ambient = ambient;
  // The surface lies at z 0.25 with the camera toward -z, so z -1.75 puts the light 2 units on the
  // camera's side of it.
  l.Position = {0.0f, 0.0f, 0.25f - 2.0f};
  l.Range = range;
  l.Attenuation0 = a0;
  l.Attenuation1 = a1;
  l.Attenuation2 = a2;
  return l;
}

// White diffuse only; `direction` is where the light travels, so {0, 0, 1} hits the camera-facing
// surface head-on.
D3DLIGHT9 DirectionalLight(D3DVECTOR direction) {
  D3DLIGHT9 l;
  l.Type = D3DLIGHT_DIRECTIONAL;
  l.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  l.Direction = direction;
  return l;
}

int Byte(double value) {
  // Rounds to the nearest byte value; for example, Byte(0.25) is lround(63.75) = 64 and Byte(0.5)
  // is 128.
  return static_cast<int>(std::lround(value * 255.0));
}

TEST_F(GlDrawTest, VertexLightingFollowsTheFixedFunctionFormula) {
  const D3DCOLORVALUE none{0, 0, 0, 1};
  const D3DCOLORVALUE white{1, 1, 1, 1};
  const D3DCOLORVALUE half{0.5f, 0.5f, 0.5f, 1};
  const float s60 = std::sqrt(3.0f) / 2.0f;
  // Worked values: 0x10 times 0.5 is 8; the point ambient is 1/(a1 * 2) = 0.5, so 0.5 becomes
  // 0.25; range 1.9 is less than d = 2, so everything drops; 1/(1 + 0.25 * 4) = 0.5 times 0.5
  // diffuse gives 0.25; 60 degrees gives N.L = 0.5; emissive plus diffuse is 0.3, 1.4 clamped to
  // 255, 0.3; 0.5 times the texture (200, 100, 40) is (100, 50, 20).
  const std::vector<LightingCase> cases = {
      {"lighting off is white",
       false,
       0,
       Material(none, none, none),
       false,
       {},
       1,
       false,
       {255, 255, 255}},
      {"global ambient times material ambient",
       true,
       0xFF402010,
       Material(none, {1, 1, 0.5f, 1}, none),
       false,
       {},
       1,
       false,
       {0x40, 0x20, Byte(0x10 / 255.0 * 0.5)}},
      {"point light ambient attenuated by 1/(a1 d) at d = 2",
       true,
       0,
       Material(none, {0.5f, 0.25f, 1, 1}, none),
       true,
       PointLight(none, white, 10, 0, 1, 0),
       1,
       false,
       {Byte(0.5 * 0.5), Byte(0.25 * 0.5), Byte(1.0 * 0.5)}},
      {"point light out of range adds nothing, not even ambient",
       true,
       0,
       Material(white, {0.5f, 0.25f, 1, 1}, none),
       true,
       PointLight(white, white, 1.9f, 0, 1, 0),
       1,
       false,
       {0, 0, 0}},
      {"point light diffuse attenuated by 1/(a0 + a2 d^2) at d = 2",
       true,
       0,
       Material(half, none, none),
       true,
       PointLight(white, none, 10, 1, 0, 0.25f),
       1,
       false,
       {Byte(0.5 * 0.5), Byte(0.5 * 0.5), Byte(0.5 * 0.5)}},
      {"directional light head-on",
       true,
       0,
       Material(half, none, none),
       true,
       DirectionalLight({0, 0, 1}),
       1,
       false,
       {128, 128, 128}},
      {"directional light at 60 degrees",
       true,
       0,
       Material(half, none, none),
       true,
       DirectionalLight({s60, 0, 0.5f}),
       1,
       false,
       {Byte(0.25), Byte(0.25), Byte(0.25)}},
      {"normal shortened by a world scale of 2 is not renormalised",
       true,
       0,
       Material(half, none, none),
       true,
       DirectionalLight({0, 0, 1}),
       2,
       false,
       {Byte(0.25), Byte(0.25), Byte(0.25)}},
      {"emissive plus diffuse, clamped",
       true,
       0,
       Material({0.1f, 0.5f, 0.2f, 1}, none, {0.2f, 0.9f, 0.1f, 1}),
       true,
       DirectionalLight({0, 0, 1}),
       1,
       false,
       {Byte(0.3), 255, Byte(0.3)}},
      {"texture modulates the lit colour",
       true,
       0,
       Material(half, none, none),
       true,
       DirectionalLight({0, 0, 1}),
       1,
       true,
       {100, 50, 20}},
  };
  Open(64, 48);
  // The surface is 0.02 units wide, blown up to the whole target, so every vertex is ~2 units
  // from the point light and N.L = cos(angle of the light).
  D3DXMATRIX proj;
  D3DXMatrixScaling(&proj, 100.0f, 100.0f, 1.0f);
  SetTransform(D3DTS_PROJECTION, proj);
  std::vector<XVertex> vertices;
  std::vector<XTriangle> triangles;
  // A quad 0.02 units square at z 0.25, attribute 0; with the projection below it fills the whole
  // 64 by 48 target.
  AddQuad(-0.01f, -0.01f, 0.01f, 0.01f, 0.25f, 0, vertices, triangles);
  ID3DXMesh* mesh = LoadMesh(vertices, triangles);
  IDirect3DTexture9* texture = LoadTexture(Solid(200, 100, 40));
  ASSERT_NE(mesh, nullptr);
  // Every piece of state is set again in each case, the light even when it is disabled and the
  // texture unbound when it is not used, so no case inherits what the previous one left.
  for (const LightingCase& c : cases) {
    Device()->SetRenderState(D3DRS_LIGHTING, c.lighting ? TRUE : FALSE);
    Device()->SetRenderState(D3DRS_AMBIENT, c.globalAmbient);
    Device()->SetMaterial(&c.material);
    Device()->SetLight(0, &c.light);
    Device()->LightEnable(0, c.lightOn ? TRUE : FALSE);
    D3DXMATRIX world;
    // Scales only z, the axis along the surface normal, so positions in x and y and the covered
    // pixels stay the same.
    D3DXMatrixScaling(&world, 1.0f, 1.0f, c.scaleZ);
    SetTransform(D3DTS_WORLD, world);
    Device()->SetTexture(0, c.textured ? texture : nullptr);
    DrawFrame(Device(), mesh);
    EXPECT_TRUE(Near(scene_.Pixel(32, 24), c.expected, 2))
        << c.name << ": got " << scene_.Pixel(32, 24) << ", expected " << c.expected;
  }
}

struct DepthCase {
  bool clipControl;  // depth 0..1 through glClipControl, or remapped in the shader
  bool depthTest;
  bool nearFirst;
  bool nearWins;
};

// Gives the fixture's window and device to each parameterised case through GetParam().
class GlDepthTest : public GlDrawTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(GlDepthTest, NearerSurfaceWinsInEitherOrder) {
  const DepthCase& c = GetParam();
  // Aggregate initialisation puts the case's flag in GlOptions' first member and leaves the others
  // at their defaults.
  Open(64, 48, GlOptions{c.clipControl});
  D3DXMATRIX proj;
  D3DXMatrixPerspectiveFovLH(&proj, 0.7853982f, 64.0f / 48.0f, 0.1f, 250.0f);
  SetTransform(D3DTS_PROJECTION, proj);
  if (!c.depthTest)
    Device()->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  std::vector<XVertex> vertices;
  std::vector<XTriangle> triangles;
  // A small red quad at z 2 in front of a large green one at z 3; only the green one covers the
  // corners.
  AddQuad(-0.5f, -0.5f, 0.5f, 0.5f, 2.0f, 0, vertices, triangles);  // near: red
  AddQuad(-3.0f, -3.0f, 3.0f, 3.0f, 3.0f, 1, vertices, triangles);  // far: green
  ID3DXMesh* mesh = LoadMesh(vertices, triangles);
  ASSERT_NE(mesh, nullptr);
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  Device()->BeginScene();
  // Subset 0 is the near quad and subset 1 the far one, so this array holds the drawing order.
  const DWORD order[2] = {c.nearFirst ? 0u : 1u, c.nearFirst ? 1u : 0u};
  for (const DWORD subset : order) {
    // The colour is chosen per subset before its draw: red for near and green for far.
    SetFlatColor(subset == 0 ? 1.0f : 0.0f, subset == 0 ? 0.0f : 1.0f, 0.0f);
    mesh->DrawSubset(subset);
  }
  Device()->EndScene();
  const Rgb expected = c.nearWins ? Rgb{255, 0, 0} : Rgb{0, 255, 0};
  EXPECT_TRUE(Near(scene_.Pixel(32, 24), expected, 1)) << scene_.Pixel(32, 24);
  // Where only the far surface lies it shows in any case.
  EXPECT_TRUE(Near(scene_.Pixel(4, 4), Rgb{0, 255, 0}, 1)) << scene_.Pixel(4, 4);
}

// Builds names such as ClipControl_DepthOn_NearFirst; the six cases differ in these three flags,
// so every name is unique.
std::string DepthCaseName(const ::testing::TestParamInfo<DepthCase>& info) {
  const DepthCase& c = info.param;
  return std::string(c.clipControl ? "ClipControl" : "ShaderRemap") +
         (c.depthTest ? "_DepthOn" : "_DepthOff") + (c.nearFirst ? "_NearFirst" : "_FarFirst");
}

// With depth testing on, near wins in either order. With it off, the quad drawn last wins, so near
// first ends green and far first ends red.
INSTANTIATE_TEST_SUITE_P(
    DrawOrders, GlDepthTest,
    ::testing::Values(DepthCase{true, true, true, true}, DepthCase{true, true, false, true},
                      DepthCase{false, true, true, true}, DepthCase{false, true, false, true},
                      DepthCase{true, false, true, false}, DepthCase{true, false, false, true}),
    DepthCaseName);

struct CullCase {
  DWORD cullMode;
  // With the default winding, D3DCULL_CCW drops counter-clockwise triangles and D3DCULL_CW drops
  // clockwise ones.
  bool clockwise;  // winding on screen; clockwise is the front face
  bool drawn;
};

TEST_F(GlDrawTest, CullModeDropsTheMatchingScreenWindingOnly) {
  const std::vector<CullCase> cases = {
      {D3DCULL_NONE, true, true},  {D3DCULL_NONE, false, true}, {D3DCULL_CCW, true, true},
      {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},   {D3DCULL_CW, false, true},
  };
  Open(64, 48);
  // Identity transforms: positions are clip coordinates. Up the left side, down the right side:
  // clockwise on screen. Attribute 1 holds the same triangle the other way round.
  const std::vector<XVertex> vertices = {{-1, -1, 0.5f}, {0, 1, 0.5f}, {1, -1, 0.5f}};
  // Each XTriangle holds three indices and then its attribute, so subset 0 is the clockwise order
  // and subset 1 the reversed one.
  ID3DXMesh* mesh = LoadMesh(vertices, {{0, 1, 2, 0}, {0, 2, 1, 1}});
  ASSERT_NE(mesh, nullptr);
  SetFlatColor(1, 1, 1);
  for (const CullCase& c : cases) {
    Device()->SetRenderState(D3DRS_CULLMODE, c.cullMode);
    DrawFrame(Device(), mesh, c.clockwise ? 0 : 1);
    const Rgb expected = c.drawn ? Rgb{255, 255, 255} : Rgb{0, 0, 255};
    // Row 30 is clip y = -0.25, where the triangle spans x from -0.625 to 0.625, so pixel 32 is
    // well inside it.
    EXPECT_TRUE(Near(scene_.Pixel(32, 30), expected, 0))
        << "cull mode " << c.cullMode << (c.clockwise ? ", clockwise" : ", counter-clockwise");
  }
}

TEST_F(GlDrawTest, TextureTopRowIsAtVZeroAndThePictureIsUpright) {
  Open(128, 96);
  SetUpLikeTheProgram();
  Device()->SetRenderState(D3DRS_LIGHTING, FALSE);
  // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
  const std::string jpeg = JpegBytes(64, 64, [](int x, int y) {
    if (y < 32)
      return x < 32 ? Rgb{255, 0, 0} : Rgb{0, 255, 0};
    return x < 32 ? Rgb{0, 0, 255} : Rgb{255, 255, 255};
  });
  IDirect3DTexture9* texture = LoadTexture(jpeg);
  ID3DXMesh* mesh = LoadScreenQuad();
  ASSERT_NE(mesh, nullptr);
  Device()->SetTexture(0, texture);
  DrawFrame(Device(), mesh);
  // Each probe sits 4 pixels in from a corner, away from quadrant edges, with a tolerance of 8 for
  // JPEG error; red at the top-left shows texture row v = 0 drawn at the top.
  EXPECT_TRUE(Near(scene_.Pixel(4, 4), Rgb{255, 0, 0}, 8)) << scene_.Pixel(4, 4);
  EXPECT_TRUE(Near(scene_.Pixel(123, 4), Rgb{0, 255, 0}, 8)) << scene_.Pixel(123, 4);
  EXPECT_TRUE(Near(scene_.Pixel(4, 91), Rgb{0, 0, 255}, 8)) << scene_.Pixel(4, 91);
  EXPECT_TRUE(Near(scene_.Pixel(123, 91), Rgb{255, 255, 255}, 8)) << scene_.Pixel(123, 91);
}

TEST_F(GlDrawTest, MagnificationFilterFollowsTheSamplerState) {
  Open(128, 16);
  Device()->SetRenderState(D3DRS_LIGHTING, FALSE);
  // 16 texels across, black on the left half and white on the right, 8 pixels per texel.
  IDirect3DTexture9* texture = LoadTexture(JpegBytes(16, 16, [](int x, int) {
    return x < 8 ? Rgb{} : Rgb{255, 255, 255};
  }));
  ID3DXMesh* mesh = LoadScreenQuad();
  ASSERT_NE(mesh, nullptr);
  Device()->SetTexture(0, texture);
  for (const DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
    // Both filters are set because the backend may treat this draw as minification or
    // magnification; either way the same filter applies.
    Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    Device()->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    DrawFrame(Device(), mesh);
    // Pixel 63 samples just left of the edge between texels 7 and 8 (at 7.94 texels): the
    // nearest texel is black, the linear mix is 44 percent white.
    const int value = scene_.Pixel(63, 8).r;
    // Pixel 63's centre is at 63.5 / 8 = 7.94 texels, and texel centres 7.5 and 8.5 give it a 0.44
    // weight of white when linear. The limits 40 and 215 leave room for JPEG error.
    if (filter == D3DTEXF_POINT) {
      EXPECT_LT(value, 40) << "point filtering";
    } else {
      EXPECT_GT(value, 40) << "linear filtering";
      EXPECT_LT(value, 215) << "linear filtering";
    }
  }
}

TEST_F(GlDrawTest, DrawSubsetDrawsOnlyTheTrianglesOfThatAttribute) {
  struct SubsetCase {
    DWORD subset;
    bool left;
    bool right;
  };
  // Attribute 7 has no triangles, so drawing it must leave both sides at the clear colour.
  const std::vector<SubsetCase> cases = {{0, false, true}, {1, true, false}, {7, false, false}};
  Open(64, 48);
  SetFlatColor(1, 1, 1);
  std::vector<XVertex> vertices;
  std::vector<XTriangle> triangles;
  // The file lists attribute 1 before attribute 0.
  AddQuad(-1, -1, -0.1f, 1, 0.5f, 1, vertices, triangles);
  AddQuad(0.1f, -1, 1, 1, 0.5f, 0, vertices, triangles);
  ID3DXMesh* mesh = LoadMesh(vertices, triangles);
  ASSERT_NE(mesh, nullptr);
  for (const SubsetCase& c : cases) {
    DrawFrame(Device(), mesh, c.subset);
    // The clear colour has red 0 and the flat colour is white, so a red channel of 255 means the
    // pixel was drawn. Pixel 8 lies in the left quad (clip -1 to -0.1) and pixel 56 in the right
    // one (clip 0.1 to 1).
    const auto drawn = [&](int x) { return scene_.Pixel(x, 24).r == 255; };
    EXPECT_EQ(drawn(8), c.left) << "subset " << c.subset;
    EXPECT_EQ(drawn(56), c.right) << "subset " << c.subset;
  }
}

TEST_F(GlDrawTest, ClearFillsOnlyTheGivenRectangles) {
  Open(64, 48);
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
  // D3DRECT is x1, y1, x2, y2 with the right and bottom edges excluded, as the four probes below
  // check.
  const D3DRECT rect{10, 5, 20, 15};
  Device()->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  EXPECT_TRUE(Near(scene_.Pixel(10, 5), Rgb{255, 0, 0}, 0));
  EXPECT_TRUE(Near(scene_.Pixel(19, 14), Rgb{255, 0, 0}, 0));
  EXPECT_TRUE(Near(scene_.Pixel(20, 14), Rgb{0, 0, 255}, 0));
  EXPECT_TRUE(Near(scene_.Pixel(19, 15), Rgb{0, 0, 255}, 0));
}

// Two triangles covering the back-buffer pixels [x0, x1) x [y0, y1) in one colour.
std::vector<ScreenColorVertex> Rectangle(float x0, float y0, float x1, float y1, D3DCOLOR color) {
  // Pre-transformed vertices: x and y are back-buffer pixels, z is 0 and rhw is 1.
  const ScreenColorVertex a{x0, y0, 0.0f, 1.0f, color}, b{x1, y0, 0.0f, 1.0f, color};
  const ScreenColorVertex c{x0, y1, 0.0f, 1.0f, color}, d{x1, y1, 0.0f, 1.0f, color};
  // Corners a, b, c, d are top-left, top-right, bottom-left and bottom-right, shared between two
  // triangles.
  return {a, b, c, c, b, d};
}

HRESULT DrawScreen(IDirect3DDevice9* device, const std::vector<ScreenColorVertex>& v) {
  // The triangle count is the vertex count over 3, and the stride is the struct size.
  return device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(v.size() / 3), v.data(),
                                 sizeof(ScreenColorVertex));
}

TEST_F(GlDrawTest, ScreenVerticesFillTheirPixelsAndBlendByTheirAlphaWhenBlendingIsOn) {
  Open(64, 48);
  SetUpLikeTheProgram();
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  Device()->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  // Depth is off so each rectangle draws whatever the depth buffer holds.
  Device()->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  // Without blending the colour replaces what is there, alpha or not.
  ASSERT_EQ(DrawScreen(Device(), Rectangle(10, 5, 20, 15, 0x80FF0000)), D3D_OK);
  EXPECT_TRUE(Near(scene_.Pixel(10, 5), Rgb{255, 0, 0}, 0));
  EXPECT_TRUE(Near(scene_.Pixel(19, 14), Rgb{255, 0, 0}, 0));
  EXPECT_TRUE(Near(scene_.Pixel(20, 14), Rgb{0, 0, 255}, 0));
  EXPECT_TRUE(Near(scene_.Pixel(19, 15), Rgb{0, 0, 255}, 0));
  // Source alpha and its inverse: half red over blue.
  Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  Device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  ASSERT_EQ(DrawScreen(Device(), Rectangle(30, 5, 40, 15, 0x80FF0000)), D3D_OK);
  // Alpha 0x80 is 128/255 = 0.502, so red is 255 * 0.502 = 128 and blue is 255 * 0.498 = 127,
  // within 2.
  EXPECT_TRUE(Near(scene_.Pixel(35, 10), Rgb{128, 0, 127}, 2)) << scene_.Pixel(35, 10);
  // Formats and primitives the layer does not draw are refused.
  EXPECT_EQ(Device()->SetRenderState(D3DRS_SRCBLEND, 99), D3DERR_INVALIDCALL);
  const std::vector<ScreenColorVertex> v = Rectangle(0, 0, 8, 8, 0xFFFFFFFF);
  // A stride of 16 bytes instead of sizeof(ScreenColorVertex) is refused.
  EXPECT_EQ(Device()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v.data(), 16), D3DERR_INVALIDCALL);
  Device()->SetFVF(D3DFVF_XYZRHW);
  // Without D3DFVF_DIFFUSE the same vertices are refused.
  EXPECT_EQ(DrawScreen(Device(), v), D3DERR_INVALIDCALL);
}

TEST_F(GlDrawTest, ScreenVerticesLeaveTheProgramAndTheVertexStateAsTheyFoundThem) {
  Open(64, 48);
  SetUpLikeTheProgram();
  ID3DXMesh* mesh = LoadScreenQuad();
  ASSERT_NE(mesh, nullptr);
  // Drawing the mesh first leaves the mesh path's program, vertex array and buffer bound, so the
  // comparison below sees real bindings.
  mesh->DrawSubset(0);
  const auto state = [] {
    std::array<GLint, 3> s{};
    glGetIntegerv(GL_CURRENT_PROGRAM, &s[0]);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s[1]);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s[2]);
    return s;
  };
  const std::array<GLint, 3> before = state();
  Device()->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  ASSERT_EQ(DrawScreen(Device(), Rectangle(0, 0, 8, 8, 0xFF00FF00)), D3D_OK);
  // The screen-vertex draw must restore all three GL bindings and raise no GL error.
  EXPECT_EQ(state(), before);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlDrawTest, SceneBracketsMustPair) {
  Open(32, 24);
  // EndScene before any BeginScene is refused, and so is a second BeginScene inside an open scene.
  EXPECT_EQ(Device()->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(Device()->BeginScene(), D3D_OK);
  EXPECT_EQ(Device()->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(Device()->EndScene(), D3D_OK);
}

TEST_F(GlDrawTest, FullScreenDeviceTakesTheBackBufferSizeAndGivesTheScreenBack) {
  ASSERT_TRUE(scene_.Open(1024, 768, false)) << scene_.Error();
  auto* window = static_cast<SDL_Window*>(NativeWindowOf(scene_.Window()));
  ASSERT_NE(window, nullptr);
  // After opening at 1024 by 768 with false as the third argument, the window is expected to carry
  // the full-screen flag.
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  EXPECT_TRUE(Near(scene_.Pixel(1023, 767), Rgb{0, 255, 0}, 0));
  // Releasing the device must clear the full-screen flag again.
  scene_.ReleaseDevice();
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
}

// Filling the desktop: no mode switch; the back buffer scaled to fit with its shape kept, bars
// beside it black, clears and their rectangles inside the picture; the window given back after.
TEST_F(GlDrawTest, DesktopFullScreenScalesTheBackBufferBetweenBlackBars) {
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
  GlOptions options;
  options.fullscreenDesktop = true;
  // A square back buffer: the picture is as high as the screen, in the middle of it.
  ASSERT_TRUE(scene_.Open(400, 400, false, options)) << scene_.Error();
  auto* window = static_cast<SDL_Window*>(NativeWindowOf(scene_.Window()));
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  // The drawable must match the desktop mode exactly, and the display mode must stay the
  // desktop's, so no mode switch happened.
  ASSERT_EQ(width, desktop.w);
  ASSERT_EQ(height, desktop.h);
  SDL_DisplayMode now{};
  SDL_GetCurrentDisplayMode(0, &now);
  EXPECT_EQ(now.w, desktop.w);
  EXPECT_EQ(now.h, desktop.h);
  ASSERT_GT(width, height);
  // The square picture is as wide as the screen is high and is centred. For example, on a 1920 by
  // 1080 desktop left is 420 and right is 1499.
  const int left = (width - height) / 2;
  const int right = left + height - 1;
  // The first frame presented gives the drawable its new size, as in the program.
  Device()->Present(nullptr, nullptr, nullptr, nullptr);
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
  // The top-left 200 by 200 of the 400 by 400 back buffer is its upper-left quarter, shown from
  // column left to left + height / 2.
  const D3DRECT topLeft{0, 0, 200, 200};
  Device()->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  const Rgb black{0, 0, 0}, blue{0, 0, 255}, red{255, 0, 0};
  EXPECT_TRUE(Near(scene_.Pixel(0, height / 2), black, 0));
  EXPECT_TRUE(Near(scene_.Pixel(left - 1, height / 2), black, 0));
  EXPECT_TRUE(Near(scene_.Pixel(right + 1, 0), black, 0));
  EXPECT_TRUE(Near(scene_.Pixel(width - 1, height - 1), black, 0));
  EXPECT_TRUE(Near(scene_.Pixel(left, 0), red, 0));
  // Two pixels inside the quarter's lower-right corner must be red, and two pixels right of its
  // edge must be blue.
  EXPECT_TRUE(Near(scene_.Pixel(left + height / 2 - 2, height / 2 - 2), red, 0));
  EXPECT_TRUE(Near(scene_.Pixel(left + height / 2 + 2, 2), blue, 0));
  EXPECT_TRUE(Near(scene_.Pixel(right, height - 1), blue, 0));
  scene_.ReleaseDevice();
  // The window leaves full screen once the device is released.
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
}

}  // namespace
}  // namespace gltest
