// The incremental output: each frame redraws only where its commands differ from the last
// frame's, and the picture must be the one a whole redraw gives, pixel for pixel.
#include <cstring>
#include <random>

#include "RenderTestUtil.h"
#include "engine/render/RenderTarget.h"

using namespace engine;

namespace {

constexpr int kIncW = 96, kIncH = 72;

// A picture with varied colours and soft alpha, so a pixel drawn differently would show.
TexturePtr Pattern(Renderer& r, int seed) {
  Bitmap img;
  img.Resize(20, 14);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[0] = uint8_t(x * 12 + seed * 40), p[1] = uint8_t(y * 17 + seed * 70), p[2] = uint8_t((x ^ y) * 9);
      p[3] = seed == 0 ? 255 : uint8_t(std::min(255, 40 + x * 11 + y * 5));
    }
  return r.CreateTexture(img, "pattern");
}

// A scene in terms both renderers can build: textures by index, the rest plain numbers.
struct Item {
  int tex = -1;  // -1: a solid fill
  Rect local;
  Affine2D m;
  Color color = Color::White();
  uint32_t key = 0;
  int clip = -1;  // index into Scene::clips
  bool mesh = false;
};
struct Scene {
  std::vector<Item> items;
  std::vector<Rect> clips;
  Color clear = Color::FromBytes(240, 230, 220);
};

DrawList Build(const Scene& s, const std::vector<TexturePtr>& tex) {
  DrawList list;
  for (const Rect& c : s.clips) list.AddClip(c);
  for (const Item& it : s.items) {
    const TexturePtr t = it.tex >= 0 ? tex[size_t(it.tex)] : nullptr;
    if (it.mesh) {
      const Rect& l = it.local;
      const DrawVertex v[3] = {{it.m.Apply({l.x, l.y}), {0, 1}, it.color},
                               {it.m.Apply({l.x + l.w, l.y}), {1, 1}, Color::White()},
                               {it.m.Apply({l.x, l.y + l.h}), {0, 0}, it.color}};
      const int idx[3] = {0, 1, 2};
      list.AddMesh(it.key, it.clip, t, v, 3, idx, 3);
      continue;
    }
    DrawCommand c = rt::Quad(it.local, t, it.color, it.key, it.clip);
    c.transform = it.m;
    list.AddQuad(c);
  }
  return list;
}

Item RandomItem(std::mt19937& rng, int textures, int clips) {
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  Item it;
  it.tex = pick(textures + 1) - 1;
  it.local = {uni(-12, 0), uni(-12, 0), uni(4, 30), uni(4, 24)};
  const int kind = pick(5);  // scaled, scaled/mirrored, turned, sheared, mesh
  const float tx = uni(-kIncW * 0.6f, kIncW * 0.6f), ty = uni(-kIncH * 0.6f, kIncH * 0.6f);
  if (kind == 0) it.m = {1, 0, 0, 1, tx, ty};
  if (kind == 1) it.m = {uni(0.5f, 1.6f) * (pick(2) ? 1.f : -1.f), 0, 0, uni(0.5f, 1.6f), tx, ty};
  if (kind == 2) {
    const float a = uni(-3, 3);
    it.m = {std::cos(a), -std::sin(a), std::sin(a), std::cos(a), tx, ty};
  }
  if (kind == 3) it.m = {1, uni(-0.7f, 0.7f), uni(-0.4f, 0.4f), 1, tx, ty};
  if (kind == 4) it.m = {1, 0, 0, 1, tx, ty}, it.mesh = true;
  const int tint = pick(4);
  if (tint == 1) it.color = Color::FromBytes(uint8_t(pick(256)), uint8_t(pick(256)), uint8_t(pick(256)));
  if (tint == 2) it.color = Color(1, 1, 1, uni(0.2f, 0.9f));
  if (tint == 3) it.color = Color::FromBytes(uint8_t(pick(256)), 200, 90, uint8_t(pick(256)));
  it.key = uint32_t(pick(4));
  it.clip = pick(4) == 0 ? pick(clips) : -1;
  return it;
}

