#include "engine/render/SoftTriangles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::soft {

namespace {

// Positions are held within this many pixels of the origin, so every product below fits in 64
// bits (SDL's own 32-bit arithmetic gives up long before).
constexpr float kFar = 262144.0f;

struct Fixed {
  int64_t x, y;
};

// SDL's corner: truncated toward zero to a whole pixel, in half pixels (pixel centres are odd).
inline Fixed ToFixed(const Vertex& v) {
  const float x = std::clamp(v.x, -kFar, kFar), y = std::clamp(v.y, -kFar, kFar);
  return {int64_t(int32_t(x)) * 2, int64_t(int32_t(y)) * 2};
}

inline int64_t Cross(Fixed a, Fixed b, int64_t cx, int64_t cy) {
  return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// The top-left rule: pixel centres on a top or left edge belong to the triangle, others not.
inline bool TopLeft(Fixed a, Fixed b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

inline int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  const int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

inline int64_t CeilDiv(int64_t n, int64_t d) {  // d > 0
  const int64_t q = n / d;
  return (n % d != 0 && n > 0) ? q + 1 : q;
}

// A value interpolated over the triangle, N / area rounded down with N linear in the pixel:
// N at the rectangle's first pixel centre, its steps along x and y, and the x step split into
// quotient and remainder, so a row carries both and each pixel gets exactly SDL's value.
struct Linear {
  int64_t row = 0, dx = 0, dy = 0;
  int64_t dq = 0, dr = 0;
};

inline uint32_t Div255(uint32_t v) { return v / 255u; }

// One texel modulated and blended as SDL's triangle blitter does. Written without branches:
// at alpha 0 the formula gives the destination back and at 255 the texel, as SDL's do.
inline uint32_t BlendTexel(uint32_t d, uint32_t s, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
  const uint32_t sa = Div255((s >> 24) * ma);
  const uint32_t sr = Div255(Div255(((s >> 16) & 0xFF) * mr) * sa);
  const uint32_t sg = Div255(Div255(((s >> 8) & 0xFF) * mg) * sa);
  const uint32_t sb = Div255(Div255((s & 0xFF) * mb) * sa);
  const uint32_t inv = 255 - sa;
  return 0xFF000000u | ((sr + Div255(inv * ((d >> 16) & 0xFF))) << 16) | ((sg + Div255(inv * ((d >> 8) & 0xFF))) << 8) |
         (sb + Div255(inv * (d & 0xFF)));
}

#if defined(__SSE2__)
// x / 255 for 16-bit lanes, exact for every x below 65536.
inline __m128i Div255x8(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(int16_t(0x8081))), 7); }

// BlendTexel for two pixels (the low 64 bits of d and of t), the same products and divisions
// in 16-bit lanes.
inline __m128i BlendTexels2(__m128i d, __m128i t, __m128i mod) {
  const __m128i zero = _mm_setzero_si128();
  // [b0 g0 r0 a0 b1 g1 r1 a1], each texel's bytes widened.
  const __m128i s = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), mod));
  const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i p = Div255x8(_mm_mullo_epi16(s, sa));
  const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), sa);
  const __m128i dd = _mm_unpacklo_epi8(d, zero);
  const __m128i out = _mm_add_epi16(p, Div255x8(_mm_mullo_epi16(dd, inv)));
  return _mm_or_si128(_mm_packus_epi16(out, zero), _mm_set1_epi32(int(0xFF000000u)));
}
#endif

// One colour over one pixel as SDL's surface blend does (the untextured triangle is filled
// into a scratch surface first, then blended by its 32-bit alpha blitter, which divides by 256).
inline void BlendColour(uint32_t& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a == 0) return;
  if (a == 255) {
    d = 0xFF000000u | (r << 16) | (g << 8) | b;
    return;
  }
  const uint32_t inv = 255 - a;
  d = 0xFF000000u | ((((r * a) >> 8) + ((((d >> 16) & 0xFF) * inv) >> 8)) << 16) |
      ((((g * a) >> 8) + ((((d >> 8) & 0xFF) * inv) >> 8)) << 8) | (((b * a) >> 8) + (((d & 0xFF) * inv) >> 8));
}

