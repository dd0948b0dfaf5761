#pragma once
// One source pixel over one destination pixel, as SDL 2.26's software blitters compute it;
// shared by the engine's fillers so their pictures are SDL's (SoftBlit.h has the measurements).
#include <algorithm>
#include <cstdint>

namespace engine::soft {

// SDL's fast blend of an ARGB pixel onto an RGB888 one; the top byte blends with a weight of 255.
inline uint32_t FastBlendPixel(uint32_t s, uint32_t d) {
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

// SDL's generic loop for one pixel: each channel modulated (x * m / 255), then copied, or
// blended premultiplied below full alpha: d = s + (255 - a) * d / 255.
inline uint32_t GenericPixel(uint32_t s, uint32_t d, uint8_t mr, uint8_t mg, uint8_t mb, uint8_t ma, bool blend) {
  uint32_t sr = ((s >> 16) & 0xFF) * mr / 255, sg = ((s >> 8) & 0xFF) * mg / 255, sb = (s & 0xFF) * mb / 255;
  if (!blend) return 0xFF000000u | (sr << 16) | (sg << 8) | sb;
  const uint32_t sa = (s >> 24) * ma / 255;
  if (sa == 0) return d;
  if (sa < 255) sr = sr * sa / 255, sg = sg * sa / 255, sb = sb * sa / 255;
  const uint32_t inv = 255 - sa;
  const uint32_t dr = sr + inv * ((d >> 16) & 0xFF) / 255, dg = sg + inv * ((d >> 8) & 0xFF) / 255,
                 db = sb + inv * (d & 0xFF) / 255;
  return 0xFF000000u | (dr << 16) | (dg << 8) | db;
}

}  // namespace engine::soft
