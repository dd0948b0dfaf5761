/*
 * Copies an unscaled region of one 32-bit pixel buffer into another, optionally mirrored,
 * modulated or blended, and fills rectangles with a single colour. Both entry points cut their
 * rectangle to the clip and the destination through Visible first, so the row loops need no bounds
 * checks. Blit then picks one row routine for the whole draw: modulated, blended or plain copy.
 * Where SSE2 is available, the unmodulated rows and blended fills go four pixels at a time, and
 * scalar loops finish the rest. Nothing is kept between calls, so bands with separate clips can be
 * drawn at once.
 */
#include "engine/render/SoftBlit.h"

#include <algorithm>
#include <cstring>

#include "engine/render/SoftPixel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::soft {

namespace {

// Finishes the pixels BlendRow's four-wide loop leaves over, so it must give the same values as
// that loop; otherwise a pixel would change with where the clip cuts its row.
inline uint32_t BlendPixel(uint32_t s, uint32_t d) { return FastBlendPixel(s, d); }

inline uint32_t ModPixel(uint32_t s, uint32_t d, const Mod& m, bool blend) {
  return GenericPixel(s, d, m.r, m.g, m.b, m.a, blend);
}

// `in` is the source pixel of out[0]; a mirrored row reads leftwards from it.
void CopyRow(uint32_t* out, const uint32_t* in, int n, bool back) {
  if (!back) {
    std::memcpy(out, in, size_t(n) * 4);
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4) {
    // Loads in[-i-3] to in[-i], the four pixels ending at the current one; the shuffle then
    // reverses their order.
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in - i - 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_shuffle_epi32(s, _MM_SHUFFLE(0, 1, 2, 3)));
  }
#endif
  for (; i < n; ++i) out[i] = in[-i];
}

void BlendRow(uint32_t* out, const uint32_t* in, int n, bool back) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i ff16 = _mm_set1_epi16(0xFF);
  // 255 in each pixel's alpha lane (16-bit lanes 3 and 7): the top byte is weighted by 255.
  const __m128i alphaLane = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
  for (; i + 4 <= n; i += 4) {
    __m128i s;
    if (back) {
      s = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in - i - 3)), _MM_SHUFFLE(0, 1, 2, 3));
    } else {
      s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    }
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i opaque = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
    const __m128i clear = _mm_cmpeq_epi32(a, _mm_setzero_si128());
    const int om = _mm_movemask_epi8(opaque), cm = _mm_movemask_epi8(clear);
    __m128i* o = reinterpret_cast<__m128i*>(out + i);
    // Four fully clear pixels leave the destination as it is, and four opaque ones are stored
    // without reading it.
    if (cm == 0xFFFF) continue;
    if (om == 0xFFFF) {
      _mm_storeu_si128(o, s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(o);
    // Each pixel's alpha in its four 16-bit lanes.
    const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i aLo = _mm_unpacklo_epi32(a2, a2), aHi = _mm_unpackhi_epi32(a2, a2);
    const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    // Each product is shifted down by 8 separately before adding: source 200 at alpha 128 over 100
    // gives 100 + 49 = 149. Products reach at most 255 * 255 = 65025, which fits an unsigned
    // 16-bit lane.
    const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sLo, _mm_or_si128(aLo, alphaLane)), 8),
                                     _mm_srli_epi16(_mm_mullo_epi16(dLo, _mm_xor_si128(aLo, ff16)), 8));
    const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sHi, _mm_or_si128(aHi, alphaLane)), 8),
                                     _mm_srli_epi16(_mm_mullo_epi16(dHi, _mm_xor_si128(aHi, ff16)), 8));
    __m128i r = _mm_packus_epi16(lo, hi);
    // Shifting by 8 divides by 256, so weight 255 would turn 255 into 254. Opaque pixels therefore
    // take the source exactly, and clear ones keep the destination exactly.
    r = _mm_or_si128(_mm_andnot_si128(opaque, r), _mm_and_si128(opaque, s));
    r = _mm_or_si128(_mm_andnot_si128(clear, r), _mm_and_si128(clear, d));
    _mm_storeu_si128(o, r);
  }
#endif
  if (back)
    for (; i < n; ++i) out[i] = BlendPixel(in[-i], out[i]);
  else
    for (; i < n; ++i) out[i] = BlendPixel(in[i], out[i]);
}

void ModRow(uint32_t* out, const uint32_t* in, int n, bool back, const Mod& m, bool blend) {
  const int step = back ? -1 : 1;
  for (int i = 0; i < n; ++i, in += step) out[i] = ModPixel(*in, out[i], m, blend);
}

