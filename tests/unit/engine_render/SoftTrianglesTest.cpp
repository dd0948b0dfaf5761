// The engine's triangle filler against SDL's software triangles: the same pixels (corners,
// top-left rule, texels and colours truncated as SDL does, its two blends), triangles sharing
// an edge drawn once, the clip, degenerate and far-off triangles, and the order of the mesh
// among SDL's own draws.
#include <cmath>
#include <limits>
#include <random>

#include "RenderTestUtil.h"
#include "engine/render/SoftTriangles.h"

using namespace engine;

// Named, not anonymous: the folder's tests share one unity batch.
namespace softtri {

constexpr int kW = 96, kH = 80;

// A picture with every texel different and a soft alpha ramp, so a texel off by one shows.
TexturePtr Ramp(Renderer& r, int w, int h) {
  Bitmap img;
  img.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[0] = uint8_t(x * 37 + y * 3), p[1] = uint8_t(y * 29 + x), p[2] = uint8_t(255 - x * 11 - y * 5);
      p[3] = uint8_t((x + y) % 5 == 0 ? 0 : std::min(255, 60 + x * 13 + y * 7));
    }
  return r.CreateTexture(img, "ramp");
}

struct Scene {
  std::vector<DrawVertex> verts;
  std::vector<int> idx;
  bool textured = false;
  int clip = -1;  // a clip rectangle in layout units when >= 0
  Rect clipRect;
};

// The scene over a busy background (an opaque picture, so blending shows), drawn by SDL alone
// or with the filler.
Bitmap Draw(const Scene& s, bool soft) {
  auto r = rt::Headless(kW, kH);
  r->SetSoftTriangles(soft);
  auto bg = Ramp(*r, 24, 20);
  auto tex = Ramp(*r, 17, 13);
  DrawList list;
  // The background: the ramp's colours at full alpha (a white fill below it, then the copy).
  list.AddQuad(rt::Quad({-kW / 2.0f, -kH / 2.0f, float(kW), float(kH)}, nullptr, Color::FromBytes(200, 180, 40)));
  list.AddQuad(rt::Quad({-kW / 2.0f, -kH / 2.0f, float(kW), float(kH)}, bg, Color::White(), 0));
  int clip = -1;
  if (s.clip >= 0) clip = list.AddClip(s.clipRect);
  list.AddMesh(1, clip, s.textured ? tex : nullptr, s.verts.data(), s.verts.size(), s.idx.data(), s.idx.size());
  r->BeginFrame(Color::FromBytes(10, 20, 30));
  r->Submit(list);
  r->EndFrame();
  Bitmap out;
  EXPECT_TRUE(r->ReadPixels(out));
  return out;
}

int Differing(const Bitmap& a, const Bitmap& b, int* worst = nullptr) {
  int n = 0, w = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      int d = 0;
      for (int ch = 0; ch < 3; ++ch) d = std::max(d, std::abs(int(a.Pixel(x, y)[ch]) - int(b.Pixel(x, y)[ch])));
      if (d) ++n;
      w = std::max(w, d);
    }
  if (worst) *worst = w;
  return n;
}

// Layout units are pixels here (one per unit, origin at the centre, y up).
Vec2 Layout(float px, float py) { return {px - kW / 2.0f, kH / 2.0f - py}; }

Color RandomColour(std::mt19937& rng, bool opaque) {
  const uint8_t a = opaque ? 255 : uint8_t(rng() % 256);
  return Color::FromBytes(uint8_t(rng() % 256), uint8_t(rng() % 256), uint8_t(rng() % 256), a);
}

