// The street texture: a top-down picture of the whole ground at night.
#pragma once

#include "scenegen/picture.h"

namespace scenegen {

// The ground seen from above, north at the top, drawn through kStreetMapX and kStreetMapZ so that
// it lines up with the street mesh's texture coordinates.
Picture RenderStreetPicture();

}  // namespace scenegen
