// The pictures of the road users: the car texture with a skin per body colour and brake-light
// state, and the pedestrian texture with a skin per look.
#pragma once

#include "scenegen/picture.h"

namespace scenegen {

// Skins side by side, one per body colour; brake lights dark in the upper row, lit in the lower.
Picture RenderCarPicture();

// Skins side by side, one per look: skin, hair, shirt, trousers and shoes.
Picture RenderPedestrianPicture();

// The glow swatches side by side: a lit indicator, a loop occupied and a loop free.
Picture RenderGlowPicture();

}  // namespace scenegen
