#pragma once
// Triangle meshes drawn straight into 32-bit pixels: the software output's meshes (particles,
// round dots, sheared parts, radial fills). SDL's software renderer weighs every pixel of each
// triangle's bounding box with 64-bit divisions, and blends an untextured one through a
// scratch surface it allocates per triangle; here each row walks only its span, with every
// interpolated value stepped exactly (a quotient and a remainder), so the pixels are SDL's own:
// corners truncated to whole pixels, pixel centres tested with its top-left rule (triangles
// sharing an edge neither overlap nor leave a gap), texels and colours truncated as it does,
// textured pixels blended with its modulate-and-blend arithmetic (x*m/255, then
// dst = src*a/255 + dst*(255-a)/255) and untextured ones with its surface blend
// (src*a/256 + dst*(255-a)/256).
#include <cstdint>

#include "engine/render/SoftQuad.h"

namespace engine::soft {

// Laid out as SDL_Vertex, so the renderer's vertices are read in place.
struct Vertex {
  float x = 0, y = 0;  // destination pixels
  uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0, v = 0;  // 0..1 across the texture
};

// Draws the triangles idx[0..count) (three indices each, into `v`) within `clip`, textured by
// `src` (ARGB8888, nearest) or, when null, in their vertex colours, blended. Indices must be
// valid; vertices far outside the picture are kept to a few million pixels (no overflow, no
// write outside `dst`).
void DrawTriangles(const Pixels& dst, const Rect& clip, const Pixels* src, const Vertex* v, const int* idx,
                   int count);

// SDL's software renderer draws a triangle that makes an upright rectangle of one colour with
// the one before it (sharing two corners) as a copy or a fill instead. The mesh is walked as
// it walks it: `rect(i)` for such a pair (indices i..i+5), `tri(i)` for a triangle on its own.
template <class Rectangle, class Triangle>
void WalkAsSdl(const Vertex* v, const int* idx, int count, Rectangle&& rect, Triangle&& tri);

// Whether SDL takes triangle (k0, k1, k2) with the one before it (prev) as an upright rectangle.
bool SdlRectanglePair(const Vertex* v, const int prev[3], int k0, int k1, int k2);

template <class Rectangle, class Triangle>
void WalkAsSdl(const Vertex* v, const int* idx, int count, Rectangle&& rect, Triangle&& tri) {
  int held = -1;  // the position of the triangle waiting for its successor
  for (int i = 0; i + 3 <= count; i += 3) {
    if (held < 0) {
      held = i;
      continue;
    }
    if (SdlRectanglePair(v, idx + held, idx[i], idx[i + 1], idx[i + 2])) {
      rect(held);  // always i - 3: the pair is six indices in a row
      held = -1;
    } else {
      tri(held);
      held = i;
    }
  }
  if (held >= 0) tri(held);
}

}  // namespace engine::soft
