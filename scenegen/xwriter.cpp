// Text .x output: fixed six-decimal numbers, one list element per line.
#include "scenegen/xwriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace scenegen {
namespace {

// Six decimals; values that print as zero are written without a sign.
std::string Number(double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  // Values below 5e-7 in magnitude print as zero at six decimals; replacing them stops e.g. -1e-9
  // from printing "-0.000000", so equal meshes give equal text.
  if (std::abs(value) < 5e-7) {
    return "0.000000";
  }
  return buffer;
}

// Separator after list element `i` of `count`: a comma between elements, a semicolon at the end.
const char* ListEnd(std::size_t i, std::size_t count) {
  // For count 3 the separators are ",", "," and ";".
  return i + 1 < count ? "," : ";";
}

// The count line, then one "x;y;z;" per vertex; `normals` picks normal or position, so one loop
// writes both lists.
void AppendVectors(std::string& out, const MeshData& mesh, bool normals) {
  const std::size_t count = mesh.vertices.size();
  out += "  " + std::to_string(count) + ";\n";
  for (std::size_t i = 0; i < count; ++i) {
    const Vec3& v = normals ? mesh.vertices[i].normal : mesh.vertices[i].position;
    out +=
        "  " + Number(v.x) + ";" + Number(v.y) + ";" + Number(v.z) + ";" + ListEnd(i, count) + "\n";
  }
}

void AppendFaces(std::string& out, const MeshData& mesh) {
  const std::size_t count = mesh.triangles.size();
  out += "  " + std::to_string(count) + ";\n";
  for (std::size_t i = 0; i < count; ++i) {
    const auto& t = mesh.triangles[i];
    out += "  3;" + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]) +
           ";" + ListEnd(i, count) + "\n";
  }
}

void AppendNormals(std::string& out, const MeshData& mesh) {
  out += "  MeshNormals {\n";
  AppendVectors(out, mesh, true);
  // Each vertex holds its own normal, so normal indices equal vertex indices and the face list is
  // written again unchanged.
  AppendFaces(out, mesh);
  out += "  }\n";
}

void AppendTextureCoords(std::string& out, const MeshData& mesh) {
  const std::size_t count = mesh.vertices.size();
  out += "  MeshTextureCoords {\n  " + std::to_string(count) + ";\n";
  for (std::size_t i = 0; i < count; ++i) {
    const Vec2& uv = mesh.vertices[i].uv;
    out += "  " + Number(uv.x) + ";" + Number(uv.y) + ";" + ListEnd(i, count) + "\n";
  }
  out += "  }\n";
}

// The subset of triangle `i`.
std::uint32_t SubsetOf(const MeshData& mesh, std::size_t i) {
  // Triangles past the end of `subsets`, or all of them when it is empty, fall in subset 0.
  return i < mesh.subsets.size() ? mesh.subsets[i] : 0;
}

void AppendMaterials(std::string& out, const MeshData& mesh) {
  const std::size_t count = mesh.triangles.size();
  // Starts at 1 so a mesh without triangles still gets one material; the count is the highest
  // subset plus one, e.g. subsets {0, 2} give 3 materials.
  std::uint32_t materials = 1;
  for (std::size_t i = 0; i < count; ++i)
    materials = std::max(materials, SubsetOf(mesh, i) + 1);
  out += "  MeshMaterialList {\n  " + std::to_string(materials) + ";\n  " + std::to_string(count) +
         ";\n";
  for (std::size_t i = 0; i < count; ++i) {
    out += "  " + std::to_string(SubsetOf(mesh, i)) + ListEnd(i, count) + "\n";
  }
  for (std::uint32_t m = 0; m < materials; ++m) {
    // Each material is white with alpha 1, power 0, and black specular and emissive colours; no
    // texture file is named in it.
    out +=
        "  Material {\n"
        "   1.000000;1.000000;1.000000;1.000000;;\n"
        "   0.000000;\n"
        "   0.000000;0.000000;0.000000;;\n"
        "   0.000000;0.000000;0.000000;;\n"
        "  }\n";
  }
  out += "  }\n";
}

}  // namespace

std::string FormatXFile(const MeshData& mesh, std::string_view name, std::string_view comment) {
  std::string out = "xof 0303txt 0032\n";
  out += "// " + std::string(comment) + "\n\n";
  out += "Mesh " + std::string(name) + " {\n";
  // Vertex positions and faces come first, followed by the normals, texture coordinates and
  // material list blocks inside the one Mesh.
  AppendVectors(out, mesh, false);
  AppendFaces(out, mesh);
  AppendNormals(out, mesh);
  AppendTextureCoords(out, mesh);
  AppendMaterials(out, mesh);
  out += "}\n";
  return out;
}

}  // namespace scenegen