// One frame's changes: moves, recolours, items added and removed, an order change, a clip
// moved, now and then the clear colour; some frames change nothing at all.
void Mutate(Scene& s, std::mt19937& rng, int textures) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const int what = pick(8);
  if (what == 0 || s.items.empty()) return;  // nothing changed
  Item& it = s.items[size_t(pick(int(s.items.size())))];
  switch (what) {
    case 1: it.m.tx += float(pick(7) - 3), it.m.ty += float(pick(5) - 2); break;
    case 2: it.color = Color::FromBytes(uint8_t(pick(256)), uint8_t(pick(256)), 128, uint8_t(128 + pick(128))); break;
    case 3: s.items.push_back(RandomItem(rng, textures, int(s.clips.size()))); break;
    case 4: s.items.erase(s.items.begin() + pick(int(s.items.size()))); break;
    case 5: std::swap(s.items[size_t(pick(int(s.items.size())))], it); break;
    case 6: s.clips[size_t(pick(int(s.clips.size())))].x += float(pick(9) - 4); break;
    case 7:
      if (pick(4) == 0) s.clear = Color::FromBytes(uint8_t(pick(256)), 200, 210);
      else it.m.a *= 1.1f;
      break;
  }
}

struct Pair {
  std::unique_ptr<Renderer> inc = rt::Headless(kIncW, kIncH), whole = rt::Headless(kIncW, kIncH);
  std::vector<TexturePtr> incTex, wholeTex;
  Pair() {
    inc->SetIncremental(true);
    for (int i = 0; i < 3; ++i) {
      incTex.push_back(Pattern(*inc, i));
      wholeTex.push_back(Pattern(*whole, i));
    }
  }
  // Draws the scene on both; the pictures read back.
  std::pair<Bitmap, Bitmap> Frame(const Scene& s) {
    Bitmap a, b;
    for (int k = 0; k < 2; ++k) {
      Renderer& r = k == 0 ? *inc : *whole;
      DrawList list = Build(s, k == 0 ? incTex : wholeTex);
      r.BeginFrame(s.clear);
      r.Submit(list);
      r.EndFrame();
      EXPECT_TRUE(r.ReadPixels(k == 0 ? a : b));
    }
    return {a, b};
  }
};

int Differing(const Bitmap& a, const Bitmap& b) {
  if (a.rgba.size() != b.rgba.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    if (std::memcmp(&a.rgba[i], &b.rgba[i], 4) != 0) ++n;
  return n;
}

TEST(Incremental, RandomScenesMatchAWholeRedrawEveryFrame) {
  // With and without the pre-tinted copies, which first draw a tint modulated.
  for (const bool tintCache : {false, true}) {
    for (int seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (tintCache ? ", tint cache" : ""));
      Pair p;
      p.inc->SetTintCacheEnabled(tintCache);
      p.whole->SetTintCacheEnabled(tintCache);
      std::mt19937 rng{uint32_t(seed)};
      Scene s;
      s.clips = {{-30, -20, 40, 30}, {0, -36, 48, 20}, {-48, 10, 96, 8}};
      for (int i = 0; i < 24; ++i) s.items.push_back(RandomItem(rng, 3, int(s.clips.size())));
      int partial = 0;
      for (int f = 0; f < 60; ++f) {
        const auto [a, b] = p.Frame(s);
        ASSERT_EQ(Differing(a, b), 0) << "frame " << f;
        if (!p.inc->Stats().wholeRedraw) ++partial;
        Mutate(s, rng, 3);
      }
      EXPECT_GT(partial, 30);  // most frames really were drawn in part
    }
  }
}

TEST(Incremental, NothingChangedDrawsNothing) {
  Pair p;
  Scene s;
  s.items = {{0, {-10, -8, 20, 14}, {}, Color::White()}, {-1, {-40, -30, 16, 16}, {}, Color::FromBytes(200, 10, 10)}};
  p.Frame(s);
  EXPECT_TRUE(p.inc->Stats().wholeRedraw);  // nothing to compare with yet
  const auto [a, b] = p.Frame(s);
  EXPECT_EQ(p.inc->Stats().damageRects, 0);
  EXPECT_EQ(p.inc->Stats().quads + p.inc->Stats().rotated + p.inc->Stats().geometry, 0);
  EXPECT_EQ(Differing(a, b), 0);
  // One item moves: only its old and new places are drawn, far from the whole output.
  s.items[1].m.tx = 4;
  const auto [c, d] = p.Frame(s);
  EXPECT_EQ(Differing(c, d), 0);
  EXPECT_FALSE(p.inc->Stats().wholeRedraw);
  EXPECT_GT(p.inc->Stats().damagePixels, 0);
  EXPECT_LT(p.inc->Stats().damagePixels, kIncW * kIncH / 3);
  // Lost pictures (a window shown again) are drawn whole.
  p.inc->InvalidateOutput();
  p.Frame(s);
  EXPECT_TRUE(p.inc->Stats().wholeRedraw);
}

