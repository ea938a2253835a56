// The program's icon: the traffic light's head with its three lamps lit, on a transparent square.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "scenegen/assetgen.h"
#include "scenegen/png.h"

namespace scenegen {

// The square sizes, in pixels, the icon is made in.
inline constexpr std::array<int, 6> kIconSizes{16, 32, 48, 64, 128, 256};

// The icon, `size` pixels square.
RgbaPicture RenderIcon(int size);

// The icon in every size as the files <n>x<n>/apps/kreuzvia.png, the layout of an icon theme.
// Returns false with a reason in `error` when an encoding fails.
bool BuildIcons(std::vector<Asset>& icons, std::string& error);

}  // namespace scenegen