// A run of pixels under one colour: the cheap loop of a triangle whose corners share a colour.
void FillSpan(uint32_t* out, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a == 0 || n <= 0) return;
  if (a == 255) {
    std::fill(out, out + n, 0xFF000000u | (r << 16) | (g << 8) | b);
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit lanes: the same products and shifts as the scalar form.
  const uint32_t inv = 255 - a;
  const __m128i add = _mm_setr_epi16(int16_t((b * a) >> 8), int16_t((g * a) >> 8), int16_t((r * a) >> 8), 0,
                                     int16_t((b * a) >> 8), int16_t((g * a) >> 8), int16_t((r * a) >> 8), 0);
  const __m128i mul = _mm_set1_epi16(int16_t(inv));
  const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi32(int(0xFF000000u));
  for (; i + 4 <= n; i += 4) {
    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
    __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
    lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(lo, mul), 8), add);
    hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(hi, mul), 8), add);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(lo, hi), top));
  }
#endif
  for (; i < n; ++i) BlendColour(out[i], r, g, b, a);
}

enum class Mode { SolidFlat, SolidShaded, TexturedFlat, TexturedShaded };

template <Mode M>
void Rows(const Pixels& dst, const Pixels* src, int x0, int y0, int w, int h, int64_t area, int64_t row[3],
          const int64_t xs[3], const int64_t ys[3], const int64_t bias[3], Linear* q, const uint8_t flat[4]) {
  constexpr bool kTextured = M == Mode::TexturedFlat || M == Mode::TexturedShaded;
  constexpr bool kShaded = M == Mode::SolidShaded || M == Mode::TexturedShaded;
  constexpr int kFirstColour = kTextured ? 2 : 0;
  constexpr int kCount = (kTextured ? 2 : 0) + (kShaded ? 4 : 0);
  const uint32_t* texels = kTextured ? src->px : nullptr;
  const int64_t texPitch = kTextured ? src->pitch : 0;
  const size_t pitch = size_t(dst.pitch);
  for (int j = 0; j < h; ++j) {
    int64_t lo = 0, hi = w;
    bool empty = false;
    for (int i = 0; i < 3; ++i) {
      const int64_t a = row[i] + bias[i];
      if (xs[i] > 0) lo = std::max(lo, CeilDiv(-a, xs[i]));
      else if (xs[i] < 0) hi = std::min(hi, FloorDiv(a, -xs[i]) + 1);
      else if (a < 0) empty = true;
    }
    if (!empty && lo < hi) {
      uint32_t* out = dst.px + size_t(y0 + j) * pitch + size_t(x0);
      // The rows below are most likely the triangle's too: asked for while this one is drawn
      // (a cleared picture is often not in the cache: SDL clears with streaming stores).
      if (j + 2 < h)
        for (int64_t x = lo; x < hi + 16; x += 16) __builtin_prefetch(out + 2 * pitch + x, 1);
      if constexpr (M == Mode::SolidFlat) {
        FillSpan(out + lo, int(hi - lo), flat[0], flat[1], flat[2], flat[3]);
      } else {
        // The values at the span's first pixel; kept in locals so they stay in registers.
        int64_t Q[kCount], R[kCount];
        for (int k = 0; k < kCount; ++k) {
          const int64_t n = q[k].row + lo * q[k].dx;
          Q[k] = FloorDiv(n, area);
          R[k] = n - Q[k] * area;
        }
        if constexpr (M == Mode::TexturedFlat) {
          int64_t u = Q[0], ur = R[0], v = Q[1], vr = R[1];
          const int64_t udq = q[0].dq, udr = q[0].dr, vdq = q[1].dq, vdr = q[1].dr;
          const uint32_t mr = flat[0], mg = flat[1], mb = flat[2], ma = flat[3];
          auto texel = [&] {
            const uint32_t t = texels[v * texPitch + u];
            u += udq, ur += udr, v += vdq, vr += vdr;
            // The carries as masks: where they fall has no pattern a branch could learn.
            const int64_t cu = -int64_t(ur >= area), cv = -int64_t(vr >= area);
            ur -= area & cu, u -= cu;
            vr -= area & cv, v -= cv;
            return t;
          };
          int64_t x = lo;
#if defined(__SSE2__)
          const __m128i mod = _mm_setr_epi16(int16_t(mb), int16_t(mg), int16_t(mr), int16_t(ma), int16_t(mb),
                                             int16_t(mg), int16_t(mr), int16_t(ma));
          for (; x + 2 <= hi; x += 2) {
            const uint32_t t0 = texel(), t1 = texel();
            const __m128i t = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(t0)), _mm_cvtsi32_si128(int(t1)));
            const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + x));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), BlendTexels2(d, t, mod));
          }
