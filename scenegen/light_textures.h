// The pictures of the two signal heads, one per lamp pattern.
#pragma once

#include "scenegen/picture.h"

namespace scenegen {

// The traffic light's texture with the given lamps lit (red at the top, green at the bottom).
Picture RenderTrafficLightPicture(bool red, bool orange, bool green);

// The pedestrian light's texture: a standing figure in the red lamp above a walking figure in the
// green lamp, each bright when lit and dim otherwise.
Picture RenderPedLightPicture(bool red, bool green);

// The traffic light's head front with all three lamps lit, at `p` in scene units from the head's
// top-left corner (kTrafficShape's head_width x head_height); the picture of the program's icon.
Rgb TrafficHeadAllLit(Vec2 p);

}  // namespace scenegen
