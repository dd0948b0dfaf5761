#pragma once
// Layout tests that need the packaged interface kit as the game draws it: a headless renderer
// (so kit pictures load with their slice borders), a text cache (so texts measure with the
// packaged fonts) and the packaged data folder, provided to a world. Ready() is false when any
// of them is missing; such tests skip.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/assets/DataFolder.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/scene/World.h"
#include "engine/storage/ImageCodec.h"
#include "engine/ui/Image.h"

namespace kittest {

struct KitWorld {
  engine::DataFolder data{PASTELIA_DATA_DIR};
  engine::Renderer* renderer = nullptr;

  // A canvas of `canvas` layout units. One renderer serves the whole test program (the kit
  // caches its pictures per renderer), so it is never torn down.
  KitWorld(engine::World& world, engine::Vec2 canvas) {
    static engine::Renderer* shared = [] {
      engine::RendererSettings s;
      s.headless = true;
      s.width = 540;
      s.height = 960;
      return engine::Renderer::Create(s).release();
    }();
    static engine::TextCache* cache = shared ? new engine::TextCache(*shared) : nullptr;
    renderer = shared;
    if (renderer) {
      renderer->SetView(canvas);
      world.Provide<engine::Renderer>(renderer);
      world.Provide<engine::TextCache>(cache);
    }
    world.Provide<engine::DataFolder>(&data);
  }
  bool Ready() const {
    return renderer && std::filesystem::exists(std::string(PASTELIA_DATA_DIR) + "/UI/slices.json");
  }
};

// The colour an image draws at the middle of its picture: the picture's pixel there times the
// image's colour (the image's own colour alone when it has no picture).
inline engine::Color DrawnMiddleColour(const engine::Image& img) {
  engine::Color c = img.color * img.tint;
  if (!img.sprite) return c;
  auto bitmap = engine::codec::DecodeFile(std::string(PASTELIA_DATA_DIR) + "/" + img.sprite->name);
  if (!bitmap) return c;
  const uint8_t* p = bitmap->Pixel(bitmap->width / 2, bitmap->height / 2);
  return {c.r * p[0] / 255.0f, c.g * p[1] / 255.0f, c.b * p[2] / 255.0f, c.a * p[3] / 255.0f};
}

// WCAG 2 contrast ratio of two opaque colours (1 to 21).
inline double ContrastRatio(engine::Color a, engine::Color b) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  auto luminance = [&](engine::Color c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace kittest