#endif
          for (; x < hi; ++x) out[x] = BlendTexel(out[x], texel(), mr, mg, mb, ma);
        } else {
          for (int64_t x = lo; x < hi; ++x) {
            const uint32_t mr = uint32_t(Q[kFirstColour]), mg = uint32_t(Q[kFirstColour + 1]);
            const uint32_t mb = uint32_t(Q[kFirstColour + 2]), ma = uint32_t(Q[kFirstColour + 3]);
            if constexpr (kTextured) out[x] = BlendTexel(out[x], texels[Q[1] * texPitch + Q[0]], mr, mg, mb, ma);
            else BlendColour(out[x], mr, mg, mb, ma);
            for (int k = 0; k < kCount; ++k) {
              Q[k] += q[k].dq, R[k] += q[k].dr;
              const int64_t carry = -int64_t(R[k] >= area);
              R[k] -= area & carry, Q[k] -= carry;
            }
          }
        }
      }
    }
    for (int i = 0; i < 3; ++i) row[i] += ys[i];
    for (int k = 0; k < kCount; ++k) q[k].row += q[k].dy;
  }
}

void DrawOne(const Pixels& dst, const Rect& clip, const Pixels* src, const Vertex& v0, const Vertex& v1,
             const Vertex& v2) {
  if (std::isnan(v0.x) || std::isnan(v0.y) || std::isnan(v1.x) || std::isnan(v1.y) || std::isnan(v2.x) ||
      std::isnan(v2.y))
    return;
  const Fixed d0 = ToFixed(v0), d1 = ToFixed(v1), d2 = ToFixed(v2);
  int64_t area = Cross(d0, d1, d2.x, d2.y);
  if (area == 0) return;
  // The bounding rectangle in whole pixels, cut to the picture and the clip.
  const int64_t minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
  const int64_t minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
  const int64_t bx0 = minX >> 1, bx1 = bx0 + ((maxX - minX) >> 1);
  const int64_t by0 = minY >> 1, by1 = by0 + ((maxY - minY) >> 1);
  const int64_t x0 = std::max({bx0, int64_t(0), int64_t(clip.x)});
  const int64_t x1 = std::min({bx1, int64_t(dst.w), int64_t(clip.x) + clip.w});
  const int64_t y0 = std::max({by0, int64_t(0), int64_t(clip.y)});
  const int64_t y1 = std::min({by1, int64_t(dst.h), int64_t(clip.y) + clip.h});
  if (x1 <= x0 || y1 <= y0) return;

  const bool clockwise = area > 0;
  area = clockwise ? area : -area;
  // Edge functions (twice the barycentric weights times the area) at the first pixel centre,
  // and their steps a pixel along x and y.
  const int64_t px = x0 * 2 + 1, py = y0 * 2 + 1;
  int64_t row[3] = {Cross(d1, d2, px, py), Cross(d2, d0, px, py), Cross(d0, d1, px, py)};
  int64_t xs[3] = {(d1.y - d2.y) * 2, (d2.y - d0.y) * 2, (d0.y - d1.y) * 2};
  int64_t ys[3] = {(d2.x - d1.x) * 2, (d0.x - d2.x) * 2, (d1.x - d0.x) * 2};
  if (!clockwise)
    for (int i = 0; i < 3; ++i) row[i] = -row[i], xs[i] = -xs[i], ys[i] = -ys[i];
  const int64_t bias[3] = {TopLeft(d1, d2, clockwise) ? 0 : -1, TopLeft(d2, d0, clockwise) ? 0 : -1,
                           TopLeft(d0, d1, clockwise) ? 0 : -1};

  Linear q[6];
  int n = 0;
  auto linear = [&](int64_t c0, int64_t c1, int64_t c2) {
    q[n].row = row[0] * c0 + row[1] * c1 + row[2] * c2;
    q[n].dx = xs[0] * c0 + xs[1] * c1 + xs[2] * c2;
    q[n].dy = ys[0] * c0 + ys[1] * c1 + ys[2] * c2;
    q[n].dq = FloorDiv(q[n].dx, area);
    q[n].dr = q[n].dx - q[n].dq * area;
    ++n;
  };
  const Vertex* vs[3] = {&v0, &v1, &v2};
  if (src) {
    // Texels as SDL takes them: truncated, and the largest column and row pulled in by one
    // (the interpolation reaches them at the far corner).
    // Coordinates off the texture (SDL refuses the whole mesh; the renderer checks first) and
    // NaN are held to its edges here.
    auto inside = [](float t) { return t > 0 ? (t < 1 ? t : 1.0f) : 0.0f; };
    int64_t su[3], sv[3];
    for (int i = 0; i < 3; ++i) {
      su[i] = int64_t(int32_t(inside(vs[i]->u) * float(src->w)));
      sv[i] = int64_t(int32_t(inside(vs[i]->v) * float(src->h)));
    }
    const int64_t maxU = std::max({su[0], su[1], su[2]}), minU = std::min({su[0], su[1], su[2]});
    const int64_t maxV = std::max({sv[0], sv[1], sv[2]}), minV = std::min({sv[0], sv[1], sv[2]});
    for (int i = 0; i < 3; ++i) {
      if (maxU > minU && su[i] == maxU) --su[i];
      if (maxV > minV && sv[i] == maxV) --sv[i];
      // SDL would read past the picture here (every corner on its last column); held inside.
      su[i] = std::min<int64_t>(su[i], src->w - 1);
      sv[i] = std::min<int64_t>(sv[i], src->h - 1);
    }
    linear(su[0], su[1], su[2]);
    linear(sv[0], sv[1], sv[2]);
  }
  const bool flat = v0.r == v1.r && v0.r == v2.r && v0.g == v1.g && v0.g == v2.g && v0.b == v1.b && v0.b == v2.b &&
                    v0.a == v1.a && v0.a == v2.a;
  const uint8_t colour[4] = {v0.r, v0.g, v0.b, v0.a};
  if (flat && v0.a == 0) return;
  if (!flat) {
    linear(v0.r, v1.r, v2.r);
    linear(v0.g, v1.g, v2.g);
    linear(v0.b, v1.b, v2.b);
    linear(v0.a, v1.a, v2.a);
  }
  const int X = int(x0), Y = int(y0), W = int(x1 - x0), H = int(y1 - y0);
  if (src) {
    if (flat) Rows<Mode::TexturedFlat>(dst, src, X, Y, W, H, area, row, xs, ys, bias, q, colour);
    else Rows<Mode::TexturedShaded>(dst, src, X, Y, W, H, area, row, xs, ys, bias, q, colour);
  } else {
    if (flat) Rows<Mode::SolidFlat>(dst, src, X, Y, W, H, area, row, xs, ys, bias, q, colour);
    else Rows<Mode::SolidShaded>(dst, src, X, Y, W, H, area, row, xs, ys, bias, q, colour);
  }
}

}  // namespace

