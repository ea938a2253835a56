// Street picture: asphalt with grain and wear, white markings (centre lines, stop lines, zebra
// crossings), kerbs, paved sidewalks with tactile pads at the crossings, grass verges, manholes and
// gullies. Every colour is a function of the scene position; the picture samples it per pixel.
#include "scenegen/street_texture.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "junction/street_layout.h"
#include "scenegen/ground_materials.h"
#include "scenegen/noise.h"

namespace scenegen {

using namespace street;  // the layout's names read as the picture's own
using ground::kIron;
using ground::kSlabSize;
namespace {

constexpr int kSamples = 3;

constexpr std::array<Vec2, 5> kManholes{
    {{2.4, -16.5}, {-2.6, 15.5}, {15.5, -2.6}, {-16.0, 2.4}, {-2.5, -34.0}}};
// Gullies lie against the kerb: position along the road, and which kerb (x or z side).
struct Gully {
  Vec2 centre;
  bool along_z = true;
};
constexpr std::array<Gully, 6> kGullies{{{{4.8, -17.5}, true},
                                         {{-4.8, 17.0}, true},
                                         {{4.8, -31.5}, true},
                                         {{-4.8, -21.0}, true},
                                         {{17.0, 4.8}, false},
                                         {{-17.5, -4.8}, false}}};

// Scene position of a picture point; y of the result is the scene z.
Vec2 ScenePoint(double u, double v) {
  return {kStreetMapX.ToScene(u), kStreetMapZ.ToScene(1.0 - v)};
}

// Distance from the carriageway's edge: positive off the road, negative on it.
double OffRoad(Vec2 p) {
  const double a = std::abs(p.x) - kRoadHalf;
  const double b = std::abs(p.y) - kRoadHalf;
  if (a < kCornerRadius && b < kCornerRadius) {
    return kCornerRadius - Length(Vec2{a, b} - Vec2{kCornerRadius, kCornerRadius});
  }
  return std::min(a, b);
}

// Position along the kerb line, for spacing joints between kerb stones.
double AlongKerb(Vec2 p) {
  const double a = std::abs(p.x) - kRoadHalf;
  const double b = std::abs(p.y) - kRoadHalf;
  if (a < kCornerRadius && b < kCornerRadius) {
    return kCornerRadius * std::atan2(kCornerRadius - b, kCornerRadius - a);
  }
  return a < b ? std::abs(p.y) : std::abs(p.x);
}

// Seed that differs between the four quadrants, so mirrored areas do not repeat each other.
std::uint32_t QuadrantSeed(Vec2 p, std::uint32_t base) {
  return base + (p.x < 0 ? 1U : 0U) + (p.y < 0 ? 2U : 0U);
}

bool InZebra(Vec2 p) {
  const double half = kZebraLength / 2;
  const double span = kRoadHalf - 0.25;
  for (const double z : kZebrasAcrossNorthSouth) {
    if (std::abs(p.y - z) <= half && std::abs(p.x) <= span) {
      return Fract((p.x + span) / (2 * kZebraStripe)) < 0.5;
    }
  }
  for (const double x : kZebrasAcrossEastWest) {
    if (std::abs(p.x - x) <= half && std::abs(p.y) <= span) {
      return Fract((p.y + span) / (2 * kZebraStripe)) < 0.5;
    }
  }
  return false;
}

// `across` is the coordinate across the road (0 on its centre line), `along` the one along it.
bool InStopLine(double across, double along, const StopLine& line) {
  const double side = across * line.side;
  return std::abs(along - line.at) <= kStopLineWidth / 2 && side >= 0.15 && side <= 4.8;
}

bool InStopLines(Vec2 p) {
  for (const StopLine& line : kStopLinesNorthSouth) {
    if (InStopLine(p.x, p.y, line)) {
      return true;
    }
  }
  for (const StopLine& line : kStopLinesEastWest) {
    if (InStopLine(p.y, p.x, line)) {
      return true;
    }
  }
  return false;
}

// Whether the centre line is painted at `along`: solid near the junction and the crossings,
// dashed (2 units on, 2 off) further out, absent on the junction and the zebras.
bool CentreLinePainted(double along, bool north_south) {
  const double d = std::abs(along);
  if (d >= 6.75 && d <= 10.0) {
    return true;
  }
  if (north_south && along < 0.0) {
    if ((along >= -22.5 && along <= -14.0) || (along >= -33.0 && along <= -26.5)) {
      return true;
    }
    return along < -33.0 && Fract((-along - 33.0) / 4.0) < 0.5;
  }
  return d >= 14.0 && Fract((d - 14.0) / 4.0) < 0.5;
}

bool InCentreLine(Vec2 p) {
  const double half = kLineWidth / 2;
  if (std::abs(p.x) <= half && std::abs(p.y) > kRoadHalf) {
    return CentreLinePainted(p.y, true);
  }
  if (std::abs(p.y) <= half && std::abs(p.x) > kRoadHalf) {
    return CentreLinePainted(p.x, false);
  }
  return false;
}

// Darker bands where wheels run, in both lanes of both roads, away from the junction.
double WheelWear(Vec2 p) {
  const auto tracks = [](double across) {
    const double lane = std::abs(std::abs(across) - 2.5);
    return Smoothstep(0.55, 0.35, std::abs(lane - 0.85));
  };
  double wear = 0.0;
  if (std::abs(p.y) > kRoadHalf) {
    wear = std::max(wear, tracks(p.x));
  }
  if (std::abs(p.x) > kRoadHalf) {
    wear = std::max(wear, tracks(p.y));
  }
  return wear;
}

Rgb Manhole(Vec2 p, Vec2 centre) {
  const Vec2 q = p - centre;
  const double r = Length(q);
  if (r > 0.31) {
    return kIron * 0.8;
  }
  const bool ridge = Fract(q.x / 0.06) < 0.35 || Fract(q.y / 0.06) < 0.35;
  return kIron * (ridge ? 1.55 : 1.0);
}

Rgb GullyAt(Vec2 p, const Gully& g) {
  const Vec2 q = p - g.centre;
  const double along = g.along_z ? q.y : q.x;
  const bool slot = Fract(along / 0.08) < 0.5 && std::abs(g.along_z ? q.x : q.y) < 0.11;
  return slot ? Rgb{12, 12, 13} : kIron * 1.3;
}

// Iron fittings in the carriageway: true with their colour in `out` where one lies at `p`.
bool Fitting(Vec2 p, Rgb& out) {
  for (const Vec2& c : kManholes) {
    if (Length(p - c) <= 0.34) {
      out = Manhole(p, c);
      return true;
    }
  }
  for (const Gully& g : kGullies) {
    const Vec2 q = p - g.centre;
    const double along = g.along_z ? q.y : q.x;
    const double across = g.along_z ? q.x : q.y;
    if (std::abs(along) <= 0.3 && std::abs(across) <= 0.16) {
      out = GullyAt(p, g);
      return true;
    }
  }
  return false;
}

Rgb Carriageway(Vec2 p, double off_road) {
  Rgb fitting;
  if (Fitting(p, fitting)) {
    return fitting;
  }
  return ground::Carriageway(p, off_road, WheelWear(p),
                             InZebra(p) || InStopLines(p) || InCentreLine(p));
}

Rgb KerbStone(Vec2 p, double off_road) {
  return ground::KerbStone(p, off_road, AlongKerb(p));
}

bool InTactilePad(Vec2 p) {
  const double half = kZebraLength / 2;
  const double near = kRoadHalf + kKerbWidth + 0.05;
  const double far = near + 0.6;
  for (const double z : kZebrasAcrossNorthSouth) {
    if (std::abs(p.y - z) <= half && std::abs(p.x) >= near && std::abs(p.x) <= far) {
      return true;
    }
  }
  for (const double x : kZebrasAcrossEastWest) {
    if (std::abs(p.x - x) <= half && std::abs(p.y) >= near && std::abs(p.y) <= far) {
      return true;
    }
  }
  return false;
}

Rgb Sidewalk(Vec2 p) {
  if (InTactilePad(p)) {
    return ground::TactilePad(p);
  }
  const double start = kRoadHalf + kKerbWidth;
  const double sx = (std::abs(p.x) - start) / kSlabSize;
  const double sz = (std::abs(p.y) - start) / kSlabSize;
  return ground::Slab(p, sx, sz, QuadrantSeed(p, 61));
}

Rgb GroundAt(Vec2 p) {
  const double off_road = OffRoad(p);
  if (off_road < 0.0) {
    return Carriageway(p, off_road);
  }
  if (off_road < kKerbWidth) {
    return KerbStone(p, off_road);
  }
  if (off_road < kSidewalkWidth) {
    return Sidewalk(p);
  }
  if (off_road < kSidewalkWidth + kEdgingWidth) {
    return ground::Edging(p);
  }
  return ground::Verge(p);
}

}  // namespace

Picture RenderStreetPicture() {
  return RenderPicture(kStreetTextureSize, kStreetTextureSize, kSamples,
                       [](double u, double v) { return GroundAt(ScenePoint(u, v)); });
}

}  // namespace scenegen
