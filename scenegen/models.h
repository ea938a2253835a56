// The meshes of the scene: the street, the traffic light, the pedestrian light and the road users.
#pragma once

#include "junction/street_layout.h"
#include "scenegen/mesh.h"

namespace scenegen {

// A flat ground grid at y = 0 in mesh units (scene / 4), normals up, texture over the whole grid.
MeshData BuildStreetMesh();
// The same grid with its texture laid through `map_x` and `map_z` (knots on grid lines).
MeshData BuildGroundMesh(const street::AxisMap& map_x, const street::AxisMap& map_z);

// A traffic light standing at the origin: pole, signal head facing -z with its picture on the
// front, lamp visors; everything but the front takes the plain swatches of the texture.
MeshData BuildTrafficLightMesh();

// A pedestrian light built like the traffic light, with a smaller two-lamp head.
MeshData BuildPedLightMesh();

// A car standing on the ground around the origin, front towards +z: body, cabin with its windows,
// wheels in subset 0; headlights and rear lamps, which glow, in subset 1. Its texture coordinates
// lie in the car texture's first skin.
MeshData BuildCarMesh();

// A pedestrian standing at the origin in mid-stride, facing +z, in the pedestrian texture's first
// skin.
MeshData BuildPedestrianMesh();

// A square metre lying on the ground at the origin, facing up, in the glow texture's first swatch.
MeshData BuildGlowMesh();

}  // namespace scenegen
