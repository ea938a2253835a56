// The road users' meshes: a car of blocks, a slanted cabin and ten-sided wheels, with its lamps
// in a second subset; a pedestrian of blocks in mid-stride; the flat quad of the glow marks.
#include <array>

#include "scenegen/models.h"
#include "scenegen/road_user_skins.h"

namespace scenegen {
namespace {

// Pictures are mapped this far inside their rectangles, so that filtering never reaches into
// the next picture or the next skin.
constexpr double kInset = 1.5 / kCarSkinPixels;

// The point (s, t) of the rectangle spanned by s0..s1 across and t0..t1 down, in `rect` of the
// car skin, as a coordinate of the car texture.
Vec2 InRect(const SkinRect& rect, double s, double s0, double s1, double t, double t0, double t1) {
  const double across = (s - s0) / (s1 - s0);
  const double down = (t - t0) / (t1 - t0);
  const double u0 = rect.u0 + kInset;
  const double v0 = rect.v0 + kInset;
  return CarTextureUv({u0 + across * (rect.u1 - kInset - u0), v0 + down * (rect.v1 - kInset - v0)});
}

QuadUv CarRect(const SkinRect& r) {
  const Vec2 tl = CarTextureUv({r.u0 + kInset, r.v0 + kInset});
  const Vec2 br = CarTextureUv({r.u1 - kInset, r.v1 - kInset});
  return RectUv(tl.x, tl.y, br.x, br.y);
}

QuadUv CarPlain(CarSwatch swatch) {
  return PlainUv(CarTextureUv(SwatchUv(swatch)));
}

QuadUv PedestrianPlain(PedestrianSwatch swatch) {
  return PlainUv(PedestrianTextureUv(SwatchUv(swatch)));
}

// Adds a face whose texture coordinates follow from its corners' positions.
template <typename UvOf>
void AddMapped(MeshData& mesh, const std::array<Vec3, 4>& corners, UvOf uv_of) {
  QuadUv uv;
  for (std::size_t i = 0; i < 4; ++i) {
    uv.corners[i] = uv_of(corners[i]);
  }
  AddFace(mesh, corners, FaceNormal(corners), uv);
}

void AddBody(MeshData& mesh) {
  const QuadUv side = CarRect(kBodySide);
  AddBlock(mesh,
           {{0.0, (kBodyBottom + kBeltline) / 2, 0.0},
            {1, 0, 0},
            {0, 1, 0},
            {0, 0, 1},
            {kCarHalfWidth, (kBeltline - kBodyBottom) / 2, kCarHalfLength}},
           {CarRect(kCarFront), CarRect(kCarBack), side, side, CarPlain(CarSwatch::bonnet),
            CarPlain(CarSwatch::underbody)});
}

void AddCabin(MeshData& mesh) {
  const double top = road_users::kCarHeight;
  const double lo = kCabinHalfLow;
  const double hi = kCabinHalfHigh;
  const auto side_uv = [top](const Vec3& p) {
    return InRect(kCabinSide, p.z, -kCarHalfLength, kCarHalfLength, p.y, top, kBeltline);
  };
  // Seen from the left the front is on the left, seen from the right on the right.
  AddMapped(mesh,
            {{{-hi, top, kCabinFrontHigh},
              {-hi, top, kCabinRearHigh},
              {-lo, kBeltline, kCabinRearLow},
              {-lo, kBeltline, kCabinFrontLow}}},
            side_uv);
  AddMapped(mesh,
            {{{hi, top, kCabinRearHigh},
              {hi, top, kCabinFrontHigh},
              {lo, kBeltline, kCabinFrontLow},
              {lo, kBeltline, kCabinRearLow}}},
            side_uv);
  // The windscreen seen from the front has the car's right (+x) on the left.
  AddMapped(mesh,
            {{{hi, top, kCabinFrontHigh},
              {-hi, top, kCabinFrontHigh},
              {-lo, kBeltline, kCabinFrontLow},
              {lo, kBeltline, kCabinFrontLow}}},
            [top](const Vec3& p) {
              return InRect(kWindscreen, p.x, kCabinHalfLow, -kCabinHalfLow, p.y, top, kBeltline);
            });
  AddMapped(mesh,
            {{{-hi, top, kCabinRearHigh},
              {hi, top, kCabinRearHigh},
              {lo, kBeltline, kCabinRearLow},
              {-lo, kBeltline, kCabinRearLow}}},
            [top](const Vec3& p) {
              return InRect(kRearWindow, p.x, -kCabinHalfLow, kCabinHalfLow, p.y, top, kBeltline);
            });
  const std::array<Vec3, 4> roof{{{-hi, top, kCabinFrontHigh},
                                  {hi, top, kCabinFrontHigh},
                                  {hi, top, kCabinRearHigh},
                                  {-hi, top, kCabinRearHigh}}};
  AddFace(mesh, roof, {0, 1, 0}, CarPlain(CarSwatch::roof));
}

// Ten-sided wheels, their outer faces showing the wheel's picture; their inner faces are hidden
// in the body.
void AddWheels(MeshData& mesh) {
  const Vec2 tyre = CarTextureUv(SwatchUv(CarSwatch::tyre));
  const Vec2 centre =
      CarTextureUv({(kWheelDisc.u0 + kWheelDisc.u1) / 2, (kWheelDisc.v0 + kWheelDisc.v1) / 2});
  const Vec2 corner = CarTextureUv({kWheelDisc.u1 - kInset, kWheelDisc.v1 - kInset});
  const PrismEnd outside{true, centre, {corner.x - centre.x, corner.y - centre.y}};
  const PrismEnd inside{false, {}, {}};
  const double middle = (kWheelInside + kWheelOutside) / 2;
  const double half = (kWheelOutside - kWheelInside) / 2;
  for (const double z : {kWheelAxle, -kWheelAxle}) {
    for (const double side : {-1.0, 1.0}) {
      AddPrism(mesh,
               {{side * middle, kWheelRadius, z}, {1, 0, 0}, {0, 1, 0}, kWheelRadius, half, 10},
               tyre, side < 0.0 ? outside : inside, side < 0.0 ? inside : outside);
    }
  }
}

// Headlights at the front, rear lamps (tail and brake lights in one) at the back.
void AddLamps(MeshData& mesh) {
  const double front = kCarHalfLength + kLampOut;
  for (const double x : {-0.62, 0.62}) {
    AddQuad(mesh, {{x, 0.78, front}, {0, 0, 1}, {0, 1, 0}, 0.17, 0.06},
            CarPlain(CarSwatch::headlight));
    AddQuad(mesh, {{x * 1.03, 0.8, -front}, {0, 0, -1}, {0, 1, 0}, 0.15, 0.07},
            CarPlain(CarSwatch::rearLamp));
  }
}

// Shading of a pedestrian's block: the front and back in `face`, the sides in `side`.
BlockUv Clothed(PedestrianSwatch face, PedestrianSwatch side, PedestrianSwatch top) {
  return {PedestrianPlain(face), PedestrianPlain(face), PedestrianPlain(side),
          PedestrianPlain(side), PedestrianPlain(top),  PedestrianPlain(face)};
}

void AddLimbs(MeshData& mesh) {
  const Vec3 across{1, 0, 0};
  // A limb's block runs along the limb: its "top" and "bottom" are its front and back.
  const BlockUv trousers{PedestrianPlain(PedestrianSwatch::trousers),
                         PedestrianPlain(PedestrianSwatch::trousers),
                         PedestrianPlain(PedestrianSwatch::trousersSide),
                         PedestrianPlain(PedestrianSwatch::trousersSide),
                         PedestrianPlain(PedestrianSwatch::trousers),
                         PedestrianPlain(PedestrianSwatch::trousers)};
  const BlockUv sleeve{
      PedestrianPlain(PedestrianSwatch::shirt),     PedestrianPlain(PedestrianSwatch::shirt),
      PedestrianPlain(PedestrianSwatch::shirtSide), PedestrianPlain(PedestrianSwatch::shirtSide),
      PedestrianPlain(PedestrianSwatch::shirt),     PedestrianPlain(PedestrianSwatch::shirt)};
  // Mid-stride: the left foot forward, the right arm forward.
  struct Limb {
    Vec3 from;
    Vec3 to;
  };
  const std::array<Limb, 2> legs{
      {{{-0.09, 0.9, 0.0}, {-0.1, 0.1, 0.2}}, {{0.09, 0.9, 0.0}, {0.1, 0.1, -0.17}}}};
  const std::array<Limb, 2> arms{
      {{{-0.235, 1.44, 0.0}, {-0.25, 0.92, -0.14}}, {{0.235, 1.44, 0.0}, {0.25, 0.92, 0.14}}}};
  for (const Limb& leg : legs) {
    AddBlock(mesh, Beam(leg.from, leg.to, across, 0.07, 0.075), trousers);
    AddBlock(
        mesh,
        {{leg.to.x, 0.045, leg.to.z + 0.05}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.055, 0.045, 0.13}},
        SameUv(PedestrianPlain(PedestrianSwatch::shoes)));
  }
  for (const Limb& arm : arms) {
    AddBlock(mesh, Beam(arm.from, arm.to, across, 0.05, 0.055), sleeve);
    AddBlock(mesh,
             {{arm.to.x, arm.to.y - 0.05, arm.to.z},
              {1, 0, 0},
              {0, 1, 0},
              {0, 0, 1},
              {0.035, 0.06, 0.04}},
             SameUv(PedestrianPlain(PedestrianSwatch::skin)));
  }
}

}  // namespace