TEST(Incremental, AMovedParticleRedrawsItsPiecesNotTheWholeMesh) {
  // Twelve small quads spread over the output in one mesh, as a particle system draws them.
  Pair p;
  auto frame = [&](float shift) {
    Bitmap img[2];
    for (int k = 0; k < 2; ++k) {
      Renderer& r = k == 0 ? *p.inc : *p.whole;
      std::vector<DrawVertex> v;
      std::vector<int> idx;
      for (int q = 0; q < 12; ++q) {
        const float x = -44.0f + float(q % 4) * 28 + (q == 5 ? shift : 0), y = -30.0f + float(q / 4) * 24;
        const int b = int(v.size());
        const Color c = Color::FromBytes(uint8_t(40 + q * 15), 120, 200, 200);
        v.push_back({{x, y}, {0, 1}, c});
        v.push_back({{x + 6, y}, {1, 1}, c});
        v.push_back({{x, y + 6}, {0, 0}, c});
        v.push_back({{x + 6, y + 6}, {1, 0}, c});
        for (int i : {0, 1, 2, 1, 3, 2}) idx.push_back(b + i);
      }
      DrawList list;
      list.AddQuad(rt::Quad({-40, -30, 70, 50}, (k == 0 ? p.incTex : p.wholeTex)[1]));
      list.AddMesh(1, -1, nullptr, v.data(), v.size(), idx.data(), idx.size());
      r.BeginFrame(Color::FromBytes(250, 250, 240));
      r.Submit(list);
      r.EndFrame();
      EXPECT_TRUE(r.ReadPixels(img[k]));
    }
    return Differing(img[0], img[1]);
  };
  EXPECT_EQ(frame(0), 0);
  EXPECT_EQ(frame(0), 0);  // the picture under them gets its copy at the drawn size
  EXPECT_EQ(frame(3), 0);
  EXPECT_FALSE(p.inc->Stats().wholeRedraw);
  // The moved quad's old and new places (some 10 x 8 pixels), not the mesh's 90 x 60.
  EXPECT_LE(p.inc->Stats().damagePixels, 200);
  EXPECT_EQ(frame(3), 0);
  EXPECT_EQ(p.inc->Stats().damageRects, 0);
}

TEST(Incremental, AChangedRenderTargetIsDrawnAgain) {
  Pair p;
  RenderTarget ta(*p.inc, 16, 16, "target"), tb(*p.whole, 16, 16, "target");
  auto paint = [&](Color c) {
    for (int k = 0; k < 2; ++k) {
      Renderer& r = k == 0 ? *p.inc : *p.whole;
      RenderTarget& t = k == 0 ? ta : tb;
      DrawList fill;
      fill.AddQuad(rt::Quad({-8, -8, 16, 16}, nullptr, c));
      r.PushTarget(t, {16, 16}, {0, 0});
      r.Clear(Color::Clear());
      r.Submit(fill);
      r.PopTarget();
    }
  };
  auto frame = [&]() {
    Bitmap img[2];
    for (int k = 0; k < 2; ++k) {
      Renderer& r = k == 0 ? *p.inc : *p.whole;
      DrawList list;
      list.AddQuad(rt::Quad({-20, -10, 32, 24}, (k == 0 ? ta : tb).Texture()));
      r.BeginFrame(Color::Black());
      r.Submit(list);
      r.EndFrame();
      EXPECT_TRUE(r.ReadPixels(img[k]));
    }
    return Differing(img[0], img[1]);
  };
  paint(Color::FromBytes(10, 200, 30));
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(p.inc->Stats().damageRects, 0);
  // Same command, same texture, new pixels.
  paint(Color::FromBytes(250, 20, 90));
  EXPECT_EQ(frame(), 0);
  EXPECT_GT(p.inc->Stats().damageRects, 0);
  EXPECT_EQ(rt::At([&] {
              Bitmap img;
              p.inc->ReadPixels(img);
              return img;
            }(),
                   kIncW / 2, kIncH / 2),
            (rt::Rgba{250, 20, 90, 255}));
}

