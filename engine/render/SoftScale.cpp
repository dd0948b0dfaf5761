#include "engine/render/SoftScale.h"

#include <algorithm>
#include <vector>

namespace engine::soft {

namespace {

// SDL's generic loop for one pixel: modulate, then blend (premultiplied below full alpha).
inline uint32_t Over(uint32_t s, uint32_t d, const Mod& m, bool blend) {
  uint32_t sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF, sa = s >> 24;
  if (!m.None()) sr = sr * m.r / 255, sg = sg * m.g / 255, sb = sb * m.b / 255, sa = sa * m.a / 255;
  if (!blend) return 0xFF000000u | (sr << 16) | (sg << 8) | sb;
  if (sa == 0) return d;
  if (sa < 255) sr = sr * sa / 255, sg = sg * sa / 255, sb = sb * sa / 255;
  const uint32_t inv = 255 - sa;
  return 0xFF000000u | ((sr + inv * ((d >> 16) & 0xFF) / 255) << 16) | ((sg + inv * ((d >> 8) & 0xFF) / 255) << 8) |
         (sb + inv * (d & 0xFF) / 255);
}

// SDL's fast blend of one pixel, which its mirrored copies end in (SoftBlit.h).
inline uint32_t Fast(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  const uint32_t inv = 255 - a;
  const uint32_t r = (((s >> 16) & 0xFF) * a >> 8) + (((d >> 16) & 0xFF) * inv >> 8);
  const uint32_t g = (((s >> 8) & 0xFF) * a >> 8) + (((d >> 8) & 0xFF) * inv >> 8);
  const uint32_t b = ((s & 0xFF) * a >> 8) + ((d & 0xFF) * inv >> 8);
  const uint32_t t = std::min(255u, (a * 255 >> 8) + ((d >> 24) * inv >> 8));
  return (t << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

void BlitScaled(const Pixels& dst, const Rect& clip, const Pixels& src, const Rect& region, const Rect& to, bool flipX,
                bool flipY, bool blend, Mod mod) {
  if (!dst.px || !src.px || region.w <= 0 || region.h <= 0 || to.w <= 0 || to.h <= 0) return;
  if (region.x < 0 || region.y < 0 || region.x + region.w > src.w || region.y + region.h > src.h) return;
  if (blend && mod.a == 0) return;
  const int x0 = std::max({0, clip.x, to.x}), y0 = std::max({0, clip.y, to.y});
  const int x1 = std::min({dst.w, clip.x + clip.w, to.x + to.w}), y1 = std::min({dst.h, clip.y + clip.h, to.y + to.h});
  if (x1 <= x0 || y1 <= y0) return;
  const uint32_t incx = (uint32_t(region.w) << 16) / uint32_t(to.w), incy = (uint32_t(region.h) << 16) / uint32_t(to.h);
  // A mirrored copy SDL makes into a scratch picture first and blends from it with its fast
  // blend; a straight one it scales and blends in its generic loop.
  const bool fast = blend && mod.None() && (flipX || flipY);
  // The source column of each destination column, found once.
  thread_local std::vector<int> cols;
  cols.resize(size_t(x1 - x0));
  for (int x = x0; x < x1; ++x) {
    const int i = flipX ? to.w - 1 - (x - to.x) : x - to.x;
    cols[size_t(x - x0)] = region.x + std::min(region.w - 1, int((incx / 2 + uint32_t(i) * incx) >> 16));
  }
  for (int y = y0; y < y1; ++y) {
    const int j = flipY ? to.h - 1 - (y - to.y) : y - to.y;
    const int sy = region.y + std::min(region.h - 1, int((incy / 2 + uint32_t(j) * incy) >> 16));
    const uint32_t* in = src.px + size_t(sy) * size_t(src.pitch);
    uint32_t* out = dst.px + size_t(y) * size_t(dst.pitch);
    if (fast)
      for (int x = x0; x < x1; ++x) out[x] = Fast(in[cols[size_t(x - x0)]], out[x]);
    else
      for (int x = x0; x < x1; ++x) out[x] = Over(in[cols[size_t(x - x0)]], out[x], mod, blend);
  }
}

}  // namespace engine::soft
