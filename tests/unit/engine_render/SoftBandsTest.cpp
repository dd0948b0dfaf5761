// Drawing in bands on several threads must give the picture one call gives: each filler
// decides a pixel the same way under any clip.
#include "engine/render/SoftBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/ParallelFor.h"
#include "engine/render/SoftBlit.h"
#include "engine/render/SoftQuad.h"
#include "engine/render/SoftTriangles.h"

namespace engine::soft {
namespace {

// Draws the same random scene twice, once in a single call and once split into horizontal bands by
// InBands, and requires identical pixels. The first tests call the fillers directly on two Canvas
// objects that start with the same background; the next two check how InBands divides an area and
// when it leaves it whole. The last test goes through the Renderer, with and without band workers.
// Fixed seeds make both sides of a comparison see the same input and a failing round repeatable.
struct Canvas {
  static constexpr int kW = 300, kH = 260;
  std::vector<uint32_t> px = std::vector<uint32_t>(size_t(kW) * kH, 0xFF302010u);
  Pixels view() { return {px.data(), kW, kW, kH}; }
};

std::vector<uint32_t> Picture(std::mt19937& rng, int w, int h) {
  std::vector<uint32_t> p(size_t(w) * h);
  // Alpha is random as well, so see-through and half-transparent pixels take part.
  for (uint32_t& v : p) v = rng();
  return p;
}

TEST(SoftBandsTest, TurnedPicturesDrawnInBandsMatchOneCall) {
  std::mt19937 rng(7);
  ParallelFor pool(3);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  for (int round = 0; round < 40; ++round) {
    const int w = 20 + int(rng() % 140), h = 20 + int(rng() % 140);
    const std::vector<uint32_t> pic = Picture(rng, w, h);
    const Pixels src{const_cast<uint32_t*>(pic.data()), w, w, h};
    const float a = uni(-3.1f, 3.1f), s = uni(0.5f, 1.8f), shear = round % 3 == 0 ? uni(-0.6f, 0.6f) : 0;
    const Point p00{uni(-40, 260), uni(-40, 220)};
    // The three points are where the picture's top-left, top-right and bottom-left corners land.
    // For a = 0, no shear, w = 100 and s = 1.5, p10 is 150 to the right of p00 and p01 is h * 1.5
    // below it.
    const Point p10{p00.x + std::cos(a) * w * s, p00.y + std::sin(a) * w * s};
    const Point p01{p00.x - std::sin(a + shear) * h * s, p00.y + std::cos(a + shear) * h * s};
    const uint8_t alpha = round % 2 ? 255 : uint8_t(rng() % 256), tint = uint8_t(rng() % 256);
    const Rect clip = round % 4 == 0 ? Rect{37, 21, 190, 170} : Rect{0, 0, Canvas::kW, Canvas::kH};

    Canvas one, banded;
    DrawQuad(one.view(), clip, src, {0, 0, w, h}, p00, p10, p01, 255, tint, 255, alpha);
    // Atomic because the bands may run on several threads. The canvas needs no lock, since the
    // bands share no rows.
    std::atomic<int> calls{0};
    // The closing 0 lowers the size from which an area is split; under the default a small area
    // stays in one call, which would leave nothing to compare.
    InBands(&pool, clip, [&](const Rect& band) {
      ++calls;
      DrawQuad(banded.view(), band, src, {0, 0, w, h}, p00, p10, p01, 255, tint, 255, alpha);
    }, 0);
    // Without this the comparison could pass with the whole clip drawn as one band.
    EXPECT_GT(calls.load(), 1) << "round " << round;
    ASSERT_EQ(one.px, banded.px) << "round " << round;
  }
}

TEST(SoftBandsTest, CopiesFillsAndMeshesDrawnInBandsMatchOneCall) {
  std::mt19937 rng(3);
  ParallelFor pool(3);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  const Rect whole{0, 0, Canvas::kW, Canvas::kH};
  for (int round = 0; round < 60; ++round) {
    const int w = 30 + int(rng() % 200), h = 30 + int(rng() % 200);
    const std::vector<uint32_t> pic = Picture(rng, w, h);
    const Pixels src{const_cast<uint32_t*>(pic.data()), w, w, h};
    // The inner clip falls on the rounds with round % 3 == 0, which are the copies; fills and
    // meshes use the whole canvas.
    const Rect clip = round % 3 == 0 ? Rect{23, 31, 201, 177} : whole;
    // Random values are drawn while this is built, not while it runs. It is called once for the
    // whole clip and again for each band, so a draw from rng inside it would change the picture
    // between calls.
    std::function<void(Canvas&, const Rect&)> draw;
    switch (round % 3) {
      case 0: {
        const int x = int(rng() % 200) - 60, y = int(rng() % 200) - 60;
        const bool fx = rng() % 2, fy = rng() % 2, blend = rng() % 4 != 0;
        const Mod mod = rng() % 2 ? Mod{} : Mod{uint8_t(rng()), 200, uint8_t(rng()), uint8_t(rng())};
        draw = [=](Canvas& c, const Rect& r) { Blit(c.view(), r, src, {0, 0, w, h}, x, y, fx, fy, blend, mod); };
        break;
      }
      case 1: {
        const Rect rect{int(rng() % 200) - 40, int(rng() % 200) - 40, w, h};
        const uint8_t r = uint8_t(rng()), g = uint8_t(rng()), b = uint8_t(rng()), a = uint8_t(rng());
        draw = [=](Canvas& c, const Rect& cl) { Fill(c.view(), cl, rect, r, g, b, a, true); };
        break;
      }
      default: {
        std::vector<Vertex> v(12);
        for (Vertex& p : v)
          p = {uni(-30, 330), uni(-30, 290), uint8_t(rng()), uint8_t(rng()), 255, uint8_t(rng()), uni(0, 1), uni(0, 1)};
        std::vector<int> idx;
        // Twelve indices make four triangles; an index may repeat within one, so triangles without
        // area occur too.
        for (int t = 0; t < 12; ++t) idx.push_back(int(rng() % 12));
        const bool textured = rng() % 2;
        // Captured by value because v and idx end with this block while the function is called
        // after it.
        draw = [=](Canvas& c, const Rect& r) {
          DrawTriangles(c.view(), r, textured ? &src : nullptr, v.data(), idx.data(), int(idx.size()));
        };
      }
    }
    Canvas one, banded;
    draw(one, clip);
    InBands(&pool, clip, [&](const Rect& band) { draw(banded, band); }, 0);
    ASSERT_EQ(one.px, banded.px) << "round " << round << " kind " << round % 3;
  }
}

TEST(SoftBandsTest, SmallDrawsAndNoPoolStayOneCallOnTheCaller) {
  ParallelFor pool(3);
  // A plain int is enough, as these calls are expected on the calling thread.
  int calls = 0;
  InBands(&pool, {0, 0, 100, 100}, [&](const Rect& r) {
    ++calls;
    EXPECT_EQ(r.w * r.h, 100 * 100);
  });
  InBands(nullptr, {0, 0, 1000, 1000}, [&](const Rect&) { ++calls; }, 0);
  InBands(&pool, {0, 0, 1000, 0}, [&](const Rect&) { ++calls; }, 0);
  // One call for the small area, one without a pool and none for the area of zero height.
  EXPECT_EQ(calls, 2);
}

TEST(SoftBandsTest, BandsCoverTheAreaOnceWithoutGaps) {
  ParallelFor pool(2);
  std::vector<std::atomic<int>> rows(500);
  // Rows 13 to 449. The start is not 0 and 437 is odd, so two equal bands are impossible and a
  // lost remainder would show.
  const Rect area{5, 13, 40, 437};
  InBands(&pool, area, [&](const Rect& band) {
    EXPECT_EQ(band.x, area.x);
    EXPECT_EQ(band.w, area.w);
    for (int y = band.y; y < band.y + band.h; ++y) rows[size_t(y)].fetch_add(1);
  }, 0);
  // A 0 inside the area would be a gap, a 2 an overlap, and a count outside it a band that ran
  // over.
  for (int y = 0; y < 500; ++y)
    ASSERT_EQ(rows[size_t(y)].load(), y >= area.y && y < area.y + area.h ? 1 : 0) << "row " << y;
}

}  // namespace
}  // namespace engine::soft