TEST(Incremental, AFrameWithoutItsListStillClearsAndReadsBackWhole) {
  Pair p;
  Scene s;
  s.items = {{1, {-10, -8, 20, 14}, {0.8f, 0.3f, -0.3f, 0.8f, 5, 2}, Color::FromBytes(90, 200, 255)}};
  p.Frame(s);
  p.Frame(s);
  // An empty frame: the earlier picture goes, only the clear colour stays.
  p.inc->BeginFrame(Color::FromBytes(1, 2, 3));
  Bitmap mid;
  ASSERT_TRUE(p.inc->ReadPixels(mid));  // read before the frame ends sees the cleared output
  p.inc->EndFrame();
  for (int y = 0; y < kIncH; y += 7)
    for (int x = 0; x < kIncW; x += 5) ASSERT_EQ(rt::At(mid, x, y), (rt::Rgba{1, 2, 3, 255}));
  // A second list on the output within one frame is drawn, and the next frame starts whole.
  const auto [a, b] = p.Frame(s);
  EXPECT_EQ(Differing(a, b), 0);
  DrawList extra;
  extra.AddQuad(rt::Quad({-40, -30, 10, 10}, nullptr, Color::FromBytes(0, 0, 255)));
  p.inc->BeginFrame(s.clear);
  DrawList list = Build(s, p.incTex);
  p.inc->Submit(list);
  p.inc->Submit(extra);
  p.inc->EndFrame();
  p.Frame(s);
  EXPECT_TRUE(p.inc->Stats().wholeRedraw);
  const auto [c, d] = p.Frame(s);
  EXPECT_EQ(Differing(c, d), 0);
}

}  // namespace

TEST(Incremental, WhatAnOpaqueCoverHidesIsNeitherDrawnNorRedrawn) {
  Pair p;
  std::mt19937 rng{11};
  Scene s;
  s.clips = {{-30, -20, 40, 30}};
  for (int i = 0; i < 10; ++i) s.items.push_back(RandomItem(rng, 3, 1));
  // An opaque picture over the whole output (a screen's background over the screen below),
  // then a few draws of its own on top.
  Item cover;
  cover.tex = 0;
  cover.local = {-kIncW / 2.f, -kIncH / 2.f, float(kIncW), float(kIncH)};
  cover.key = 10;
  s.items.push_back(cover);
  for (int i = 0; i < 4; ++i) {
    Item top = RandomItem(rng, 3, 1);
    top.key = 11;
    s.items.push_back(top);
  }
  for (int f = 0; f < 2; ++f) {
    const auto [a, b] = p.Frame(s);
    ASSERT_EQ(Differing(a, b), 0);
    EXPECT_EQ(p.inc->Stats().hidden, 10);
  }
  // Changes under the cover change no pixel: nothing is drawn.
  s.items[2].m.tx += 5;
  s.items[4].color = Color::FromBytes(10, 200, 30);
  const auto [c, d] = p.Frame(s);
  EXPECT_EQ(Differing(c, d), 0);
  EXPECT_EQ(p.inc->Stats().damageRects, 0);
  // A cover with a soft edge, a fade or a clip inside the output hides nothing.
  for (int variant = 0; variant < 3; ++variant) {
    Scene v = s;
    Item& k = v.items[10];
    if (variant == 0) k.tex = 1;  // soft alpha
    if (variant == 1) k.color = Color(1, 1, 1, 0.9f);
    if (variant == 2) k.clip = 0;
    // What shows again is seen for the first time by this renderer: a tint it has no copy of
    // yet is drawn modulated once (a level or two off the copy), then settles.
    const auto [e, g] = p.Frame(v);
    int worst = 0;
    for (size_t i = 0; i < e.rgba.size(); ++i) worst = std::max(worst, std::abs(int(e.rgba[i]) - int(g.rgba[i])));
    EXPECT_LE(worst, 2) << "variant " << variant;
    const auto [e2, g2] = p.Frame(v);
    EXPECT_EQ(Differing(e2, g2), 0) << "variant " << variant;
    EXPECT_EQ(p.inc->Stats().hidden, 0) << "variant " << variant;
  }
  // The cover gone: what was below shows again, as a whole redraw draws it.
  s.items.erase(s.items.begin() + 10);
  p.Frame(s);
  const auto [h, k] = p.Frame(s);
  EXPECT_EQ(Differing(h, k), 0);
  EXPECT_EQ(p.inc->Stats().hidden, 0);
}
