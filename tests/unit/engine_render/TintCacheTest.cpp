// The software renderer's pre-tinted copies: same pixels as modulating, made only for tints
// that repeat across frames, bounded, and dropped with their source texture.
#include "RenderTestUtil.h"

using namespace engine;
using rt::At;
using rt::Quad;

namespace {

constexpr int W = 48, H = 32;

// A picture with varied colours and alphas, so rounding differences would show.
TexturePtr Gradient(Renderer& r) {
  Bitmap img;
  img.Resize(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[0] = uint8_t(x * 16 + 7), p[1] = uint8_t(y * 16 + 3), p[2] = uint8_t((x + y) * 8), p[3] = uint8_t(255 - x * 9);
    }
  return r.CreateTexture(img, "gradient");
}

struct Draw {
  Rect where;
  Rect src;
  Color tint;
  Affine2D m;
};

Bitmap RenderFrame(Renderer& r, const TexturePtr& tex, const std::vector<Draw>& draws) {
  DrawList list;
  for (const Draw& d : draws) {
    auto q = Quad(d.where, tex, d.tint);
    q.src = d.src;
    q.transform = d.m;
    list.AddQuad(q);
  }
  r.BeginFrame(Color::FromBytes(30, 60, 90));
  r.Submit(list);
  r.EndFrame();
  Bitmap img;
  EXPECT_TRUE(r.ReadPixels(img));
  return img;
}

int MaxDiff(const Bitmap& a, const Bitmap& b) {
  int worst = 0;
  for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
  return worst;
}

TEST(TintCache, TintedCopiesGiveTheModulatedPicture) {
  const std::vector<Draw> draws = {
      {{-24, -16, 16, 16}, {}, Color::FromBytes(255, 128, 64), {}},
      {{-8, -16, 32, 16}, {4, 4, 8, 8}, Color::FromBytes(10, 200, 250, 180), {}},  // region, scaled, alpha
      {{-6, 2, 12, 12}, {}, Color::FromBytes(90, 90, 255), {0, -1, 1, 0, 12, 0}},  // turned
      {{-20, 2, 12, 12}, {}, Color::FromBytes(200, 40, 40), {-1, 0, 0, 1, -8, 0}},  // mirrored
      {{8, 0, 16, 16}, {}, Color(1, 1, 1, 0.4f), {}},                                  // faded only
      {{8, 0, 16, 16}, {}, Color::White(), {}},                                         // plain
  };
  auto plain = rt::Headless(W, H);
  plain->SetTintCacheEnabled(false);
  plain->SetSoftQuads(false);
  auto texA = Gradient(*plain);
  const Bitmap want = RenderFrame(*plain, texA, draws);
  EXPECT_EQ(plain->Stats().tintBuilds, 0);

  auto cached = rt::Headless(W, H);
  ASSERT_TRUE(cached->TintCacheEnabled());
  cached->SetSoftQuads(false);  // the turned draw too goes through SDL and its tinted copy
  auto texB = Gradient(*cached);
  const Bitmap first = RenderFrame(*cached, texB, draws);
  EXPECT_EQ(cached->Stats().tintBuilds, 0);  // a tint seen once is modulated
  EXPECT_EQ(MaxDiff(first, want), 0);
  const Bitmap second = RenderFrame(*cached, texB, draws);
  EXPECT_EQ(cached->Stats().tintBuilds, 5);
  const Bitmap third = RenderFrame(*cached, texB, draws);
  EXPECT_EQ(cached->Stats().tintBuilds, 0);
  EXPECT_EQ(cached->Stats().tintHits, 5);
  EXPECT_EQ(cached->TintCacheSize(), 5u);
  // An unmodulated copy takes SDL's fast blend, which divides by 256 where the modulating
  // blend divides by 255: up to 2 levels apart, never more.
  EXPECT_LE(MaxDiff(second, want), 2);
  EXPECT_LE(MaxDiff(third, want), 2);
}

TEST(TintCache, OnlyRepeatedTintsAreCopied) {
  // (Alpha counts as part of the tint: a fade is the same slow modulation.)
  auto r = rt::Headless(W, H);
  auto tex = Gradient(*r);
  // A colour that changes every frame never earns a copy.
  for (int f = 0; f < 6; ++f) {
    RenderFrame(*r, tex, {{{-8, -8, 16, 16}, {}, Color::FromBytes(100 + f, 50, 50), {}}});
    EXPECT_EQ(r->Stats().tintBuilds, 0);
  }
  EXPECT_EQ(r->TintCacheSize(), 0u);
  // White is no tint at all; the same tint twice in one frame is not yet a repeat.
  const Color t = Color::FromBytes(10, 20, 30);
  RenderFrame(*r, tex, {{{-8, -8, 16, 16}, {}, Color::White(), {}}, {{-8, -8, 8, 8}, {}, t, {}}, {{0, 0, 8, 8}, {}, t, {}}});
  EXPECT_EQ(r->Stats().tintBuilds, 0);
  RenderFrame(*r, tex, {{{-8, -8, 8, 8}, {}, t, {}}, {{0, 0, 8, 8}, {}, t, {}}});
  EXPECT_EQ(r->Stats().tintBuilds, 1);
  EXPECT_EQ(r->Stats().tintHits, 1);
  // A different region of the same texture is a different copy.
  RenderFrame(*r, tex, {{{-8, -8, 8, 8}, {0, 0, 8, 8}, t, {}}});
  RenderFrame(*r, tex, {{{-8, -8, 8, 8}, {0, 0, 8, 8}, t, {}}});
  EXPECT_EQ(r->TintCacheSize(), 2u);
}

TEST(TintCache, StaysWithinItsLimits) {
  auto r = rt::Headless(W, H);
  auto tex = Gradient(*r);  // 16x16: 1 KiB a copy
  r->SetTintCacheLimits(3, 1u << 20);
  std::vector<Draw> draws;
  for (int i = 0; i < 5; ++i) draws.push_back({{-8, -8, 16, 16}, {}, Color::FromBytes(20 * i, 10, 10), {}});
  for (int f = 0; f < 4; ++f) {
    RenderFrame(*r, tex, draws);
    EXPECT_LE(r->TintCacheSize(), 3u);
  }
  EXPECT_EQ(r->TintCacheBytes(), r->TintCacheSize() * 16 * 16 * 4);

  // The least recently used copy goes first: after using tint 0 alone, adding two more keeps it.
  r->ClearTintCache();
  r->SetTintCacheLimits(2, 1u << 20);
  auto frame = [&](std::initializer_list<int> tints) {
    std::vector<Draw> d;
    for (int i : tints) d.push_back(draws[size_t(i)]);
    RenderFrame(*r, tex, d);
  };
  frame({0, 1});
  frame({0, 1});  // both built
  ASSERT_EQ(r->TintCacheSize(), 2u);
  frame({0});     // 0 is now the most recent
  frame({2});
  frame({2});     // 2 built: 1 is evicted
  frame({0});
  EXPECT_EQ(r->Stats().tintHits, 1);
  frame({1});
  EXPECT_EQ(r->Stats().tintHits, 0);

  // A byte bound smaller than one copy makes none.
  r->ClearTintCache();
  r->SetTintCacheLimits(100, 512);
  frame({3});
  frame({3});
  EXPECT_EQ(r->TintCacheSize(), 0u);
  EXPECT_EQ(r->TintCacheBytes(), 0u);
}

TEST(TintCache, CopiesGoWithTheirTextureAndANewTextureAtTheSameAddressIsNotConfused) {
  auto r = rt::Headless(W, H);
  const Color t = Color::FromBytes(128, 255, 255);
  {
    auto red = rt::Solid(*r, 8, 8, Color::FromBytes(255, 0, 0));
    RenderFrame(*r, red, {{{-8, -8, 8, 8}, {}, t, {}}});
    RenderFrame(*r, red, {{{-8, -8, 8, 8}, {}, t, {}}});
    EXPECT_EQ(r->TintCacheSize(), 1u);
  }
  auto green = rt::Solid(*r, 8, 8, Color::FromBytes(0, 255, 0));
  const Bitmap img = RenderFrame(*r, green, {{{-8, -8, 8, 8}, {}, t, {}}});
  EXPECT_EQ(At(img, W / 2 - 4, H / 2 + 4), (rt::Rgba{0, 255, 0, 255}));
  EXPECT_EQ(r->Stats().tintHits, 0);
}

TEST(TintCache, DisablingFreesEverything) {
  auto r = rt::Headless(W, H);
  auto tex = Gradient(*r);
  const Draw d{{-8, -8, 16, 16}, {}, Color::FromBytes(1, 2, 3), {}};
  RenderFrame(*r, tex, {d});
  RenderFrame(*r, tex, {d});
  ASSERT_EQ(r->TintCacheSize(), 1u);
  r->SetTintCacheEnabled(false);
  EXPECT_EQ(r->TintCacheSize(), 0u);
  EXPECT_EQ(r->TintCacheBytes(), 0u);
  RenderFrame(*r, tex, {d});
  RenderFrame(*r, tex, {d});
  EXPECT_EQ(r->TintCacheSize(), 0u);
}

}  // namespace
