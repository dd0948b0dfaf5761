#include "engine/render/SoftQuad.h"

#include <algorithm>
#include <cmath>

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

template <bool Modulate>
void Rows(const Pixels& dst, int y0, int y1, int bx0, int bx1, int cx0, int cx1, const Pixels& src, const Rect& region,
          Point p00,
          float iux, float iuy, float ivx, float ivy, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
  const float W = float(region.w), H = float(region.h);
  for (int y = y0; y < y1; ++y) {
    // The source position (in region pixels) of this row's pixel centres: u = u0 + x * iux.
    // Sampled a pixel on from the top-left corner rather than at the pixel's centre: measured
    // against SDL's turned copies and triangles, that puts the outline and the texels where
    // SDL puts them most often (about 3 % of the pixels still differ, along the outline).
    const float py = float(y) + kSampleAt - p00.y;
    const float u0 = (kSampleAt - p00.x) * iux + py * iuy, v0 = (kSampleAt - p00.x) * ivx + py * ivy;
    // The x range where 0 <= u < W and 0 <= v < H, widened a pixel; each pixel is checked.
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
    // 16.16 fixed point: a negative position wraps to a huge unsigned one, so one unsigned
    // compare per axis tells inside from outside.
    const int32_t dU = static_cast<int32_t>(Round(iux * 65536.0f));
    const int32_t dV = static_cast<int32_t>(Round(ivx * 65536.0f));
    int32_t U = static_cast<int32_t>(Round((u0 + float(fs) * iux) * 65536.0f) + int64_t(xs - fs) * dU);
    int32_t V = static_cast<int32_t>(Round((v0 + float(fs) * ivx) * 65536.0f) + int64_t(xs - fs) * dV);
    const uint32_t maxU = uint32_t(region.w) << 16, maxV = uint32_t(region.h) << 16;
    const uint32_t* base = src.px + size_t(region.y) * size_t(src.pitch) + size_t(region.x);
    const size_t pitch = size_t(src.pitch);
    for (int x = xs; x < xe; ++x, U += dU, V += dV) {
      if (uint32_t(U) >= maxU || uint32_t(V) >= maxV) continue;
      const uint32_t s = base[size_t(uint32_t(V) >> 16) * pitch + (uint32_t(U) >> 16)];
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