TEST(SoftTriangles, RandomMeshesGiveSdlsPixels) {
  // Same pixels, not merely close: SDL's arithmetic is followed step by step, so any
  // difference is a fault (a corner, the fill rule, a texel or a blend that went another way).
  std::mt19937 rng{11};
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  int drawn = 0;
  for (int i = 0; i < 160; ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    Scene s;
    s.textured = i % 2 == 0;
    const bool shaded = i % 4 >= 2, opaque = i % 8 >= 6;
    const int tris = 1 + int(rng() % 6);
    const Color flat = RandomColour(rng, opaque);
    for (int t = 0; t < tris; ++t) {
      for (int k = 0; k < 3; ++k) {
        // Corners past the edges too, on whole pixels now and then (the rule's ties).
        float x = uni(-20, kW + 20), y = uni(-20, kH + 20);
        if (i % 3 == 0) x = std::round(x), y = std::round(y);
        s.verts.push_back({Layout(x, y), {uni(0, 1), uni(0, 1)}, shaded ? RandomColour(rng, opaque) : flat});
        s.idx.push_back(int(s.verts.size()) - 1);
      }
    }
    if (i % 5 == 4) {
      s.clip = 0;
      s.clipRect = {uni(-40, 0), uni(-30, 0), uni(10, 60), uni(10, 50)};
    }
    const Bitmap sdl = Draw(s, false), ours = Draw(s, true);
    int worst = 0;
    EXPECT_EQ(Differing(sdl, ours, &worst), 0) << "worst " << worst;
    drawn += Differing(sdl, Draw(Scene{}, false)) > 0;
  }
  EXPECT_GT(drawn, 140);  // the cases drew something
}

TEST(SoftTriangles, QuadsFansAndUprightRectanglesGiveSdlsPixels) {
  // A particle system's mesh: quads turned and upright (SDL copies an upright quad of one
  // colour instead of filling two triangles; the filler leaves those to it, in order), and a
  // round dot's fan.
  std::mt19937 rng{3};
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    Scene s;
    s.textured = i % 2 == 0;
    for (int q = 0; q < 6; ++q) {
      const float cx = uni(0, kW), cy = uni(0, kH), hw = uni(2, 20), hh = uni(2, 20);
      const float ang = (q % 3 == 0) ? 0.0f : uni(-3, 3);
      const Color c = RandomColour(rng, q % 4 == 0);
      const int base = int(s.verts.size());
      const float cs = std::cos(ang), sn = std::sin(ang);
      const float corner[4][2] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
      const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      for (int k = 0; k < 4; ++k) {
        const float x = corner[k][0] * cs - corner[k][1] * sn, y = corner[k][0] * sn + corner[k][1] * cs;
        s.verts.push_back({Layout(cx + x, cy + y), {uv[k][0], uv[k][1]}, c});
      }
      for (int k : {0, 1, 2, 0, 2, 3}) s.idx.push_back(base + k);
    }
    // A fan of twelve around a centre.
    const int centre = int(s.verts.size());
    const float fx = uni(10, kW - 10), fy = uni(10, kH - 10), rad = uni(3, 25);
    const Color fc = RandomColour(rng, false);
    s.verts.push_back({Layout(fx, fy), {0.5f, 0.5f}, fc});
    for (int k = 0; k < 12; ++k)
      s.verts.push_back({Layout(fx + rad * std::cos(k * 0.5236f), fy + rad * std::sin(k * 0.5236f)), {0.5f, 0.5f}, fc});
    for (int k = 0; k < 12; ++k) {
      s.idx.push_back(centre);
      s.idx.push_back(centre + 1 + k);
      s.idx.push_back(centre + 1 + (k + 1) % 12);
    }
    int worst = 0;
    EXPECT_EQ(Differing(Draw(s, false), Draw(s, true), &worst), 0) << "worst " << worst;
  }
}

TEST(SoftTriangles, AMeshWithACoordinateOffItsTextureDrawsNothingAsInSdl) {
  Scene s;
  s.textured = true;
  s.verts = {{Layout(5, 5), {0, 0}, Color::White()}, {Layout(60, 8), {1.2f, 0}, Color::White()},
             {Layout(10, 70), {0, 1}, Color::White()}};
  s.idx = {0, 1, 2};
  const Bitmap none = Draw(Scene{}, false);
  EXPECT_EQ(Differing(Draw(s, false), none), 0);
  EXPECT_EQ(Differing(Draw(s, true), none), 0);
}

TEST(SoftTriangles, VertexColoursRoundAsColorDoes) {
  // The mesh's colours are rounded without the library's lround: the same bytes at the ties,
  // just under them, and outside 0..1.
  const float values[] = {0.5f / 255, std::nextafter(0.5f / 255, 0.0f), 1.5f / 255, 127.5f / 255,
                          std::nextafter(127.5f / 255, 0.0f), 254.5f / 255, 0.25f, 1.0f, -0.2f, 1.3f};
  auto r = rt::Headless(8, 8);
  for (const float value : values) {
    SCOPED_TRACE(value);
    const Color c(value, 1 - value, 0.5f, 1);
    const DrawVertex v[3] = {{{-40, -40}, {0, 0}, c}, {{40, -40}, {0, 0}, c}, {{0, 40}, {0, 0}, c}};
    const int idx[3] = {0, 1, 2};
    DrawList list;
    list.AddMesh(0, -1, nullptr, v, 3, idx, 3);
    r->BeginFrame(Color::Black());
    r->Submit(list);
    r->EndFrame();
    Bitmap out;
    ASSERT_TRUE(r->ReadPixels(out));
    EXPECT_EQ(rt::At(out, 4, 4), (rt::Rgba{c.R8(), c.G8(), c.B8(), 255}));
  }
}