// The renderer's own pass: the engine's draws wait and are drawn in bands at its end, SDL's
// draws (scaled copies without a resized copy, turned copies of a render target...) in between
// flush them first. The picture must be the one drawn a command at a time on the caller.
#include "RenderTestUtil.h"

namespace {

engine::TexturePtr Noise(engine::Renderer& r, int w, int h, uint32_t seed, bool soft) {
  std::mt19937 rng(seed);
  engine::Bitmap img;
  img.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[0] = uint8_t(rng()), p[1] = uint8_t(x * 3 + seed), p[2] = uint8_t(y * 5);
      // With `soft`, about a quarter of the pixels are fully transparent and the rest have alpha
      // 60 to 255.
      p[3] = soft ? uint8_t(rng() % 4 == 0 ? 0 : 60 + rng() % 196) : 255;
    }
  return r.CreateTexture(img, "noise");
}

TEST(SoftBandsTest, APassDrawnInBandsMatchesOneDrawnAtATime) {
  using namespace engine;
  constexpr int W = 360, H = 480;
  for (int seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Bitmap pictures[2];
    for (int k = 0; k < 2; ++k) {
      auto r = rt::Headless(W, H);
      ASSERT_TRUE(r);
      // The worker count is the one setting that differs between the two passes.
      r->SetBandWorkers(k == 0 ? 3 : 0);
      r->SetIncremental(true);
      std::vector<TexturePtr> tex = {Noise(*r, 200, 150, 1, false), Noise(*r, 120, 90, 2, true),
                                     Noise(*r, 64, 64, 3, true)};
      // Seeded anew in each pass, so both renderers receive the same six lists.
      std::mt19937 rng{static_cast<uint32_t>(seed)};
      auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
      // The picture is read after the sixth frame, so whatever the renderer carries over from
      // earlier frames is part of the comparison.
      for (int frame = 0; frame < 6; ++frame) {
        DrawList list;
        list.AddClip({-100, -120, 220, 260});
        for (int i = 0; i < 60; ++i) {
          // Kind 0 is a plain quad, 1 turned, 2 sheared, 3 mirrored and 4 a mesh, so the different
          // drawing paths alternate within one pass.
          const int kind = int(rng() % 5);
          const float x = uni(-W * 0.6f, W * 0.4f), y = uni(-H * 0.6f, H * 0.4f);
          if (kind == 4) {  // a mesh of a few quads
            std::vector<DrawVertex> v;
            std::vector<int> idx;
            for (int q = 0; q < 5; ++q) {
              const float qx = x + uni(-60, 60), qy = y + uni(-60, 60), s = uni(8, 90);
              // The number of vertices before this quad; for the second one it is 4, giving the
              // indices 4, 5, 6, 5, 7, 6.
              const int b = int(v.size());
              const Color c = Color::FromBytes(uint8_t(rng()), 180, uint8_t(rng()), uint8_t(80 + rng() % 176));
              v.push_back({{qx, qy}, {0, 1}, c});
              v.push_back({{qx + s, qy}, {1, 1}, c});
              v.push_back({{qx, qy + s}, {0, 0}, c});
              // The fourth corner is white and off the square, so colours vary across the quad and
              // its sides are not parallel.
              v.push_back({{qx + s * 0.8f, qy + s * 1.1f}, {1, 0}, Color::White()});
              for (int t : {0, 1, 2, 1, 3, 2}) idx.push_back(b + t);
            }
            list.AddMesh(uint32_t(i), -1, rng() % 2 ? tex[2] : nullptr, v.data(), int(v.size()), idx.data(),
                         int(idx.size()));
            continue;
          }
          DrawCommand c = rt::Quad({x, y, uni(20, 220), uni(20, 220)}, rng() % 6 ? tex[rng() % 3] : nullptr,
                                   rng() % 3 ? Color::White() : Color::FromBytes(255, 200, 150, uint8_t(rng())),
                                   uint32_t(i), rng() % 5 == 0 ? 0 : -1);
          if (kind == 1) {
            const float a = uni(-3, 3);
            c.transform = {std::cos(a), -std::sin(a), std::sin(a), std::cos(a), 0, 0};
          }
          if (kind == 2) c.transform = {1, uni(-0.5f, 0.5f), 0, 1, 0, 0};
          if (kind == 3) c.transform = {-1, 0, 0, 1, 0, 0};
          list.AddQuad(c);
        }
        r->BeginFrame(Color::FromBytes(250, 240, 230));
        r->Submit(list);
        r->EndFrame();
      }
      ASSERT_TRUE(r->ReadPixels(pictures[k]));
    }
    ASSERT_EQ(pictures[0].rgba.size(), pictures[1].rgba.size());
    // Pixels are counted because comparing the vectors directly could put 360 x 480 x 4 = 691,200
    // bytes into a failure message.
    size_t differing = 0;
    for (size_t i = 0; i < pictures[0].rgba.size(); i += 4)
      if (std::memcmp(&pictures[0].rgba[i], &pictures[1].rgba[i], 4) != 0) ++differing;
    EXPECT_EQ(differing, 0u);
  }
}

}  // namespace
