// The materials of the ground pictures, shared by the built-in street and generated junctions:
// asphalt with grain and wear, road paint, kerb stones, pavement slabs, tactile pads, edging and
// grass verges. Each colour is a function of the scene position (and of where the kerb lies).
#pragma once

#include <cstdint>

#include "scenegen/noise.h"
#include "scenegen/paint.h"

namespace scenegen::ground {

inline constexpr Rgb kAsphalt{47, 48, 52};
inline constexpr Rgb kPaint{222, 222, 214};
inline constexpr Rgb kKerb{146, 146, 142};
inline constexpr Rgb kSlab{104, 104, 100};
inline constexpr Rgb kJoint{66, 66, 64};
inline constexpr Rgb kEdging{118, 118, 114};
inline constexpr Rgb kGrass{34, 58, 30};
inline constexpr Rgb kTactile{196, 170, 78};
inline constexpr Rgb kIron{38, 38, 40};

inline constexpr double kSlabSize = 0.75;
inline constexpr double kJointWidth = 0.03;

inline double AsphaltGrain(Vec2 p) {
  const double fine = CellValue(p.x / 0.045, p.y / 0.045, 11) - 0.5;
  const double patches = FractalNoise(p.x / 3.0, p.y / 3.0, 23, 3) - 0.5;
  const double chips = CellValue(p.x / 0.09, p.y / 0.09, 37) > 0.985 ? 28.0 : 0.0;
  return fine * 16.0 + patches * 20.0 + chips;
}

// Asphalt at `p`, darker by `wear` (0..1, wheel tracks) and in the gutter (off_road towards 0),
// with worn white paint over it where `painted`.
inline Rgb Carriageway(Vec2 p, double off_road, double wear, bool painted) {
  const double grain = AsphaltGrain(p);
  const double gutter = Smoothstep(-0.4, 0.0, off_road);
  const Rgb asphalt = (kAsphalt + Rgb{grain, grain, grain}) * (1.0 - 0.1 * wear - 0.18 * gutter);
  if (painted) {
    const double paint_wear = 0.8 + 0.2 * FractalNoise(p.x / 0.6, p.y / 0.6, 41, 3);
    return Mix(asphalt, kPaint * paint_wear + Rgb{grain, grain, grain} * 0.4, 0.93);
  }
  return asphalt;
}

// A kerb stone `off_road` beyond the kerb line, `along` metres along it (joints every metre).
inline Rgb KerbStone(Vec2 p, double off_road, double along) {
  const double grain = (CellValue(p.x / 0.04, p.y / 0.04, 53) - 0.5) * 14.0;
  const bool joint = Fract(along / 1.0) < 0.025;
  const double bevel = Smoothstep(0.0, 0.06, off_road);
  const Rgb stone = (joint ? kJoint : kKerb) + Rgb{grain, grain, grain};
  return stone * (0.62 + 0.38 * bevel);
}

inline Rgb TactilePad(Vec2 p) {
  const Vec2 cell{Fract(p.x / 0.1) - 0.5, Fract(p.y / 0.1) - 0.5};
  const double dot = Length(cell);
  const double light = dot < 0.3 ? 1.12 - 0.5 * dot : (dot < 0.38 ? 0.78 : 1.0);
  const double grain = (CellValue(p.x / 0.03, p.y / 0.03, 59) - 0.5) * 10.0;
  return kTactile * light + Rgb{grain, grain, grain};
}

// A pavement slab at `p`; (sx, sz) counts slabs in the paving's own frame, `seed` varies the slabs
// between areas laid alike.
inline Rgb Slab(Vec2 p, double sx, double sz, std::uint32_t seed) {
  const double joint = kJointWidth / kSlabSize;
  if (Fract(sx) < joint || Fract(sz) < joint) {
    return kJoint;
  }
  const double slab = (CellValue(sx, sz, seed) - 0.5) * 14.0;
  const double grain = (CellValue(p.x / 0.035, p.y / 0.035, 67) - 0.5) * 12.0;
  const double stain = (FractalNoise(p.x / 2.0, p.y / 2.0, 71, 2) - 0.5) * 10.0;
  const double shade = slab + grain + stain;
  return kSlab + Rgb{shade, shade, shade};
}

inline Rgb Edging(Vec2 p) {
  return kEdging * (0.92 + 0.16 * CellValue(p.x / 0.05, p.y / 0.05, 89));
}

inline Rgb Verge(Vec2 p) {
  const double clumps = FractalNoise(p.x / 1.2, p.y / 1.2, 73, 3) - 0.5;
  const double blades = CellValue(p.x / 0.04, p.y / 0.04, 79) - 0.5;
  const double earth = Smoothstep(0.62, 0.72, FractalNoise(p.x / 4.0, p.y / 4.0, 83, 2));
  const Rgb grass = kGrass * (1.0 + 0.45 * clumps + 0.35 * blades);
  return Mix(grass, Rgb{52, 44, 34} * (1.0 + 0.3 * blades), 0.6 * earth);
}

}  // namespace scenegen::ground
