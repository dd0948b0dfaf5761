#include "engine/render/SoftQuad.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::soft {

namespace {

constexpr float kSampleAt = 1.0f;

// Nearest integer, inline (std::lround is a library call, and this runs once a row).
inline int64_t Round(float v) { return static_cast<int64_t>(v >= 0 ? v + 0.5f : v - 0.5f); }

inline uint32_t Div255(uint32_t v) { return v / 255u; }

// One source pixel over one destination pixel, SDL's blend of a modulated copy.
template <bool Modulate>
inline void Blend(uint32_t& d, uint32_t s, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
  uint32_t sa = s >> 24;
  uint32_t sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
  if constexpr (Modulate) {
    sr = Div255(sr * mr), sg = Div255(sg * mg), sb = Div255(sb * mb);
    sa = Div255(sa * ma);
  }
  if (sa == 0) return;
  if (sa == 255) {
    d = 0xFF000000u | (sr << 16) | (sg << 8) | sb;
    return;
  }
  sr = Div255(sr * sa), sg = Div255(sg * sa), sb = Div255(sb * sa);
  const uint32_t inv = 255 - sa;
  const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
  d = 0xFF000000u | ((sr + Div255(inv * dr)) << 16) | ((sg + Div255(inv * dg)) << 8) | (sb + Div255(inv * db));
}

// floor(a / b) for b > 0.
inline int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Narrows [lo, hi) to the steps k with 0 <= start + k * step < limit.
inline void Inside(int64_t start, int64_t step, int64_t limit, int64_t& lo, int64_t& hi) {
  if (step > 0) {
    lo = std::max(lo, -FloorDiv(start, step));
    hi = std::min(hi, -FloorDiv(start - limit, step));
  } else if (step < 0) {
    lo = std::max(lo, FloorDiv(start - limit, -step) + 1);
    hi = std::min(hi, FloorDiv(start, -step) + 1);
  } else if (start < 0 || start >= limit) {
    hi = lo;
  }
}

#if defined(__SSE2__)
// x / 255 in each 16-bit lane, exact for x <= 255 * 255.
inline __m128i Div255x8(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels (as 16-bit lanes) of Blend's arithmetic: modulated, then premultiplied and
// blended; full alpha gives the modulated source, since x * 255 / 255 is x.
template <bool Modulate>
inline __m128i BlendHalf(__m128i s, __m128i d, __m128i mod) {
  if constexpr (Modulate) s = Div255x8(_mm_mullo_epi16(s, mod));
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i inv = _mm_xor_si128(a, _mm_set1_epi16(0xFF));
  return _mm_add_epi16(Div255x8(_mm_mullo_epi16(s, a)), Div255x8(_mm_mullo_epi16(d, inv)));
}
#endif

template <bool Modulate>
void Rows(const Pixels& dst, int y0, int y1, int bx0, int bx1, int cx0, int cx1, const Pixels& src, const Rect& region,
          Point p00,
          float iux, float iuy, float ivx, float ivy, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
  const float W = float(region.w), H = float(region.h);
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i mod = _mm_set_epi16(short(ma), short(mr), short(mg), short(mb), short(ma), short(mr), short(mg),
                                    short(mb));
#endif
  for (int y = y0; y < y1; ++y) {
    // The source position (in region pixels) of this row's pixel centres: u = u0 + x * iux.
    // Sampled a pixel on from the top-left corner rather than at the pixel's centre: measured
    // against SDL's turned copies and triangles, that puts the outline and the texels where
    // SDL puts them most often (about 3 % of the pixels still differ, along the outline).
    const float py = float(y) + kSampleAt - p00.y;
    const float u0 = (kSampleAt - p00.x) * iux + py * iuy, v0 = (kSampleAt - p00.x) * ivx + py * ivy;
    // The x range where 0 <= u < W and 0 <= v < H, widened a pixel; the exact span is found
    // below in the fixed-point steps the pixels use.
    // Found without the clip, and stepped to it in whole steps: a pixel gets the same source
    // position under any clip, so a picture redrawn in parts matches one drawn whole.
    float lo = float(bx0), hi = float(bx1);
    auto narrow = [&](float start, float step, float limit) {
      if (step == 0) {
        if (start < 0 || start >= limit) hi = lo - 1;
        return;
      }
      float a = (0 - start) / step, b = (limit - start) / step;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, std::floor(a) - 1);
      hi = std::min(hi, std::ceil(b) + 1);
    };
    narrow(u0, iux, W);
    narrow(v0, ivx, H);
    if (hi <= lo) continue;
    const int fs = static_cast<int>(lo);
    const int xs = std::max(fs, cx0), xe = std::min(static_cast<int>(hi), cx1);
    if (xe <= xs) continue;
    uint32_t* out = dst.px + size_t(y) * size_t(dst.pitch);
    // 16.16 fixed point from the span's first pixel.
    const int32_t dU = static_cast<int32_t>(Round(iux * 65536.0f));
    const int32_t dV = static_cast<int32_t>(Round(ivx * 65536.0f));
    const int32_t U0 = static_cast<int32_t>(Round((u0 + float(fs) * iux) * 65536.0f) + int64_t(xs - fs) * dU);
    const int32_t V0 = static_cast<int32_t>(Round((v0 + float(fs) * ivx) * 65536.0f) + int64_t(xs - fs) * dV);
    // The pixels whose position falls inside the region, exactly: the loop needs no test.
    int64_t k0 = 0, k1 = xe - xs;
    Inside(U0, dU, int64_t(region.w) << 16, k0, k1);
    Inside(V0, dV, int64_t(region.h) << 16, k0, k1);
    if (k1 <= k0) continue;
    uint32_t U = uint32_t(int64_t(U0) + k0 * dU), V = uint32_t(int64_t(V0) + k0 * dV);
    const uint32_t* base = src.px + size_t(region.y) * size_t(src.pitch) + size_t(region.x);
    const size_t pitch = size_t(src.pitch);
    int x = xs + int(k0);
    const int end = xs + int(k1);
#if defined(__SSE2__)
    for (; x + 4 <= end; x += 4) {
      // Put together in registers: four narrow stores read back as one wide load would stall.
      const uint32_t s0 = base[size_t(V >> 16) * pitch + (U >> 16)];
      const uint32_t U1 = U + uint32_t(dU), V1 = V + uint32_t(dV);
      const uint32_t s1 = base[size_t(V1 >> 16) * pitch + (U1 >> 16)];
      const uint32_t U2 = U1 + uint32_t(dU), V2 = V1 + uint32_t(dV);
      const uint32_t s2 = base[size_t(V2 >> 16) * pitch + (U2 >> 16)];
      const uint32_t U3 = U2 + uint32_t(dU), V3 = V2 + uint32_t(dV);
      const uint32_t s3 = base[size_t(V3 >> 16) * pitch + (U3 >> 16)];
      U = U3 + uint32_t(dU), V = V3 + uint32_t(dV);
      const __m128i s = _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(s0)), _mm_cvtsi32_si128(int(s1))),
                                           _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(s2)), _mm_cvtsi32_si128(int(s3))));
      // Pixels whose (modulated) alpha is 0.
      const __m128i clear =
          Modulate ? _mm_cmplt_epi32(_mm_mullo_epi16(_mm_srli_epi32(s, 24), _mm_set1_epi32(int(ma))), _mm_set1_epi32(255))
                   : _mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero);
      if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
      __m128i* o = reinterpret_cast<__m128i*>(out + x);
      const __m128i d = _mm_loadu_si128(o);
      __m128i r = _mm_packus_epi16(BlendHalf<Modulate>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), mod),
                                   BlendHalf<Modulate>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), mod));
      r = _mm_or_si128(r, _mm_set1_epi32(int(0xFF000000u)));
      // A pixel whose source is fully transparent stays as it was.
      _mm_storeu_si128(o, _mm_or_si128(_mm_andnot_si128(clear, r), _mm_and_si128(clear, d)));
    }
