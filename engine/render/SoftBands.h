#pragma once
// Large software draws split into horizontal bands drawn at once on a few threads. Each of the
// engine's span fillers gives a pixel the same value under any clip, so a draw made of bands
// is the draw made whole; only draws big enough to pay for handing work to other threads are
// split (an idle frame's small redraws stay on the caller).
#include <cstdint>
#include <functional>

#include "engine/core/ParallelFor.h"
#include "engine/render/SoftQuad.h"

namespace engine::soft {

// Pixels a draw covers before it is split: below this the hand-over costs about what it saves.
constexpr int64_t kBandMinPixels = 24 * 1024;

inline Rect Intersect(const Rect& a, const Rect& b) {
  const int x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
  const int x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w, y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
  return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
}

// Calls draw(clip) over `area` (the draw's box within its clip): once with `area` when the draw
// is small or there is no pool, else once for each band of its rows, on the pool.
void InBands(ParallelFor* pool, const Rect& area, const std::function<void(const Rect&)>& draw,
             int64_t minPixels = kBandMinPixels);

}  // namespace engine::soft
