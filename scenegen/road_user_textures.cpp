// Car and pedestrian pictures. The scene's light reaches every lit face with the same strength,
// so the shading a face needs is painted: tops lightest, sides darker, front and back darker
// still; glass dark with a soft reflection; rubber, trim and grille near black.
#include "scenegen/road_user_textures.h"

#include <array>
#include <cmath>
#include <numbers>

#include "scenegen/road_user_skins.h"

namespace scenegen {
namespace {

constexpr int kSamples = 3;

// Body colours of the car skins, as a lit top face shows them.
constexpr std::array<Rgb, road_users::kCarColours> kBodyColours{
    {{214, 216, 214}, {168, 24, 28}, {30, 64, 150}, {226, 170, 30}}};

constexpr Rgb kTrim{18, 18, 20};
constexpr Rgb kPlastic{38, 38, 41};
constexpr Rgb kGlass{22, 28, 37};
constexpr Rgb kPlate{226, 226, 220};
constexpr Rgb kTailLamp{150, 16, 12};
constexpr Rgb kBrakeLamp{255, 40, 30};
// A direction indicator's amber (UN R48 and R6 give it the chromaticity of an orange-yellow).
constexpr Rgb kIndicatorLamp{255, 150, 20};
// A detector loop while a vehicle stands or drives over it: cyan, a colour of no lamp in the
// scene (the signals' red, amber and green, the indicators' amber, the head and street lamps'
// white), and one the dark-adapted eye sees brightly, its sensitivity shifting towards blue-green
// at night (the Purkinje shift); free, the black sealant of its saw cut.
constexpr Rgb kLoopLit{40, 220, 255};
constexpr Rgb kLoopFree{22, 22, 24};

// Which of `count` equal parts of [0, 1] holds `t`, and where within that part (0 to 1) it lies.
struct Part {
  std::size_t index = 0;
  double within = 0.0;
};

Part PartOf(double t, std::size_t count) {
  const double scaled = t * static_cast<double>(count);
  const auto index = std::min(static_cast<std::size_t>(scaled), count - 1);
  return {index, scaled - static_cast<double>(index)};
}

// Where (u, v) of the skin lies in `r`, as fractions across and down; false outside it.
bool Within(const SkinRect& r, double u, double v, double& across, double& down) {
  if (u < r.u0 || u >= r.u1 || v < r.v0 || v >= r.v1) {
    return false;
  }
  across = (u - r.u0) / (r.u1 - r.u0);
  down = (v - r.v0) / (r.v1 - r.v0);
  return true;
}

double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

// The lower body's side at (z, y) in metres.
Rgb BodySide(Rgb body, double z, double y) {
  for (const double axle : {kWheelAxle, -kWheelAxle}) {
    if (Length(Vec2{z - axle, y - kWheelRadius}) < kWheelRadius + 0.09) {
      return kTrim;
    }
  }
  if (y < kBodyBottom + 0.1) {
    return body * 0.5;
  }
  for (const double gap : {0.95, -0.25, -1.35}) {
    if (std::abs(z - gap) < 0.008) {
      return kTrim;
    }
  }
  const bool handle = y > 0.8 && y < 0.83 && ((z > 0.05 && z < 0.2) || (z > -1.2 && z < -1.05));
  if (handle) {
    return body * 0.45;
  }
  const double height = (y - kBodyBottom) / (kBeltline - kBodyBottom);
  // A crease catches the light just under the windows.
  const double crease = std::exp(-std::pow((y - (kBeltline - 0.1)) / 0.015, 2.0));
  return body * (0.6 + 0.22 * height + 0.2 * crease);
}

// Glass at the point (s, t) of a window, with a soft diagonal reflection.
Rgb Glass(double s, double t) {
  const double streak = std::exp(-std::pow((s * 0.6 + t - 0.55) / 0.12, 2.0));
  return kGlass + Rgb{60, 66, 74} * (0.5 * streak) + Rgb{10, 10, 12} * (1.0 - t);
}

// The cabin's side at (z, y): the window in its frame, the pillars in the body colour, the middle
// pillar black.
Rgb CabinSide(Rgb body, double z, double y) {
  const double top = road_users::kCarHeight;
  const double h = (y - kBeltline) / (top - kBeltline);
  const double front = Lerp(kCabinFrontLow, kCabinFrontHigh, h) - 0.1;
  const double rear = Lerp(kCabinRearLow, kCabinRearHigh, h) + 0.14;
  if (y > top - 0.07 || y < kBeltline + 0.04 || z > front || z < rear) {
    return body * 0.8;
  }
  if (std::abs(z + 0.35) < 0.06) {
    return kTrim;
  }
  if (y > top - 0.09 || y < kBeltline + 0.06 || z > front - 0.02 || z < rear + 0.02) {
    return kTrim;
  }
  return Glass((z - rear) / (front - rear), 1.0 - h);
}

// A window seen from outside: glass inside a black frame.
Rgb Window(double across, double down) {
  const double edge = std::min({across, 1.0 - across, down, 1.0 - down});
  if (edge < 0.05) {
    return kTrim;
  }
  return Glass(across, down);
}

// The front at (x, y), x as seen from outside from the left.
Rgb Front(Rgb body, double x, double y) {
  const double ax = std::abs(x);
  if (ax > 0.4 && ax < 0.84 && y > 0.7 && y < 0.86) {
    return Rgb{70, 71, 76};  // the headlights' housings
  }
  if (ax < 0.26 && y > 0.34 && y < 0.45) {
    return ax > 0.245 || y < 0.35 || y > 0.44 ? kTrim : kPlate;
  }
  if (y < 0.48) {
    return kPlastic;
  }
  if (ax < 0.48 && y > 0.52 && y < 0.67) {
    const bool slat = std::fmod(y - 0.52, 0.04) < 0.012;
    return slat ? Rgb{62, 62, 66} : kTrim;
  }
  return body * 0.72;
}

Rgb Back(Rgb body, double x, double y) {
  const double ax = std::abs(x);
  if (ax > 0.47 && ax < 0.82 && y > 0.71 && y < 0.89) {
    return Rgb{60, 12, 12};  // the rear lamps' housings
  }
  if (ax < 0.26 && y > 0.52 && y < 0.63) {
    return ax > 0.245 || y < 0.53 || y > 0.62 ? kTrim : kPlate;
  }
  if (y < 0.48) {
    return kPlastic;
  }
  return body * 0.7;
}

// The wheel seen from outside at (x, y), both -1..1 over its cell: tyre, a silver rim with five
// openings, the hub.
Rgb Wheel(double x, double y) {
  const double d = std::sqrt(x * x + y * y);
  if (d > 0.62) {
    return Rgb{24, 24, 26} * (d > 0.95 ? 0.7 : 1.0);
  }
  if (d < 0.16) {
    return Rgb{96, 98, 102};
  }
  const double angle = std::atan2(y, x);
  const double spoke = std::abs(std::remainder(angle, 2.0 * std::numbers::pi / 5.0));
  if (d > 0.24 && d < 0.54 && spoke > 0.22) {
    return Rgb{30, 30, 32};
  }
  return Rgb{168, 170, 174} * (1.0 - 0.25 * d);
}

Rgb CarCell(Rgb body, bool braking, std::size_t cell, double x, double y) {
  if (cell == 0) {
    return Wheel(x, y);
  }
  switch (static_cast<CarSwatch>(cell)) {
    case CarSwatch::bonnet:
      return body * 0.96;
    case CarSwatch::roof:
      return body;
    case CarSwatch::tyre:
      return Rgb{24, 24, 26};
    case CarSwatch::headlight:
      return Rgb{255, 248, 226};
    case CarSwatch::rearLamp:
      return braking ? kBrakeLamp : kTailLamp;
    case CarSwatch::underbody:
      return Rgb{12, 12, 12};
  }
  return kTrim;
}

// One skin at its own coordinates (u, v).
Rgb CarSkin(Rgb body, bool braking, double u, double v) {
  double s = 0.0;
  double t = 0.0;
  if (Within(kBodySide, u, v, s, t)) {
    return BodySide(body, Lerp(-kCarHalfLength, kCarHalfLength, s),
                    Lerp(kBeltline, kBodyBottom, t));
  }
  if (Within(kCabinSide, u, v, s, t)) {
    return CabinSide(body, Lerp(-kCarHalfLength, kCarHalfLength, s),
                     Lerp(road_users::kCarHeight, kBeltline, t));
  }
  if (Within(kWindscreen, u, v, s, t) || Within(kRearWindow, u, v, s, t)) {
    return Window(s, t);
  }
  if (Within(kCarFront, u, v, s, t)) {
    return Front(body, Lerp(-kCarHalfWidth, kCarHalfWidth, s), Lerp(kBeltline, kBodyBottom, t));
  }
  if (Within(kCarBack, u, v, s, t)) {
    return Back(body, Lerp(-kCarHalfWidth, kCarHalfWidth, s), Lerp(kBeltline, kBodyBottom, t));
  }
  const Part cell = PartOf(u, kCarCells);
  const double down = (v - kCarCellTop) / (1.0 - kCarCellTop);
  return CarCell(body, braking, cell.index, 2.0 * cell.within - 1.0, 2.0 * down - 1.0);
}

// What one pedestrian look wears.
struct Look {
  Rgb skin;
  Rgb hair;
  Rgb shirt;
  Rgb trousers;
  Rgb shoes;
};

constexpr std::array<Look, road_users::kPedestrianLooks> kLooks{{
    {{224, 182, 150}, {62, 40, 26}, {196, 44, 40}, {42, 52, 84}, {30, 28, 28}},
    {{176, 128, 94}, {26, 22, 20}, {222, 190, 44}, {92, 92, 98}, {60, 44, 34}},
    {{236, 198, 168}, {204, 172, 96}, {218, 218, 212}, {32, 32, 36}, {24, 24, 26}},
    {{132, 92, 62}, {20, 18, 16}, {44, 136, 76}, {172, 152, 112}, {210, 210, 206}},
}};

Rgb PedestrianSwatchColour(const Look& look, std::size_t swatch) {
  switch (static_cast<PedestrianSwatch>(swatch)) {
    case PedestrianSwatch::skin:
      return look.skin;
    case PedestrianSwatch::skinShade:
      return look.skin * 0.82;
    case PedestrianSwatch::hair:
      return look.hair;
    case PedestrianSwatch::shirtTop:
      return look.shirt * 1.08;
    case PedestrianSwatch::shirt:
      return look.shirt;
    case PedestrianSwatch::shirtSide:
      return look.shirt * 0.78;
    case PedestrianSwatch::trousers:
      return look.trousers;
    case PedestrianSwatch::trousersSide:
      return look.trousers * 0.78;
    case PedestrianSwatch::shoes:
      return look.shoes;
  }
  return Rgb{};
}

}  // namespace

Picture RenderCarPicture() {
  return RenderPicture(road_users::kCarTextureWidth, road_users::kCarTextureHeight, kSamples,
                       [](double u, double v) {
                         const Part colour = PartOf(u, road_users::kCarColours);
                         const Part row = PartOf(v, 2);
                         return CarSkin(kBodyColours[colour.index], row.index == 1, colour.within,
                                        row.within);
                       });
}

Picture RenderGlowPicture() {
  return RenderPicture(
      road_users::kGlowTextureWidth, road_users::kGlowTextureHeight, 1, [](double u, double) {
        switch (static_cast<road_users::Glow>(PartOf(u, road_users::kGlowSwatches).index)) {
          case road_users::Glow::indicator:
            return kIndicatorLamp;
          case road_users::Glow::loopLit:
            return kLoopLit;
          case road_users::Glow::loopFree:
            break;
        }
        return kLoopFree;
      });
}

Picture RenderPedestrianPicture() {
  return RenderPicture(road_users::kPedestrianTextureWidth, road_users::kPedestrianTextureHeight, 1,
                       [](double u, double v) {
                         const Part look = PartOf(u, road_users::kPedestrianLooks);
                         const std::size_t cell =
                             PartOf(look.within, kPedestrianCells).index +
                             kPedestrianCells * PartOf(v, kPedestrianCells).index;
                         return PedestrianSwatchColour(kLooks[look.index], cell);
                       });
}

}  // namespace scenegen
