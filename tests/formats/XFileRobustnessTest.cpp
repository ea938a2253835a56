// The .x reader on damaged input: every prefix of a rich sample and a fixed-seed run of random
// mutations must give either a consistent mesh or a clean one-line error.
#include "render/platform/formats/xfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

// The expected results in SampleParsesCompletely come from this text. PoleMesh's two quads fan
// into two triangles each and its triangle into one, giving 5. Plate's pentagon gives 3, so 8
// triangles in all. PoleMesh uses 11 distinct (position, normal) pairs: 4 with normal 0, 4 with
// normal 1 and 3 with normal 2. Plate has no normals, so its 5 positions give 5 vertices.
const std::string kSample = R"(xof 0303txt 0032
// exported sample: templates, comments, frames, n-gons, normals, texture coordinates, materials
template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x; FLOAT y; FLOAT z;
}
Header { 1; 0; 1; }
Material Red { 1.0;0.0;0.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
Frame Scene {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,2.5,0.0,1.0;; }
 Frame Pole {
  FrameTransformMatrix { 0.0,0.0,-1.0,0.0, 0.0,2.0,0.0,0.0, 1.0,0.0,0.0,0.0, 3.0,0.0,0.0,1.0;; }
  Mesh PoleMesh {
   6;
   0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;, 0.0;0.0;-1.0;, 1.0;0.0;-1.0;;
   3;
   4;0,1,2,3;,
   4;1,0,4,5;,
   3;2,1,5;;
   MeshNormals {
    3;
    0.0;0.0;-1.0;, 0.0;-1.0;0.0;, 1.0;0.0;0.0;;
    3;
    4;0,0,0,0;,
    4;1,1,1,1;,
    3;2,2,2;;
   }
   MeshTextureCoords {
    6;
    0.0;0.0;, 1.0;0.0;, 1.0;1.0;, 0.0;1.0;, 0.0;0.5;, 1.0;0.5;;
   }
   MeshMaterialList {
    2;
    3;
    0,
    1,
    1;;
    { Red }
    Material { 0.5;0.5;0.5;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "pole.jpg"; } }
   }
  }
 }
 Mesh Plate {
  5; -1.0;0.0;-1.0;, 1.0;0.0;-1.0;, 1.0;0.0;1.0;, 0.0;0.0;1.5;, -1.0;0.0;1.0;;
  1; 5;4,3,2,1,0;;
 }
}
)";

// A successful parse must give a usable mesh; a failed one an empty mesh and a one-line reason.
void CheckOutcome(bool ok, const xfile::Mesh& mesh, const std::string& error,
                  const std::string& label) {
  // A rejected parse must leave a non-empty, single-line message and an empty mesh, so callers
  // never see half-built output.
  if (!ok) {
    EXPECT_FALSE(error.empty()) << label;
    EXPECT_EQ(error.find('\n'), std::string::npos) << label << ": " << error;
    EXPECT_TRUE(mesh.vertices.empty() && mesh.indices.empty() && mesh.attributes.empty()) << label;
    return;
  }
  // Every triangle owns exactly three indices and one attribute, so the two arrays must stay in
  // step.
  ASSERT_EQ(mesh.indices.size(), 3 * mesh.attributes.size()) << label;
  for (std::uint32_t index : mesh.indices) {
    // ASSERT stops at the first bad index so one broken mutation does not flood the log.
    ASSERT_LT(index, mesh.vertices.size()) << label;
  }
  for (const xfile::Vertex& v : mesh.vertices) {
    // Normals and texture coordinates are checked too, because defaults and transformed normals
    // must also come out finite.
    ASSERT_TRUE(std::isfinite(v.px) && std::isfinite(v.py) && std::isfinite(v.pz) &&
                std::isfinite(v.nx) && std::isfinite(v.ny) && std::isfinite(v.nz) &&
                std::isfinite(v.u) && std::isfinite(v.v))
        << label;
  }
}

TEST(XFileRobustness, SampleParsesCompletely) {
  xfile::Mesh mesh;
  std::string error;
  ASSERT_TRUE(xfile::Parse(kSample, mesh, error)) << error;
  // Face 0 (material 0) gives two triangles, faces 1 and 2 (material 1) give 2 + 1, and Plate has
  // no material list, so its 3 triangles take 0.
  EXPECT_EQ(mesh.attributes, (std::vector<std::uint32_t>{0, 0, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(mesh.vertices.size(), 11u + 5u);
}

TEST(XFileRobustness, EveryPrefixGivesAMeshOrACleanError) {
  std::size_t accepted = 0;
  // The full sample is excluded; the longest prefix tried drops only the final newline.
  for (std::size_t length = 0; length < kSample.size(); ++length) {
    xfile::Mesh mesh;
    std::string error;
    const bool ok = xfile::Parse(std::string_view(kSample).substr(0, length), mesh, error);
    accepted += ok ? 1 : 0;
    CheckOutcome(ok, mesh, error, "prefix of " + std::to_string(length) + " bytes");
  }
  // Any shorter prefix stops before the outer Frame's closing brace, so only the one ending at
  // that brace can succeed.
  EXPECT_EQ(accepted, 1u) << "only the prefix lacking the final newline is a complete file";
}

// Applies 1 to 8 edits, each an overwrite, an erase or a self-copy at a random position, and stops
// early if the text becomes empty.
std::string Mutate(std::string text, std::mt19937& random) {
  // Characters that steer the grammar: braces, separators, GUID and string delimiters, comment
  // starters, number parts and object keywords.
  static const std::string kInteresting = "{};,<>\"#/-+.e0123456789 \nMeshFrame";
  std::uniform_int_distribution<int> operation(0, 3);
  std::uniform_int_distribution<int> count(1, 8);
  for (int n = count(random); n > 0 && !text.empty(); --n) {
    // Rebuilt on every edit because erase and insert change the length. The non-empty loop
    // condition keeps size() - 1 from wrapping.
    std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
    const std::size_t pos = at(random);
    switch (operation(random)) {
      case 0:
        // Any byte value, including NUL and bytes above 127.
        text[pos] = static_cast<char>(random() & 0xff);
        break;
      case 1:
        text[pos] = kInteresting[random() % kInteresting.size()];
        break;
      case 2:
        // std::string::erase clamps the count at the end of the text, so erasing near the end
        // simply shortens it.
        text.erase(pos, 1 + random() % 16);
        break;
      default:
        // Duplicates up to 32 bytes from elsewhere in the text; substr clamps the length at the
        // end.
        text.insert(pos, text.substr(at(random), 1 + random() % 32));
        break;
    }
  }
  return text;
}

TEST(XFileRobustness, RandomMutationsGiveAMeshOrACleanError) {
  // A fixed seed makes every run produce the same 4000 texts, so a failing round number can be
  // reproduced.
  std::mt19937 random(20240611u);
  std::size_t accepted = 0;
  constexpr int kRounds = 4000;
  for (int round = 0; round < kRounds; ++round) {
    const std::string text = Mutate(kSample, random);
    xfile::Mesh mesh;
    std::string error;
    const bool ok = xfile::Parse(text, mesh, error);
    accepted += ok ? 1 : 0;
    CheckOutcome(ok, mesh, error, "mutation round " + std::to_string(round));
  }
  // Both bounds together show that mutations sometimes hit harmless bytes and sometimes break
  // structure.
  EXPECT_GT(accepted, 0u) << "some mutations (in comments, numbers) must still parse";
  EXPECT_LT(accepted, std::size_t{kRounds}) << "most structural damage must be reported";
}

}  // namespace
