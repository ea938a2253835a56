// Indexed triangle meshes as the generator builds them before writing .x files, with helpers that
// add flat-shaded quads, boxes, freely turned blocks and prisms.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scenegen/paint.h"

namespace scenegen {

// A point or direction in model space (left-handed, y up).
struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// One mesh vertex: position, unit normal and texture coordinate (v grows downwards in the image).
struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

// Triangles index `vertices`; triangle i belongs to material subset `subsets[i]`, every triangle
// to subset 0 while `subsets` is empty (as in the generated models).
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::array<std::uint32_t, 3>> triangles;
  std::vector<std::uint32_t> subsets;
};

// Texture coordinates of a quad's corners as seen from its front: top-left, top-right,
// bottom-right, bottom-left.
struct QuadUv {
  std::array<Vec2, 4> corners;
};

// Every corner at the same texture coordinate: the quad takes one plain colour.
QuadUv PlainUv(Vec2 uv);

// The texture rectangle [u0, u1] x [v0, v1] stretched over the quad, upright.
QuadUv RectUv(double u0, double v0, double u1, double v1);

// A flat rectangle: its centre, the direction it faces, its upward direction within its plane
// and its half sizes along its right and up directions.
struct Quad {
  Vec3 centre;
  Vec3 normal;
  Vec3 up;
  double half_right = 0.0;
  double half_up = 0.0;
};

// Adds `quad` as two triangles, wound clockwise when seen from the side its normal points to.
void AddQuad(MeshData& mesh, const Quad& quad, const QuadUv& uv);

// Adds a flat face with four corners (top-left, top-right, bottom-right, bottom-left as seen from
// the side `normal` points to) as two triangles wound clockwise from there. The corners need not
// make a rectangle.
void AddFace(MeshData& mesh, const std::array<Vec3, 4>& corners, Vec3 normal, const QuadUv& uv);

// The unit normal of the face with these corners, given as for AddFace.
Vec3 FaceNormal(const std::array<Vec3, 4>& corners);

// An axis-aligned box given by its lowest and highest corners.
struct Box {
  Vec3 min;
  Vec3 max;
};

// Adds the six faces of `box`, each with its own vertices and outward normal; the face towards
// -z takes `front`, all other faces `rest`.
void AddBox(MeshData& mesh, const Box& box, const QuadUv& front, const QuadUv& rest);

// A box turned freely: its centre, three unit axes at right angles (right, up and forward, a
// left-handed frame like the scene's) and its half sizes along them.
struct Block {
  Vec3 centre;
  Vec3 right{1, 0, 0};
  Vec3 up{0, 1, 0};
  Vec3 forward{0, 0, 1};
  Vec3 half;  // along right, up and forward
};

// The texture coordinates of a block's faces; the top and bottom have `forward` as their up.
struct BlockUv {
  QuadUv front, back, left, right, top, bottom;
};

// The same coordinates on every face.
BlockUv SameUv(const QuadUv& uv);

// Adds the six faces of `block`, each with its own vertices and outward normal.
void AddBlock(MeshData& mesh, const Block& block, const BlockUv& uv);

// A block whose forward axis runs from `a` to `b` (its length), its right axis the part of `side`
// at right angles to that, with half sizes `half_side` and `half_depth` across: a limb from joint
// to joint.
Block Beam(Vec3 a, Vec3 b, Vec3 side, double half_side, double half_depth);

// A prism with `sides` equal sides around an axis: a wheel or a drum.
struct Prism {
  Vec3 centre;
  Vec3 axis{1, 0, 0};   // unit
  Vec3 start{0, 1, 0};  // unit, at right angles to the axis: where the first corner lies
  double radius = 0.0;  // of the corners
  double half_length = 0.0;
  int sides = 8;
};

// How an end of a prism is covered: not at all, in one plain colour (radius 0) or with the disc
// (an ellipse where the texture is not square) of the texture around `centre` with radii `radius`
// across and down, in texture coordinates.
struct PrismEnd {
  bool shown = true;
  Vec2 centre;
  Vec2 radius;
};

// Adds the prism's side faces, each plain at `band`, and its end caps: `start` at the end against
// the axis, `end` at the end along it.
void AddPrism(MeshData& mesh, const Prism& prism, Vec2 band, const PrismEnd& start,
              const PrismEnd& end);

}  // namespace scenegen
