#include "engine/render/SoftBands.h"

#include <algorithm>

namespace engine::soft {

void InBands(ParallelFor* pool, const Rect& area, const std::function<void(const Rect&)>& draw, int64_t minPixels) {
  if (area.w <= 0 || area.h <= 0) return;
  const int64_t pixels = int64_t(area.w) * int64_t(area.h);
  // Bands of at least 16 rows: thinner ones would share cache lines of their edges' rows.
  // Four bands a thread, taken in turn: a turned picture is wider in its middle rows.
  const int bands = pool ? std::min(pool->Width() * 4, area.h / 16) : 1;
  if (bands <= 1 || pixels < minPixels) {
    draw(area);
    return;
  }
  pool->Run(bands, [&](int i) {
    const int y0 = area.y + static_cast<int>(int64_t(area.h) * i / bands);
    const int y1 = area.y + static_cast<int>(int64_t(area.h) * (i + 1) / bands);
    draw(Rect{area.x, y0, area.w, y1 - y0});
  });
}

}  // namespace engine::soft
