// Quad and box construction for the generated meshes.
#include "scenegen/mesh.h"

#include <cmath>
#include <numbers>

namespace scenegen {
namespace {

Vec3 Add(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Scale(Vec3 a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}

Vec3 Sub(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero-length vector comes back unchanged as zero rather than being divided by zero.
Vec3 Unit(Vec3 a) {
  const double length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return length > 0.0 ? Scale(a, 1.0 / length) : a;
}

// In a left-handed frame, a viewer looking along -normal with `up` upwards has this on the right.
Vec3 RightOf(Vec3 normal, Vec3 up) {
  return Cross(normal, up);
}

}  // namespace

// All four corners share one point, so the face takes a single texel's colour, such as a swatch.
QuadUv PlainUv(Vec2 uv) {
  return {{uv, uv, uv, uv}};
}

// Corners run top-left, top-right, bottom-right, bottom-left, the same order as AddQuad's offsets.
QuadUv RectUv(double u0, double v0, double u1, double v1) {
  return {{Vec2{u0, v0}, Vec2{u1, v0}, Vec2{u1, v1}, Vec2{u0, v1}}};
}

void AddQuad(MeshData& mesh, const Quad& quad, const QuadUv& uv) {
  // Corners run -right+up, +right+up, +right-up, -right-up. For normal (0,0,-1) with up (0,1,0),
  // right is (1,0,0), so the first corner is at -x, +y.
  const Vec3 right = Scale(RightOf(quad.normal, quad.up), quad.half_right);
  const Vec3 up = Scale(quad.up, quad.half_up);
  const std::array<Vec3, 4> offsets{Add(Scale(right, -1.0), up), Add(right, up),
                                    Add(right, Scale(up, -1.0)),
                                    Add(Scale(right, -1.0), Scale(up, -1.0))};
  std::array<Vec3, 4> corners;
  for (std::size_t i = 0; i < 4; ++i) {
    corners[i] = Add(quad.centre, offsets[i]);
  }
  AddFace(mesh, corners, quad.normal, uv);
}

void AddFace(MeshData& mesh, const std::array<Vec3, 4>& corners, Vec3 normal, const QuadUv& uv) {
  // The new vertices' indices start at the current vertex count, so faces added later never reuse
  // earlier vertices.
  const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
  for (std::size_t i = 0; i < 4; ++i) {
    mesh.vertices.push_back({corners[i], normal, uv.corners[i]});
  }
  // Two triangles share the 0-2 diagonal and keep the corners' winding.
  mesh.triangles.push_back({first, first + 1, first + 2});
  mesh.triangles.push_back({first, first + 2, first + 3});
}

Vec3 FaceNormal(const std::array<Vec3, 4>& corners) {
  // Clockwise seen from the front: in a left-handed frame the cross product of the first edge and
  // the diagonal points towards the viewer.
  return Unit(Cross(Sub(corners[1], corners[0]), Sub(corners[2], corners[0])));
}

// The min-z face, facing -z, gets `front`, and the other five faces get `rest`. The top and bottom
// faces take +z as their up.
void AddBox(MeshData& mesh, const Box& box, const QuadUv& front, const QuadUv& rest) {
  const Vec3 c{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2,
               (box.min.z + box.max.z) / 2};
  const Vec3 h{(box.max.x - box.min.x) / 2, (box.max.y - box.min.y) / 2,
               (box.max.z - box.min.z) / 2};
  const Vec3 y_up{0, 1, 0};
  const Vec3 z_up{0, 0, 1};
  AddQuad(mesh, {{c.x, c.y, box.min.z}, {0, 0, -1}, y_up, h.x, h.y}, front);
  AddQuad(mesh, {{c.x, c.y, box.max.z}, {0, 0, 1}, y_up, h.x, h.y}, rest);
  AddQuad(mesh, {{box.min.x, c.y, c.z}, {-1, 0, 0}, y_up, h.z, h.y}, rest);
  AddQuad(mesh, {{box.max.x, c.y, c.z}, {1, 0, 0}, y_up, h.z, h.y}, rest);
  AddQuad(mesh, {{c.x, box.max.y, c.z}, {0, 1, 0}, z_up, h.x, h.z}, rest);
  AddQuad(mesh, {{c.x, box.min.y, c.z}, {0, -1, 0}, z_up, h.x, h.z}, rest);
}

BlockUv SameUv(const QuadUv& uv) {
  return {uv, uv, uv, uv, uv, uv};
}

// Like AddBox, but the box is turned: half.x lies along right, half.y along up, and half.z along
// forward. The top and bottom faces take forward as their up.
void AddBlock(MeshData& mesh, const Block& b, const BlockUv& uv) {
  const auto face = [&](Vec3 normal, double out, Vec3 up, double half_right, double half_up,
                        const QuadUv& face_uv) {
    AddQuad(mesh, {Add(b.centre, Scale(normal, out)), normal, up, half_right, half_up}, face_uv);
  };
  const Vec3 back = Scale(b.forward, -1.0);
  const Vec3 left = Scale(b.right, -1.0);
  const Vec3 down = Scale(b.up, -1.0);
  face(back, b.half.z, b.up, b.half.x, b.half.y, uv.back);
  face(b.forward, b.half.z, b.up, b.half.x, b.half.y, uv.front);
  face(left, b.half.x, b.up, b.half.z, b.half.y, uv.left);
  face(b.right, b.half.x, b.up, b.half.z, b.half.y, uv.right);
  face(b.up, b.half.y, b.forward, b.half.x, b.half.z, uv.top);
  face(down, b.half.y, b.forward, b.half.x, b.half.z, uv.bottom);
}

Block Beam(Vec3 a, Vec3 b, Vec3 side, double half_side, double half_depth) {
  const Vec3 along = Sub(b, a);
  // Forward runs along the limb from a to b, and half.z is half the limb's length.
  const Vec3 forward = Unit(along);
  // The part of `side` at right angles to the limb.
  const double lean = side.x * forward.x + side.y * forward.y + side.z * forward.z;
  // Removes the part of `side` along the limb. With side (1,1,0) and forward (0,1,0), lean is 1
  // and right is (1,0,0).
  const Vec3 right = Unit(Sub(side, Scale(forward, lean)));
  // Left-handed: right x up = forward, so up = forward x right.
  const Vec3 up = Cross(forward, right);
  const double half_length =
      std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z) / 2;
  return {Scale(Add(a, b), 0.5), right, up, forward, {half_side, half_depth, half_length}};
}

void AddPrism(MeshData& mesh, const Prism& p, Vec2 band, const PrismEnd& start,
              const PrismEnd& end) {
  // The cross-section is spanned by `start` and axis x start. Corner i lies at angle 2*pi*i/sides,
  // so corner `sides` coincides with corner 0 and closes the ring.
  const Vec3 other = Cross(p.axis, p.start);
  const auto radial = [&](int i) {
    const double a = 2.0 * std::numbers::pi * i / p.sides;
    return Vec2{std::cos(a), std::sin(a)};
  };
  const auto corner = [&](int i, double at) {
    const Vec2 r = radial(i);
    return Add(Add(p.centre, Scale(p.axis, at * p.half_length)),
               Add(Scale(p.start, r.x * p.radius), Scale(other, r.y * p.radius)));
  };
  for (int i = 0; i < p.sides; ++i) {
    std::array<Vec3, 4> side{corner(i, -1), corner(i + 1, -1), corner(i + 1, 1), corner(i, 1)};
    // Clockwise from outside: turned round when the corners run the other way.
    const Vec3 out = Sub(Scale(Add(side[0], side[2]), 0.5), p.centre);
    const Vec3 normal = FaceNormal(side);
    if (normal.x * out.x + normal.y * out.y + normal.z * out.z < 0.0) {
      side = {side[1], side[0], side[3], side[2]};
    }
    AddFace(mesh, side, FaceNormal(side), PlainUv(band));
  }
  for (const double at : {-1.0, 1.0}) {
    const PrismEnd& cap = at < 0.0 ? start : end;
    if (!cap.shown) {
      continue;
    }
    const Vec3 normal = Scale(p.axis, at);
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    // Cap vertices are separate from the side vertices, so each cap gets its own flat normal.
    // Their texture coordinates trace an ellipse of cap.radius around cap.centre, with v flipped.
    for (int i = 0; i < p.sides; ++i) {
      const Vec2 r = radial(i);
      mesh.vertices.push_back(
          {corner(i, at), normal, cap.centre + Vec2{r.x * cap.radius.x, -r.y * cap.radius.y}});
    }
    // The corners run clockwise as seen from beyond the end along the axis, anticlockwise from
    // beyond the start.
    for (int i = 1; i + 1 < p.sides; ++i) {
      const auto b = first + static_cast<std::uint32_t>(i);
      if (at > 0.0) {
        mesh.triangles.push_back({first, b, b + 1});
      } else {
        mesh.triangles.push_back({first, b + 1, b});
      }
    }
  }
}

}  // namespace scenegen
