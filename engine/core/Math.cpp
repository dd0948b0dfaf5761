/*
 * Builds, combines and inverts 3x4 affine matrices that act on column vectors, and parses hex
 * colours. The factories start from the identity and overwrite the cells they need. TRS gives
 * translation times rotation times scale, so a point is scaled first and moved last. Both inverses
 * give up on a determinant below 1e-12 in size instead of dividing by it.
 */
#include "engine/core/Math.h"

#include <cstring>
#include <cstdlib>

namespace engine {

Color Color::FromHex(const char* hex) {
  if (!hex) return White();
  if (*hex == '#') ++hex;
  size_t n = std::strlen(hex);
  if (n != 6 && n != 8) return White();
  char* end = nullptr;
  unsigned long v = std::strtoul(hex, &end, 16);
  if (end != hex + n) return White();
  // Six digits get an opaque alpha: FF8000 becomes FF8000FF, which reads as 255, 128, 0, 255.
  if (n == 6) v = (v << 8) | 0xFF;
  return FromBytes(int((v >> 24) & 0xFF), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

Affine Affine::Translation(Vec3 t) {
  Affine a;
  a.m[0][3] = t.x;
  a.m[1][3] = t.y;
  a.m[2][3] = t.z;
  return a;
}

Affine Affine::Scaling(Vec3 s) {
  Affine a;
  a.m[0][0] = s.x;
  a.m[1][1] = s.y;
  a.m[2][2] = s.z;
  return a;
}

Affine Affine::RotationEuler(Vec3 d) {
  const float x = d.x * kDeg2Rad, y = d.y * kDeg2Rad, z = d.z * kDeg2Rad;
  const float cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y);
  const float cz = std::cos(z), sz = std::sin(z);
  // R = Ry * Rx * Rz
  Affine a;
  a.m[0][0] = cy * cz + sy * sx * sz;
  a.m[0][1] = -cy * sz + sy * sx * cz;
  a.m[0][2] = sy * cx;
  a.m[1][0] = cx * sz;
  a.m[1][1] = cx * cz;
  a.m[1][2] = -sx;
  a.m[2][0] = -sy * cz + cy * sx * sz;
  a.m[2][1] = sy * sz + cy * sx * cz;
  a.m[2][2] = cy * cx;
  return a;
}

Affine Affine::TRS(Vec3 t, Vec3 e, Vec3 s) {
  Affine a;
  if (e.x == 0 && e.y == 0) {
    // The common 2D case, without the full Euler product.
    const float z = e.z * kDeg2Rad, c = std::cos(z), sn = std::sin(z);
    // With x and y at zero the rotation is about z alone. For z = 90 and s = (2, 3, 1), the point
    // (1, 0) goes to (0, 2).
    a.m[0][0] = c * s.x;
    a.m[0][1] = -sn * s.y;
    a.m[1][0] = sn * s.x;
    a.m[1][1] = c * s.y;
    a.m[2][2] = s.z;
  } else {
    a = RotationEuler(e);
    // Scaling columns, not rows, equals multiplying by the scale matrix on the right, so scale
    // acts along the local axes before the rotation.
    for (int r = 0; r < 3; ++r) {
      a.m[r][0] *= s.x;
      a.m[r][1] *= s.y;
      a.m[r][2] *= s.z;
    }
  }
  a.m[0][3] = t.x;
  a.m[1][3] = t.y;
  a.m[2][3] = t.z;
  return a;
}

// The product applies o first, then this matrix.
Affine Affine::operator*(const Affine& o) const {
  Affine r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
      // The implied last row of o is 0 0 0 1, so only the last column picks up this matrix's own
      // translation.
      if (j == 3) v += m[i][3];
      r.m[i][j] = v;
    }
  }
  return r;
}

Affine Affine::Inverse(bool* ok) const {
  const float a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0],
              h = m[2][1], i = m[2][2];
  // Cofactors of the first row: they give the determinant and, divided by it, the first column of
  // the inverse.
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  if (std::fabs(det) < 1e-12f) {
    if (ok) *ok = false;
    return {};
  }
  const float inv = 1.0f / det;
  Affine r;
  r.m[0][0] = A * inv;
  r.m[0][1] = -(b * i - c * h) * inv;
  r.m[0][2] = (b * f - c * e) * inv;
  r.m[1][0] = B * inv;
  r.m[1][1] = (a * i - c * g) * inv;
  r.m[1][2] = -(a * f - c * d) * inv;
  r.m[2][0] = C * inv;
  r.m[2][1] = -(a * h - b * g) * inv;
  r.m[2][2] = (a * e - b * d) * inv;
  const Vec3 t = Translation();
  // Undoes the move in the inverted axes: a scale of 2 with a translation of 6 inverts to 0.5 and
  // -3, so 8 maps back to 1.
  for (int row = 0; row < 3; ++row)
    r.m[row][3] = -(r.m[row][0] * t.x + r.m[row][1] * t.y + r.m[row][2] * t.z);
  if (ok) *ok = true;
  return r;
}

bool Affine::InverseTransformPoint2(Vec2 p, Vec2* out) const {
  const float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
  const float det = a * d - b * c;
  // The z row and column play no part, so a zero z scale still inverts here. On failure, out is
  // left untouched.
  if (std::fabs(det) < 1e-12f) return false;
  const float px = p.x - m[0][3], py = p.y - m[1][3];
  out->x = (d * px - b * py) / det;
  out->y = (-c * px + a * py) / det;
  return true;
}

}  // namespace engine