#endif
    for (; x < end; ++x, U += uint32_t(dU), V += uint32_t(dV)) {
      const uint32_t s = base[size_t(V >> 16) * pitch + (U >> 16)];
      if ((s >> 24) == 0) continue;
      Blend<Modulate>(out[x], s, mr, mg, mb, ma);
    }
  }
}

}  // namespace

void DrawQuad(const Pixels& dst, const Rect& clip, const Pixels& src, const Rect& region, Point p00, Point p10,
              Point p01, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (!dst.px || !src.px || region.w <= 0 || region.h <= 0 || a == 0) return;
  if (region.x < 0 || region.y < 0 || region.x + region.w > src.w || region.y + region.h > src.h) return;
  // Destination steps per source pixel along u and v; their inverse maps pixels back.
  const float ex = (p10.x - p00.x) / float(region.w), ey = (p10.y - p00.y) / float(region.w);
  const float fx = (p01.x - p00.x) / float(region.h), fy = (p01.y - p00.y) / float(region.h);
  const float det = ex * fy - fx * ey;
  if (!(std::fabs(det) > 1e-12f)) return;
  const float iux = fy / det, iuy = -fx / det, ivx = -ey / det, ivy = ex / det;

  const Point p11{p10.x + p01.x - p00.x, p10.y + p01.y - p00.y};
  const float minX = std::min({p00.x, p10.x, p01.x, p11.x}), maxX = std::max({p00.x, p10.x, p01.x, p11.x});
  const float minY = std::min({p00.y, p10.y, p01.y, p11.y}), maxY = std::max({p00.y, p10.y, p01.y, p11.y});
  if (!(minX > -1e6f && maxX < 1e6f && minY > -1e6f && maxY < 1e6f)) return;
  const int bx0 = static_cast<int>(std::floor(minX)) - 1, bx1 = static_cast<int>(std::ceil(maxX)) + 1;
  const int cx0 = std::max({0, clip.x, bx0}), cx1 = std::min({dst.w, clip.x + clip.w, bx1});
  const int cy0 = std::max({0, clip.y, static_cast<int>(std::floor(minY)) - 1});
  const int cy1 = std::min({dst.h, clip.y + clip.h, static_cast<int>(std::ceil(maxY)) + 1});
  if (cx1 <= cx0 || cy1 <= cy0) return;
  if (r == 255 && g == 255 && b == 255 && a == 255)
    Rows<false>(dst, cy0, cy1, bx0, bx1, cx0, cx1, src, region, p00, iux, iuy, ivx, ivy, 255, 255, 255, 255);
  else
    Rows<true>(dst, cy0, cy1, bx0, bx1, cx0, cx1, src, region, p00, iux, iuy, ivx, ivy, r, g, b, a);
}

}  // namespace engine::soft
