// The engine's span filler for turned and sheared quads against SDL's turned copies and
// textured triangles: the same pictures up to rounding inside, and single pixels along the
// outline that fall the other way.
#include <random>

#include "RenderTestUtil.h"
#include "engine/render/SoftQuad.h"

using namespace engine;

namespace {

constexpr int kSoftW = 120, kSoftH = 100;

TexturePtr Picture(Renderer& r) {
  Bitmap img;
  img.Resize(40, 30);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[0] = uint8_t(x * 6), p[1] = uint8_t(y * 8), p[2] = uint8_t(255 - x * 3);
      p[3] = (x < 3 || y < 3) ? 0 : uint8_t(std::min(255, 90 + x * 7 + y * 3));
    }
  return r.CreateTexture(img, "picture");
}

struct Outcome {
  int flipped = 0;  // pixels more than 40 levels apart: drawn by one side only
  int off = 0;      // pixels 17 to 40 levels apart: more than two texels of the picture
  int covered = 0;  // pixels either side drew
};

Outcome Compare(const Bitmap& a, const Bitmap& b, const Bitmap& empty) {
  Outcome o;
  for (int y = 0; y < kSoftH; ++y)
    for (int x = 0; x < kSoftW; ++x) {
      int worst = 0;
      for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::abs(int(a.Pixel(x, y)[ch]) - int(b.Pixel(x, y)[ch])));
      if (worst > 40) ++o.flipped;
      else if (worst > 16) ++o.off;
      if (rt::At(a, x, y) != rt::At(empty, x, y) || rt::At(b, x, y) != rt::At(empty, x, y)) ++o.covered;
    }
  return o;
}

TEST(SoftQuad, TurnedAndShearedQuadsMatchSdlUpToTheirOutline) {
  std::mt19937 rng{5};
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  int flipped = 0, covered = 0;
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const float ang = uni(-3.1f, 3.1f), sx = uni(0.6f, 1.8f), sy = uni(0.6f, 1.8f);
    Affine2D m{std::cos(ang) * sx, -std::sin(ang) * sy, std::sin(ang) * sx, std::cos(ang) * sy, uni(-20, 20), uni(-15, 15)};
    if (i % 2) m.b += uni(-0.6f, 0.6f);  // sheared: SDL draws it as two triangles
    const Color tint = i % 3 == 0 ? Color::White() : Color::FromBytes(uint8_t(rng() % 256), 180, 220, uint8_t(100 + rng() % 156));
    Bitmap pic[2], empty;
    for (int k = 0; k < 2; ++k) {
      auto r = rt::Headless(kSoftW, kSoftH);
      r->SetTintCacheEnabled(false);
      r->SetSoftQuads(k == 1);
      auto tex = Picture(*r);
      DrawList list;
      DrawCommand c = rt::Quad({-20, -15, 40, 30}, tex, tint);
      c.transform = m;
      list.AddQuad(c);
      r->BeginFrame(Color::FromBytes(20, 40, 60));
      r->Submit(list);
      r->EndFrame();
      ASSERT_TRUE(r->ReadPixels(pic[k]));
      if (k == 0) {
        DrawList none;
        r->BeginFrame(Color::FromBytes(20, 40, 60));
        r->Submit(none);
        r->EndFrame();
        r->ReadPixels(empty);
      }
    }
    const Outcome o = Compare(pic[0], pic[1], empty);
    ASSERT_GT(o.covered, 300);
    // Along the outline (150-250 pixels for a quad this size) some land the other way.
    EXPECT_LE(o.flipped, o.covered / 6) << "covered " << o.covered;
    EXPECT_LE(o.off, o.covered / 12) << "covered " << o.covered;
    flipped += o.flipped, covered += o.covered;
  }
  EXPECT_LE(flipped, covered / 25);
}

TEST(SoftQuad, DrawsOnlyInsideItsClipAndOutputAndSkipsNonsense) {
  std::vector<uint32_t> out(size_t(16 * 12), 0xFF000000u), src(size_t(4 * 4), 0xFFFF0000u);
  const soft::Pixels dst{out.data(), 16, 16, 12}, pic{src.data(), 4, 4, 4};
  // A quad covering far more than the output, clipped to a 4x3 window.
  soft::DrawQuad(dst, {5, 4, 4, 3}, pic, {0, 0, 4, 4}, {-50, -50}, {80, -40}, {-40, 80}, 255, 255, 255, 255);
  int inside = 0, outside = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool red = out[size_t(y * 16 + x)] == 0xFFFF0000u;
      const bool in = x >= 5 && x < 9 && y >= 4 && y < 7;
      inside += red && in;
      outside += red && !in;
    }
  EXPECT_EQ(inside, 12);
  EXPECT_EQ(outside, 0);
  // A degenerate map, a region outside the picture and invalid numbers draw nothing.
  std::fill(out.begin(), out.end(), 0xFF000000u);
  soft::DrawQuad(dst, {0, 0, 16, 12}, pic, {0, 0, 4, 4}, {1, 1}, {5, 5}, {3, 3}, 255, 255, 255, 255);
  soft::DrawQuad(dst, {0, 0, 16, 12}, pic, {2, 2, 4, 4}, {0, 0}, {8, 0}, {0, 8}, 255, 255, 255, 255);
  soft::DrawQuad(dst, {0, 0, 16, 12}, pic, {0, 0, 4, 4}, {NAN, 0}, {8, 0}, {0, 8}, 255, 255, 255, 255);
  for (uint32_t p : out) ASSERT_EQ(p, 0xFF000000u);
}

}  // namespace