MeshData BuildCarMesh() {
  MeshData mesh;
  AddBody(mesh);
  AddCabin(mesh);
  AddWheels(mesh);
  const std::size_t body = mesh.triangles.size();
  AddLamps(mesh);
  mesh.subsets.assign(mesh.triangles.size(), 0);
  for (std::size_t i = body; i < mesh.subsets.size(); ++i) {
    mesh.subsets[i] = 1;
  }
  return mesh;
}

MeshData BuildPedestrianMesh() {
  MeshData mesh;
  const Vec3 right{1, 0, 0};
  const Vec3 up{0, 1, 0};
  const Vec3 forward{0, 0, 1};
  AddBlock(mesh, {{0.0, 0.92, 0.0}, right, up, forward, {0.17, 0.08, 0.1}},
           Clothed(PedestrianSwatch::trousers, PedestrianSwatch::trousersSide,
                   PedestrianSwatch::trousers));
  AddBlock(
      mesh, {{0.0, 1.22, 0.0}, right, up, forward, {0.19, 0.25, 0.11}},
      Clothed(PedestrianSwatch::shirt, PedestrianSwatch::shirtSide, PedestrianSwatch::shirtTop));
  AddBlock(mesh, {{0.0, 1.5, 0.0}, right, up, forward, {0.05, 0.04, 0.05}},
           SameUv(PedestrianPlain(PedestrianSwatch::skinShade)));
  const double head = road_users::kPedestrianHeight - 0.11;
  AddBlock(
      mesh, {{0.0, head, 0.01}, right, up, forward, {0.095, 0.11, 0.105}},
      {PedestrianPlain(PedestrianSwatch::skin), PedestrianPlain(PedestrianSwatch::hair),
       PedestrianPlain(PedestrianSwatch::skinShade), PedestrianPlain(PedestrianSwatch::skinShade),
       PedestrianPlain(PedestrianSwatch::hair), PedestrianPlain(PedestrianSwatch::skinShade)});
  AddLimbs(mesh);
  return mesh;
}

MeshData BuildGlowMesh() {
  MeshData mesh;
  const double middle = 0.5 / static_cast<double>(road_users::kGlowSwatches);
  AddQuad(mesh, {{0.0, 0.0, 0.0}, {0, 1, 0}, {0, 0, 1}, 0.5, 0.5}, PlainUv({middle, 0.5}));
  mesh.subsets.assign(mesh.triangles.size(), 0);
  return mesh;
}

}  // namespace scenegen
