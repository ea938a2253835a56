// The shapes of the car and the pedestrian and where each part finds its colours in a skin of
// their textures, shared by the meshes and the pictures. Skin coordinates run over one skin,
// [0, 1] each way with v down; the meshes use the first skin, the others lie beside it.
#pragma once

#include <cstddef>

#include "render/road_user_layout.h"
#include "scenegen/paint.h"

namespace scenegen {

// A rectangle of a skin.
struct SkinRect {
  double u0 = 0.0;
  double v0 = 0.0;
  double u1 = 0.0;
  double v1 = 0.0;
};

// The car's shape, in metres (road_users.h gives its length, width and height).
inline constexpr double kCarHalfLength = road_users::kCarLength / 2;
inline constexpr double kCarHalfWidth = road_users::kCarWidth / 2;
inline constexpr double kBodyBottom = 0.3;
inline constexpr double kBeltline = 0.95;  // where the body ends and the windows begin
// The cabin: front and rear ends along z at the beltline and at the roof, half widths there.
inline constexpr double kCabinFrontLow = 1.0;
inline constexpr double kCabinFrontHigh = 0.25;
inline constexpr double kCabinRearLow = -1.45;
inline constexpr double kCabinRearHigh = -1.05;
inline constexpr double kCabinHalfLow = 0.86;
inline constexpr double kCabinHalfHigh = 0.72;
inline constexpr double kWheelRadius = 0.33;
inline constexpr double kWheelAxle = 1.38;  // front and rear axles, each way from the middle
inline constexpr double kWheelInside = 0.7;
inline constexpr double kWheelOutside = 0.93;
// Lamps stand this far out of the body, so that they win the depth test against it.
inline constexpr double kLampOut = 0.02;

// The car skin's pictures: the body side (z along u, front at u1; beltline at v0), the cabin side
// above it (the same z), the windscreen and the rear window (x along u; top at v0), the front and
// the back (x along u, as seen from outside; beltline at v0).
inline constexpr double kCarSkinPixels = road_users::kCarSkinPixels;
inline constexpr SkinRect kBodySide{0.0, 0.0, 1.0, 48 / kCarSkinPixels};
inline constexpr SkinRect kCabinSide{0.0, 48 / kCarSkinPixels, 1.0, 112 / kCarSkinPixels};
inline constexpr SkinRect kWindscreen{0.0, 112 / kCarSkinPixels, 0.5, 176 / kCarSkinPixels};
inline constexpr SkinRect kRearWindow{0.5, 112 / kCarSkinPixels, 1.0, 176 / kCarSkinPixels};
inline constexpr SkinRect kCarFront{0.0, 176 / kCarSkinPixels, 0.5, 224 / kCarSkinPixels};
inline constexpr SkinRect kCarBack{0.5, 176 / kCarSkinPixels, 1.0, 224 / kCarSkinPixels};

// The bottom row of square cells: the picture of a wheel seen from outside, then plain colours.
inline constexpr std::size_t kCarCells = 8;
inline constexpr double kCarCellTop = 224 / kCarSkinPixels;
inline constexpr SkinRect kWheelDisc{0.0, kCarCellTop, 1.0 / kCarCells, 1.0};
enum class CarSwatch : std::size_t { bonnet = 1, roof, tyre, headlight, rearLamp, underbody };

inline constexpr Vec2 SwatchUv(CarSwatch swatch) {
  return {(static_cast<double>(swatch) + 0.5) / kCarCells, (kCarCellTop + 1.0) / 2};
}

// Plain colours of the pedestrian skin, a grid of 4 x 4 cells, row by row.
enum class PedestrianSwatch : std::size_t {
  skin,
  skinShade,
  hair,
  shirtTop,
  shirt,
  shirtSide,
  trousers,
  trousersSide,
  shoes,
};
inline constexpr std::size_t kPedestrianCells = 4;

inline constexpr Vec2 SwatchUv(PedestrianSwatch swatch) {
  const auto i = static_cast<std::size_t>(swatch);
  return {(static_cast<double>(i % kPedestrianCells) + 0.5) / kPedestrianCells,
          (static_cast<double>(i / kPedestrianCells) + 0.5) / kPedestrianCells};
}

// Where the first skin's point `skin` lies in the whole car or pedestrian texture.
inline constexpr Vec2 CarTextureUv(Vec2 skin) {
  return {skin.x / static_cast<double>(road_users::kCarColours), skin.y / 2};
}
inline constexpr Vec2 PedestrianTextureUv(Vec2 skin) {
  return {skin.x / static_cast<double>(road_users::kPedestrianLooks), skin.y};
}

}  // namespace scenegen
