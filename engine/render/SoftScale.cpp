#include "engine/render/SoftScale.h"

#include <algorithm>
#include <vector>

#include "engine/render/SoftPixel.h"

namespace engine::soft {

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
      for (int x = x0; x < x1; ++x) out[x] = FastBlendPixel(in[cols[size_t(x - x0)]], out[x]);
    else
      for (int x = x0; x < x1; ++x) out[x] = GenericPixel(in[cols[size_t(x - x0)]], out[x], mod.r, mod.g, mod.b, mod.a, blend);
  }
}

}  // namespace engine::soft
