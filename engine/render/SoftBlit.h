#pragma once
// Unscaled copies and solid rectangles drawn straight into 32-bit pixels: the axis-aligned
// draws of the software path. SDL's software renderer gives each copy its full blit set-up
// (surface mapping, clipping, choosing a blitter) and blends a pixel at a time; here a row is
// a memcpy (opaque) or a 4-pixel SSE2 blend.
//
// The arithmetic is SDL 2.26's, measured against it (tests/unit/engine_render/SoftBlitTest):
// - an unmodulated blend is its fast ARGB-onto-RGB888 blend, per channel
//   (s * a >> 8) + (d * (255 - a) >> 8), alpha 255 copying and alpha 0 skipping;
// - a colour- or alpha-modulated copy is its generic loop: each channel x * m / 255, then
//   (blending) s = s * a / 255 below full alpha and d = s + (255 - a) * d / 255;
// - a blended fill premultiplies the colour by a / 255 and adds (255 - a) * d / 255.
// The destination's top byte is that of SDL's blend (an XRGB output ignores it).
#include <cstdint>

#include "engine/render/SoftQuad.h"

namespace engine::soft {

struct Mod {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool None() const { return (r & g & b & a) == 255; }
};

// Copies `region` of `src` with its top-left corner at (x, y) of `dst`, within `clip`;
// mirrored left-right and/or top-bottom inside its own rectangle, blended or copied as is,
// modulated by `mod`.
void Blit(const Pixels& dst, const Rect& clip, const Pixels& src, const Rect& region, int x, int y, bool flipX,
          bool flipY, bool blend, Mod mod = {});

// Fills `rect` (within `clip`) with the colour, blended by its alpha or written as is.
void Fill(const Pixels& dst, const Rect& clip, const Rect& rect, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
          bool blend);

}  // namespace engine::soft
