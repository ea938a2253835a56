// The road users' models and textures as the asset generator makes them and the scene draws them:
// sizes, and how each texture holds one skin per look, so that a draw of many road users picks
// each one's skin with a texture offset.
#pragma once

#include <cstddef>

namespace road_users {

// A car, in metres: its footprint's middle at the model's origin on the ground, front towards +z.
inline constexpr double kCarLength = 4.3;
inline constexpr double kCarWidth = 1.8;
inline constexpr double kCarHeight = 1.45;

// A pedestrian standing at the origin, facing +z.
inline constexpr double kPedestrianHeight = 1.75;

// The car texture: one square skin per body colour side by side, brake lights dark in the upper
// row of skins and lit in the lower.
inline constexpr std::size_t kCarColours = 4;
inline constexpr int kCarSkinPixels = 256;
inline constexpr int kCarTextureWidth = kCarSkinPixels * static_cast<int>(kCarColours);
inline constexpr int kCarTextureHeight = kCarSkinPixels * 2;

// The pedestrian texture: one square skin per look (clothes, skin, hair) side by side.
inline constexpr std::size_t kPedestrianLooks = 4;
inline constexpr int kPedestrianSkinPixels = 64;
inline constexpr int kPedestrianTextureWidth =
    kPedestrianSkinPixels * static_cast<int>(kPedestrianLooks);
inline constexpr int kPedestrianTextureHeight = kPedestrianSkinPixels;

// The glow texture: plain colours side by side for the small marks the traffic layer draws
// beside the road users, flat quads of the glow mesh (a square metre lying on the ground, facing
// up) stretched and turned into place. Each quad takes the first swatch's colour; an instance's
// offset picks another.
enum class Glow : std::size_t { indicator, loopLit, loopFree };
inline constexpr std::size_t kGlowSwatches = 3;
inline constexpr int kGlowSwatchPixels = 16;
inline constexpr int kGlowTextureWidth = kGlowSwatchPixels * static_cast<int>(kGlowSwatches);
inline constexpr int kGlowTextureHeight = kGlowSwatchPixels;

// A texture offset that moves the first skin's coordinates onto another skin.
struct SkinOffset {
  float du = 0.0f;
  float dv = 0.0f;
};

// The skin of a car of colour `colour` (any number: taken round the colours).
inline constexpr SkinOffset CarSkin(std::size_t colour, bool braking) {
  return {static_cast<float>(colour % kCarColours) / static_cast<float>(kCarColours),
          braking ? 0.5f : 0.0f};
}

// The skin of a pedestrian of look `look` (any number: taken round the looks).
inline constexpr SkinOffset PedestrianSkin(std::size_t look) {
  return {static_cast<float>(look % kPedestrianLooks) / static_cast<float>(kPedestrianLooks), 0.0f};
}

// The offset that gives a glow quad the colour of `glow`.
inline constexpr SkinOffset GlowSkin(Glow glow) {
  return {static_cast<float>(static_cast<std::size_t>(glow)) / static_cast<float>(kGlowSwatches),
          0.0f};
}

}  // namespace road_users
