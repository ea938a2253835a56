// Matrix helpers for row vectors in a left-handed, y-up space.
#include <cmath>

#include "render/platform/d3dx9.h"

namespace {

D3DXVECTOR3 Sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A zero vector stays zero instead of dividing by zero; LookAt relies on this when `up` is
// parallel to the view direction.
D3DXVECTOR3 Normalize(const D3DXVECTOR3& v) {
  const float length = std::sqrt(Dot(v, v));
  if (length == 0.0f)
    return {0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = D3DXMATRIX{};
  for (int i = 0; i < 4; ++i)
    out->m[i][i] = 1.0f;
  return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
  D3DXMatrixIdentity(out);
  out->m[0][0] = sx;
  out->m[1][1] = sy;
  out->m[2][2] = sz;
  return out;
}

// With row vectors the offset sits in the last row: (x0, y0, z0, 1) * M adds (x, y, z).
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  out->m[3][0] = x;
  out->m[3][1] = y;
  out->m[3][2] = z;
  return out;
}

// Row 0 is where +x goes and row 2 where +z goes. At angle pi/2, +x maps to (0, 0, -1) and +z maps
// to (1, 0, 0).
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  D3DXMatrixIdentity(out);
  out->m[0][0] = c;
  out->m[0][2] = -s;
  out->m[2][0] = s;
  out->m[2][2] = c;
  return out;
}

// The result is built in the zeroed local `r` and copied at the end, so `out` may alias `a` or
// `b`. For row vectors, `a` is applied first.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // Each entry sums its four products in order from zero; a row at a time, so that the four
  // columns are added side by side.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) {
      for (int j = 0; j < 4; ++j)
        r.m[i][j] += a->m[i][k] * b->m[k][j];
    }
  }
  *out = r;
  return out;
}

// Example: eye (0,0,-5), at the origin, up +y gives z (0,0,1), x (1,0,0), y (0,1,0), and m[3][2] =
// 5. The eye lands at the origin and the target at depth 5.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  const D3DXVECTOR3 z = Normalize(Sub(*at, *eye));
  const D3DXVECTOR3 x = Normalize(Cross(*up, z));
  const D3DXVECTOR3 y = Cross(z, x);
  *out = D3DXMATRIX{};
  const D3DXVECTOR3 axes[3] = {x, y, z};
  for (int c = 0; c < 3; ++c) {
    out->m[0][c] = axes[c].x;
    out->m[1][c] = axes[c].y;
    out->m[2][c] = axes[c].z;
    out->m[3][c] = -Dot(axes[c], *eye);
  }
  out->m[3][3] = 1.0f;
  return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn,
                                       float zf) {
  // For fovy pi/2, h is 1, and an aspect of 4/3 gives w = 0.75. m[2][3] copies view z into w, and
  // depth maps zn to 0 and zf to 1 after the divide.
  const float h = 1.0f / std::tan(fovy / 2.0f);
  const float w = h / aspect;
  *out = D3DXMATRIX{};
  out->m[0][0] = w;
  out->m[1][1] = h;
  out->m[2][2] = zf / (zf - zn);
  out->m[2][3] = 1.0f;
  out->m[3][2] = -zn * zf / (zf - zn);
  return out;
}
