// Writes generated meshes as DirectX text .x files ("xof 0303txt 0032").
#pragma once

#include <string>
#include <string_view>

#include "scenegen/mesh.h"

namespace scenegen {

// The complete text of a .x file holding `mesh` as one Mesh object called `name`, with per-vertex
// normals and texture coordinates and a material list of white materials, one for each subset up to
// the highest the faces use.
// `comment` becomes a comment line under the header. Numbers use a fixed format, so equal meshes
// give equal bytes.
std::string FormatXFile(const MeshData& mesh, std::string_view name, std::string_view comment);

}  // namespace scenegen