// The part of [x, x + w) x [y, y + h) inside the clip and the destination.
bool Visible(const Pixels& dst, const Rect& clip, int x, int y, int w, int h, Rect& out) {
  const int x0 = std::max({0, clip.x, x}), y0 = std::max({0, clip.y, y});
  const int x1 = std::min({dst.w, clip.x + clip.w, x + w}), y1 = std::min({dst.h, clip.y + clip.h, y + h});
  if (x1 <= x0 || y1 <= y0) return false;
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

}  // namespace

void Blit(const Pixels& dst, const Rect& clip, const Pixels& src, const Rect& region, int x, int y, bool flipX,
          bool flipY, bool blend, Mod mod) {
  if (!dst.px || !src.px || region.w <= 0 || region.h <= 0) return;
  // A region reaching outside the source draws nothing at all; it is not trimmed to fit.
  if (region.x < 0 || region.y < 0 || region.x + region.w > src.w || region.y + region.h > src.h) return;
  if (blend && mod.a == 0) return;
  Rect v;
  if (!Visible(dst, clip, x, y, region.w, region.h, v)) return;
  const bool plain = mod.None();
  const int n = v.w;
  // The region's column and row under the visible rectangle's first pixel.
  const int u = v.x - x, sx = flipX ? region.x + region.w - 1 - u : region.x + u;
  for (int row = v.y; row < v.y + v.h; ++row) {
    // With a region at 10, 8 wide, drawn 3 pixels in, the unflipped start is 13 and the flipped
    // one 10 + 8 - 1 - 3 = 14, read leftwards. Rows follow the same rule.
    const int t = row - y, sy = flipY ? region.y + region.h - 1 - t : region.y + t;
    const uint32_t* in = src.px + size_t(sy) * size_t(src.pitch) + size_t(sx);
    uint32_t* out = dst.px + size_t(row) * size_t(dst.pitch) + size_t(v.x);
    if (!plain) ModRow(out, in, n, flipX, mod, blend);
    else if (blend) BlendRow(out, in, n, flipX);
    else CopyRow(out, in, n, flipX);
  }
}

void Fill(const Pixels& dst, const Rect& clip, const Rect& rect, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
          bool blend) {
  if (!dst.px) return;
  Rect v;
  if (!Visible(dst, clip, rect.x, rect.y, rect.w, rect.h, v)) return;
  if (blend && a == 0) return;
  if (!blend || a == 255) {
    const uint32_t c = (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    for (int row = v.y; row < v.y + v.h; ++row) std::fill_n(dst.px + size_t(row) * size_t(dst.pitch) + v.x, v.w, c);
    return;
  }
  // The colour's share is computed once for the whole fill. Both shares round down and their
  // weights add up to 255, so a channel's sum never exceeds 255 and cannot carry into its
  // neighbour when packed.
  const uint32_t pr = uint32_t(r) * a / 255, pg = uint32_t(g) * a / 255, pb = uint32_t(b) * a / 255, inv = 255u - a;
  for (int row = v.y; row < v.y + v.h; ++row) {
    uint32_t* out = dst.px + size_t(row) * size_t(dst.pitch) + v.x;
    int i = 0;
#if defined(__SSE2__)
    // x / 255 for x <= 255 * 255 is (x + 1 + (x >> 8)) >> 8, exactly (checked over every x by the tests).
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i k = _mm_set_epi16(0, short(pr), short(pg), short(pb), 0, short(pr), short(pg), short(pb));
    const __m128i w = _mm_set1_epi16(short(inv));
    auto half = [&](__m128i d) {
      // The product is at most 65025, and adding 1 and its high byte gives at most 65280, so the
      // 16-bit lanes do not wrap.
      const __m128i x = _mm_mullo_epi16(d, w);
      return _mm_add_epi16(k, _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8));
    };
    for (; i + 4 <= v.w; i += 4) {
      __m128i* o = reinterpret_cast<__m128i*>(out + i);
      const __m128i d = _mm_loadu_si128(o);
      _mm_storeu_si128(o, _mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero)), half(_mm_unpackhi_epi8(d, zero))));
    }
#endif
    for (; i < v.w; ++i) {
      const uint32_t d = out[i];
      out[i] = ((pr + inv * ((d >> 16) & 0xFF) / 255) << 16) | ((pg + inv * ((d >> 8) & 0xFF) / 255) << 8) |
               (pb + inv * (d & 0xFF) / 255);
    }
  }
}

}  // namespace engine::soft
