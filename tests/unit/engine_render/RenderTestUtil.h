#pragma once
// Shared helpers: a headless renderer whose layout units are its pixels, solid and split
// textures, and pixel reads.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/Bitmap.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace rt {

using Rgba = std::array<int, 4>;

inline std::unique_ptr<engine::Renderer> Headless(int w, int h) {
  engine::RendererSettings s;
  s.headless = true;
  s.width = w;
  s.height = h;
  auto r = engine::Renderer::Create(s);
  if (r) r->SetView({float(w), float(h)});
  return r;
}

inline Rgba At(const engine::Bitmap& img, int x, int y) {
  const uint8_t* p = img.Pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

inline Rgba Bytes(const engine::Color& c) { return {c.R8(), c.G8(), c.B8(), c.A8()}; }

// A texture whose left half is `left` and right half `right` (or top/bottom when vertical).
inline engine::TexturePtr Split(engine::Renderer& r, int w, int h, engine::Color left, engine::Color right,
                                bool vertical = false) {
  engine::Bitmap img;
  img.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool first = vertical ? y < h / 2 : x < w / 2;
      const engine::Color& c = first ? left : right;
      uint8_t* p = img.Pixel(x, y);
      p[0] = c.R8(), p[1] = c.G8(), p[2] = c.B8(), p[3] = c.A8();
    }
  return r.CreateTexture(img, "split");
}

inline engine::TexturePtr Solid(engine::Renderer& r, int w, int h, engine::Color c) { return Split(r, w, h, c, c); }

inline engine::DrawCommand Quad(engine::Rect layout, engine::TexturePtr tex = nullptr,
                                engine::Color color = engine::Color::White(), uint32_t key = 0, int clip = -1) {
  engine::DrawCommand c;
  c.sortKey = key;
  c.clip = clip;
  c.texture = std::move(tex);
  c.color = color;
  c.local = layout;
  return c;
}

}  // namespace rt

namespace rt {
// The layout rectangle that covers pixels [x, x+w) x [y, y+h) of a W x H output at one pixel
// per unit.
inline engine::Rect Px(int W, int H, int x, int y, int w, int h) {
  return {float(x - W / 2), float(H / 2 - (y + h)), float(w), float(h)};
}
}  // namespace rt