TEST(SoftTriangles, AMeshChangedInPlaceIsDrawnChangedByTheNextSubmit) {
  // A mesh's pixel positions and colours are kept through one Submit (an incremental frame
  // draws it once per damage rectangle); the next Submit of the same list must see new ones.
  for (const bool incremental : {false, true}) {
    SCOPED_TRACE(incremental ? "incremental" : "whole frames");
    auto r = rt::Headless(kW, kH);
    r->SetIncremental(incremental);
    DrawList list;
    std::vector<DrawVertex> v;
    std::vector<int> idx;
    for (int q = 0; q < 3; ++q) {  // three separate quads: three pieces, three damage rectangles
      const float x = 10.0f + q * 30, y = 20;
      const int base = int(v.size());
      for (const auto& [dx, dy] : {std::pair{0, 0}, {0, 20}, {20, 20}, {20, 0}})
        v.push_back({Layout(x + dx, y + dy), {0, 0}, Color::FromBytes(255, 0, 0)});
      for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    list.AddMesh(0, -1, nullptr, v.data(), v.size(), idx.data(), idx.size());
    Bitmap out;
    for (int frame = 0; frame < 2; ++frame) {
      r->BeginFrame(Color::Black());
      r->Submit(list);
      r->EndFrame();
      ASSERT_TRUE(r->ReadPixels(out));
      EXPECT_EQ(rt::At(out, 20, 30), (rt::Rgba{255, 0, 0, 255}));
      EXPECT_EQ(rt::At(out, 80, 30), (rt::Rgba{255, 0, 0, 255}));
    }
    // The first and last quads turn blue, the last one also moves down by ten pixels.
    for (int k = 0; k < 4; ++k) list.vertices[size_t(k)].color = Color::FromBytes(0, 0, 255);
    for (int k = 8; k < 12; ++k) {
      list.vertices[size_t(k)].color = Color::FromBytes(0, 0, 255);
      list.vertices[size_t(k)].pos.y -= 10;
    }
    r->BeginFrame(Color::Black());
    r->Submit(list);
    r->EndFrame();
    ASSERT_TRUE(r->ReadPixels(out));
    EXPECT_EQ(rt::At(out, 20, 30), (rt::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(rt::At(out, 50, 30), (rt::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(rt::At(out, 80, 45), (rt::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(rt::At(out, 80, 22), (rt::Rgba{0, 0, 0, 255}));
  }
}

// ---- the filler on its own ---------------------------------------------------------------

// A picture with a guard band around it: a write outside the picture shows in the band.
struct Guarded {
  static constexpr int kBand = 8;
  static constexpr uint32_t kGuard = 0x5A5A5A5Au;
  int w, h, stride;
  std::vector<uint32_t> px;
  Guarded(int w_, int h_, uint32_t fill) : w(w_), h(h_), stride(w_ + 2 * kBand), px(size_t(stride) * (h_ + 2 * kBand), kGuard) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) At(x, y) = fill;
  }
  uint32_t& At(int x, int y) { return px[size_t(y + kBand) * stride + size_t(x + kBand)]; }
  soft::Pixels Pixels() { return {&At(0, 0), stride, w, h}; }
  bool GuardsIntact() const {
    for (int y = 0; y < h + 2 * kBand; ++y)
      for (int x = 0; x < stride; ++x) {
        const bool inside = y >= kBand && y < h + kBand && x >= kBand && x < w + kBand;
        if (!inside && px[size_t(y) * stride + size_t(x)] != kGuard) return false;
      }
    return true;
  }
};

soft::Vertex V(float x, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  soft::Vertex v;
  v.x = x, v.y = y, v.r = r, v.g = g, v.b = b, v.a = a;
  return v;
}

TEST(SoftTriangles, TwoHalvesOfAQuadBlendEveryInsidePixelExactlyOnce) {
  // At alpha 128 over grey, a pixel drawn once and one drawn twice differ, and one drawn by
  // neither half stays grey: every pixel inside must show one blend.
  constexpr uint32_t kGrey = 0xFF404040u;
  uint32_t once = kGrey, twice = kGrey;
  Guarded probe(1, 1, kGrey);
  const soft::Vertex cover[3] = {V(-5, -5, 250, 10, 10, 128), V(20, -5, 250, 10, 10, 128), V(-5, 20, 250, 10, 10, 128)};
  const int tri[3] = {0, 1, 2};
  soft::DrawTriangles(probe.Pixels(), {0, 0, 1, 1}, nullptr, cover, tri, 3);
  once = probe.At(0, 0);
  soft::DrawTriangles(probe.Pixels(), {0, 0, 1, 1}, nullptr, cover, tri, 3);
  twice = probe.At(0, 0);
  ASSERT_NE(once, kGrey);
  ASSERT_NE(once, twice);

  std::mt19937 rng{7};
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE("quad " + std::to_string(i));
    Guarded pic(64, 64, kGrey);
    // A convex quad (turned rectangle), corners on whole pixels as SDL makes them.
    const float cx = uni(16, 48), cy = uni(16, 48), hw = uni(3, 14), hh = uni(3, 14), ang = uni(-3.2f, 3.2f);
    const float cs = std::cos(ang), sn = std::sin(ang);
    float qx[4], qy[4];
    const float corner[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    soft::Vertex q[4];
    for (int k = 0; k < 4; ++k) {
      qx[k] = std::round(cx + corner[k][0] * cs - corner[k][1] * sn);
      qy[k] = std::round(cy + corner[k][0] * sn + corner[k][1] * cs);
      q[k] = V(qx[k], qy[k], 250, 10, 10, 128);
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    soft::DrawTriangles(pic.Pixels(), {0, 0, 64, 64}, nullptr, q, idx, 6);
    int inside = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        ASSERT_NE(pic.At(x, y), twice) << x << "," << y << " blended twice";
        // Centres well inside the quad (half a pixel from every edge) must be covered.
        const float px = x + 0.5f, py = y + 0.5f;
        bool deep = true;
        float sign = 0;
        for (int k = 0; k < 4; ++k) {
          const float ex = qx[(k + 1) % 4] - qx[k], ey = qy[(k + 1) % 4] - qy[k];
          const float len = std::sqrt(ex * ex + ey * ey);
          const float side = (ex * (py - qy[k]) - ey * (px - qx[k])) / len;
          if (sign == 0) sign = side > 0 ? 1 : -1;
          if (side * sign < 0.5f) deep = false;
        }
        if (deep) {
          ++inside;
          ASSERT_EQ(pic.At(x, y), once) << x << "," << y << " left out";
        }
      }
    EXPECT_GT(inside, 0);
  }
}

TEST(SoftTriangles, ClipDegenerateAndFarOffTrianglesStayInsideThePicture) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    soft::Vertex a, b, c;
    soft::Rect clip;
    bool draws;
  } cases[] = {
      {"flat: all corners in a line", V(1, 1, 255, 0, 0, 200), V(10, 10, 255, 0, 0, 200), V(20, 20, 255, 0, 0, 200),
       {0, 0, 32, 24}, false},
      {"a point", V(5, 5, 255, 0, 0, 200), V(5, 5, 255, 0, 0, 200), V(5, 5, 255, 0, 0, 200), {0, 0, 32, 24}, false},
      {"thinner than a pixel's centre", V(3.1f, 1, 255, 0, 0, 255), V(3.4f, 20, 255, 0, 0, 255),
       V(3.3f, 2, 255, 0, 0, 255), {0, 0, 32, 24}, false},
      {"huge, covering it all", V(-1e9f, -1e9f, 0, 255, 0, 255), V(1e9f, -1e9f, 0, 255, 0, 255),
       V(0, 1e9f, 0, 255, 0, 255), {0, 0, 32, 24}, true},
      {"infinite corners", V(-inf, 0, 0, 255, 0, 255), V(inf, 0, 0, 255, 0, 255), V(0, inf, 0, 255, 0, 255),
       {0, 0, 32, 24}, true},
      {"not a number", V(nan, 0, 0, 255, 0, 255), V(30, 0, 0, 255, 0, 255), V(0, 20, 0, 255, 0, 255), {0, 0, 32, 24},
       false},
      {"a clip beyond the picture", V(-50, -50, 0, 0, 255, 255), V(90, -50, 0, 0, 255, 255),
       V(-50, 90, 0, 0, 255, 255), {-100, -100, 400, 400}, true},
      {"an empty clip", V(0, 0, 0, 0, 255, 255), V(30, 0, 0, 0, 255, 255), V(0, 20, 0, 0, 255, 255), {5, 5, 0, 0},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Guarded pic(32, 24, 0xFF000000u);
    const soft::Vertex v[3] = {c.a, c.b, c.c};
    const int idx[3] = {0, 1, 2};
    soft::DrawTriangles(pic.Pixels(), c.clip, nullptr, v, idx, 3);
    EXPECT_TRUE(pic.GuardsIntact());
    int changed = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) changed += pic.At(x, y) != 0xFF000000u;
    EXPECT_EQ(changed > 0, c.draws) << changed << " pixels";
  }
  // Texture coordinates off the texture or not numbers read inside it (a small one here, so a
  // stray read would leave it: the address sanitizer run sees that).
  std::vector<uint32_t> texels(5 * 3, 0x80FF8040u);
  const soft::Pixels tex{texels.data(), 5, 5, 3};
  for (const float t : {nan, inf, -inf, -3.0f, 7.0f, 1.0f}) {
    SCOPED_TRACE(t);
    Guarded pic(32, 24, 0xFF000000u);
    soft::Vertex v[3] = {V(1, 1, 255, 255, 255, 255), V(30, 2, 255, 255, 255, 255), V(3, 22, 255, 255, 255, 255)};
    v[0].u = t, v[1].v = t, v[2].u = v[2].v = t;
    const int idx[3] = {0, 1, 2};
    soft::DrawTriangles(pic.Pixels(), {0, 0, 32, 24}, &tex, v, idx, 3);
    EXPECT_TRUE(pic.GuardsIntact());
  }
  // A clip keeps the pixels outside it and gives the same pixels inside as no clip.
  const soft::Vertex v[3] = {V(-3, 2, 250, 30, 90, 170), V(40, 5, 20, 250, 90, 60), V(8, 30, 90, 30, 250, 220)};
  const int idx[3] = {0, 1, 2};
  Guarded whole(32, 24, 0xFF336699u), part(32, 24, 0xFF336699u);
  soft::DrawTriangles(whole.Pixels(), {0, 0, 32, 24}, nullptr, v, idx, 3);
  soft::DrawTriangles(part.Pixels(), {7, 4, 11, 9}, nullptr, v, idx, 3);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool in = x >= 7 && x < 18 && y >= 4 && y < 13;
      EXPECT_EQ(part.At(x, y), in ? whole.At(x, y) : 0xFF336699u) << x << "," << y;
    }
}

TEST(SoftTriangles, AMeshBetweenTwoCopiesKeepsItsPlaceAmongSdlsDraws) {
  // SDL queues its copies; the filler writes pixels at once. A copy, the mesh over it, a copy
  // over both: the same picture as SDL drawing all three.
  Bitmap pics[2];
  for (int k = 0; k < 2; ++k) {
    auto r = rt::Headless(kW, kH);
    r->SetSoftTriangles(k == 1);
    auto a = Ramp(*r, 24, 20), b = Ramp(*r, 9, 7);
    DrawList list;
    list.AddQuad(rt::Quad({-40, -30, 60, 50}, a, Color::FromBytes(255, 255, 255, 200), 0));
    const DrawVertex tri[3] = {{Layout(10, 10), {0, 0}, Color::FromBytes(255, 0, 0, 160)},
                               {Layout(80, 20), {1, 0}, Color::FromBytes(0, 255, 0, 160)},
                               {Layout(30, 70), {0, 1}, Color::FromBytes(0, 0, 255, 160)}};
    const int idx[3] = {0, 1, 2};
    list.AddMesh(1, -1, b, tri, 3, idx, 3);
    list.AddQuad(rt::Quad({-10, -20, 40, 30}, a, Color::FromBytes(255, 255, 255, 140), 2));
    r->BeginFrame(Color::FromBytes(0, 0, 0));
    r->Submit(list);
    r->EndFrame();
    ASSERT_TRUE(r->ReadPixels(pics[k]));
  }
  EXPECT_EQ(Differing(pics[0], pics[1]), 0);
}

}  // namespace softtri
