// The street of a generated junction: its ground mesh and its ground picture, laid out like the
// built-in street's (the same grid, drawn stretched four times), and both as files.
#pragma once

#include <string>

#include "junction/street_layout.h"
#include "scenegen/junction_geometry.h"
#include "scenegen/mesh.h"
#include "scenegen/picture.h"

namespace scenegen {

// The picture's map along x and along z, in the ground's own frame: the 48 m around the centre,
// where the scene's light reaches, get 864 of the 1024 pixels.
inline constexpr double kLitHalf = 24.0;
inline constexpr double kLitFrom = 80.0 / 1024.0;
inline constexpr double kLitTo = 944.0 / 1024.0;
inline constexpr street::AxisMap kJunctionMap{
    {{{-64.0, 0.0}, {-kLitHalf, kLitFrom}, {kLitHalf, kLitTo}, {64.0, 1.0}}}};

// The picture's map along one axis for a ground whose middle lies `shift` metres from the centre
// (at most kMaxGroundShift): the same pixels for the 48 m around the centre, rounded to the grid;
// kJunctionMap when the ground is centred.
street::AxisMap JunctionMap(double shift);

// The ground mesh, its texture laid through the maps of `layout`'s ground.
MeshData BuildJunctionMesh(const Layout& layout);
// The ground seen from above, north at the top.
Picture RenderJunctionPicture(const JunctionGeometry& geometry);

// The two files of a junction's street: the mesh as .x text and the picture as JPEG.
struct StreetFiles {
  std::string mesh;
  std::string texture;
};
// Builds both files for `layout` (which must pass CheckLayout); false with a reason in `error`
// when encoding fails.
bool BuildJunctionStreet(const Layout& layout, StreetFiles& out, std::string& error);

}  // namespace scenegen
