#pragma once
// A textured parallelogram drawn straight into 32-bit pixels: the turned and sheared quads of
// the software path. SDL's software renderer turns a copy by building a turned picture per
// call and draws a sheared one per pixel of its bounding box with barycentric weights; here
// each row walks only the pixels inside, stepping the source position linearly.
//
// Sampling is nearest at pixel centres; colour and alpha modulation and the blend follow SDL's
// own per-pixel arithmetic (modulate by x*m/255, then dst = src*a/255 + dst*(255-a)/255), so
// the pictures stay within a level or two of SDL's, apart from single pixels along the edges.
#include <cstdint>

namespace engine::soft {

struct Pixels {
  uint32_t* px = nullptr;  // ARGB8888 (or XRGB8888 for a destination: its top byte is set)
  int pitch = 0;           // in pixels
  int w = 0, h = 0;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Point {
  float x = 0, y = 0;
};

// Draws `region` of `src` so that its top-left, top-right and bottom-left corners land on
// p00, p10 and p01 (destination pixels), within `clip`, modulated by r, g, b, a and blended.
void DrawQuad(const Pixels& dst, const Rect& clip, const Pixels& src, const Rect& region, Point p00, Point p10,
              Point p01, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace engine::soft