void DrawTriangles(const Pixels& dst, const Rect& clip, const Pixels* src, const Vertex* v, const int* idx,
                   int count) {
  if (!dst.px || !v || !idx || dst.w <= 0 || dst.h <= 0) return;
  if (src && (!src->px || src->w <= 0 || src->h <= 0)) return;
  for (int i = 0; i + 3 <= count; i += 3) DrawOne(dst, clip, src, v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]);
}

bool SdlRectanglePair(const Vertex* v, const int prev[3], int k0, int k1, int k2) {
  // Exactly two corners shared with the triangle before.
  int shared = 0;
  for (int j = 0; j < 3; ++j) shared += (prev[j] == k0 || prev[j] == k1 || prev[j] == k2) ? 1 : 0;
  if (shared != 2) return false;
  const float x0 = v[k0].x, y0 = v[k0].y, x1 = v[k1].x, y1 = v[k1].y, x2 = v[k2].x, y2 = v[k2].y;
  // SDL's choice of the top-left (A) and bottom-right (B) corners, the third (C) and the other
  // triangle's own corner (C2).
  int A, B, C, C2;
  if (x0 <= x1 && y0 <= y1) A = (x0 <= x2 && y0 <= y2) ? k0 : k2;
  else A = (x1 <= x2 && y1 <= y2) ? k1 : k2;
  if (x0 >= x1 && y0 >= y1) B = (x0 >= x2 && y0 >= y2) ? k0 : k2;
  else B = (x1 >= x2 && y1 >= y2) ? k1 : k2;
  if (k0 != A && k0 != B) C = k0;
  else if (k1 != A && k1 != B) C = k1;
  else C = k2;
  if (prev[0] != A && prev[0] != B) C2 = prev[0];
  else if (prev[1] != A && prev[1] != B) C2 = prev[1];
  else C2 = prev[2];
  const Vertex &a = v[A], &b = v[B];
  auto corner = [&](const Vertex& c) { return (a.x == c.x && b.y == c.y) || (a.y == c.y && b.x == c.x); };
  if (!corner(v[C]) || !corner(v[C2])) return false;
  auto same = [&](const Vertex& c) { return a.r == c.r && a.g == c.g && a.b == c.b && a.a == c.a; };
  return same(b) && same(v[C]) && same(v[C2]);
}

}  // namespace engine::soft
