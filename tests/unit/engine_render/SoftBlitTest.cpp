// The engine's blitter against SDL 2.26's software renderer: the same unscaled copies (opaque,
// blended, mirrored, modulated, clipped) and fills give the same pixels, and the renderer's
// draws keep their order when SDL-drawn and engine-drawn commands alternate.
#include <SDL.h>

#include <cstring>
#include <random>

#include "RenderTestUtil.h"
#include "engine/render/SoftBlit.h"

using namespace engine;

namespace {

constexpr int kW = 160, kH = 120;

// Random ARGB pixels: a quarter fully transparent, a quarter opaque, the rest any alpha.
std::vector<uint32_t> RandomPixels(std::mt19937& rng, int n) {
  std::vector<uint32_t> px(static_cast<size_t>(n));
  for (uint32_t& p : px) {
    p = rng();
    const int kind = int(rng() % 4);
    if (kind == 0) p &= 0x00FFFFFFu;
    if (kind == 1) p |= 0xFF000000u;
  }
  return px;
}

// A bare SDL software renderer over an RGB888 surface holding `under`, with one streaming
// texture holding `pic`.
struct Bare {
  SDL_Surface* out = nullptr;
  SDL_Renderer* r = nullptr;
  SDL_Texture* t = nullptr;
  Bare(const std::vector<uint32_t>& under, const std::vector<uint32_t>& pic, int pw, int ph) {
    out = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    std::memcpy(out->pixels, under.data(), under.size() * 4);
    r = SDL_CreateSoftwareRenderer(out);
    t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
    SDL_UpdateTexture(t, nullptr, pic.data(), pw * 4);
  }
  ~Bare() {
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(out);
  }
  const uint32_t* Pixels() {
    SDL_RenderFlush(r);
    return static_cast<const uint32_t*>(out->pixels);
  }
};

// Pixels whose colour (not the unused top byte) differs.
int Differing(const uint32_t* a, const uint32_t* b, int n) {
  int bad = 0;
  for (int i = 0; i < n; ++i) bad += ((a[i] ^ b[i]) & 0x00FFFFFFu) != 0;
  return bad;
}

struct BlitCase {
  const char* name;
  SDL_Rect region;  // in the 64 x 48 picture
  int x, y;         // where its top-left lands
  int flip;         // SDL_RendererFlip
  bool blend;
  soft::Mod mod;
  SDL_Rect clip;  // w == 0: none
};

void PrintTo(const BlitCase& c, std::ostream* os) { *os << c.name; }

class SoftBlitArithmetic : public ::testing::TestWithParam<BlitCase> {};

TEST_P(SoftBlitArithmetic, GivesSdlsPixels) {
  const BlitCase& k = GetParam();
  constexpr int PW = 64, PH = 48;
  std::mt19937 rng{7};
  const std::vector<uint32_t> pic = RandomPixels(rng, PW * PH);
  std::vector<uint32_t> under(size_t(kW * kH));
  for (uint32_t& p : under) p = rng() | 0xFF000000u;

  Bare bare(under, pic, PW, PH);
  SDL_SetTextureBlendMode(bare.t, k.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(bare.t, k.mod.r, k.mod.g, k.mod.b);
  SDL_SetTextureAlphaMod(bare.t, k.mod.a);
  if (k.clip.w > 0) SDL_RenderSetClipRect(bare.r, &k.clip);
  const SDL_Rect dst{k.x, k.y, k.region.w, k.region.h};
  if (k.flip == SDL_FLIP_NONE) SDL_RenderCopy(bare.r, bare.t, &k.region, &dst);
  else SDL_RenderCopyEx(bare.r, bare.t, &k.region, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(k.flip));

  std::vector<uint32_t> ours = under;
  const soft::Pixels out{ours.data(), kW, kW, kH};
  const soft::Pixels from{const_cast<uint32_t*>(pic.data()), PW, PW, PH};
  const soft::Rect clip = k.clip.w > 0 ? soft::Rect{k.clip.x, k.clip.y, k.clip.w, k.clip.h} : soft::Rect{0, 0, kW, kH};
  soft::Blit(out, clip, from, {k.region.x, k.region.y, k.region.w, k.region.h}, k.x, k.y,
             (k.flip & SDL_FLIP_HORIZONTAL) != 0, (k.flip & SDL_FLIP_VERTICAL) != 0, k.blend, k.mod);
  EXPECT_EQ(Differing(ours.data(), bare.Pixels(), kW * kH), 0);
  EXPECT_NE(Differing(ours.data(), under.data(), kW * kH), 0) << "the case draws nothing";
}

constexpr soft::Mod kPlain{};
constexpr soft::Mod kTint{200, 90, 255, 255};
constexpr soft::Mod kFade{255, 255, 255, 140};
constexpr soft::Mod kBoth{30, 250, 120, 77};

INSTANTIATE_TEST_SUITE_P(
    Copies, SoftBlitArithmetic,
    ::testing::Values(
        BlitCase{"blend", {0, 0, 64, 48}, 10, 20, SDL_FLIP_NONE, true, kPlain, {}},
        BlitCase{"blend of an odd region, odd widths", {3, 5, 37, 21}, 1, 2, SDL_FLIP_NONE, true, kPlain, {}},
        BlitCase{"opaque copy", {0, 0, 64, 48}, 50, 30, SDL_FLIP_NONE, false, kPlain, {}},
        BlitCase{"blend mirrored left-right", {2, 1, 61, 45}, 7, 9, SDL_FLIP_HORIZONTAL, true, kPlain, {}},
        BlitCase{"blend mirrored top-bottom", {0, 4, 64, 41}, 30, 3, SDL_FLIP_VERTICAL, true, kPlain, {}},
        BlitCase{"blend mirrored both ways", {5, 0, 58, 48}, 60, 50, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL, true,
                 kPlain, {}},
        BlitCase{"opaque copy mirrored", {0, 0, 63, 48}, 12, 40, SDL_FLIP_HORIZONTAL, false, kPlain, {}},
        BlitCase{"colour tint, blended", {0, 0, 64, 48}, 20, 20, SDL_FLIP_NONE, true, kTint, {}},
        BlitCase{"fade, blended", {0, 0, 64, 48}, 20, 20, SDL_FLIP_NONE, true, kFade, {}},
        BlitCase{"tint and fade, blended", {1, 1, 50, 40}, 90, 70, SDL_FLIP_NONE, true, kBoth, {}},
        BlitCase{"colour tint, copied", {0, 0, 64, 48}, 20, 20, SDL_FLIP_NONE, false, kTint, {}},
        BlitCase{"tint and fade, mirrored", {0, 0, 64, 48}, 20, 20, SDL_FLIP_HORIZONTAL, true, kBoth, {}},
        BlitCase{"clipped blend", {0, 0, 64, 48}, 10, 20, SDL_FLIP_NONE, true, kPlain, {25, 31, 29, 13}},
        BlitCase{"clipped, mirrored", {0, 0, 64, 48}, 10, 20, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL, true, kPlain,
                 {13, 22, 47, 33}},
        BlitCase{"clipped opaque copy, mirrored", {0, 0, 64, 48}, 10, 20, SDL_FLIP_HORIZONTAL, false, kPlain,
                 {33, 21, 17, 40}},
        BlitCase{"clipped tint", {0, 0, 64, 48}, 10, 20, SDL_FLIP_VERTICAL, true, kBoth, {11, 25, 50, 9}},
        BlitCase{"past the top-left corner", {0, 0, 64, 48}, -21, -13, SDL_FLIP_NONE, true, kPlain, {}},
        BlitCase{"past the bottom-right corner, mirrored", {0, 0, 64, 48}, 130, 95, SDL_FLIP_HORIZONTAL, true, kPlain,
                 {}}),
    [](const ::testing::TestParamInfo<BlitCase>& i) { return "case" + std::to_string(i.index); });

// Every alpha over random destinations, for blended fills (whose division by 255 is done
// with shifts 4 pixels at a time) and plain ones, clipped and not.
TEST(SoftFill, GivesSdlsPixelsForEveryAlpha) {
  std::mt19937 rng{11};
  std::vector<uint32_t> under(size_t(kW * kH));
  for (uint32_t& p : under) p = rng() | 0xFF000000u;
  int drawn = 0;
  for (int a = 0; a < 256; ++a) {
    for (const bool blend : {true, false}) {
      if (!blend && a % 37) continue;
      const uint8_t r = uint8_t(rng()), g = uint8_t(rng()), b = uint8_t(rng());
      const SDL_Rect rect{int(rng() % 40) - 10, int(rng() % 30) - 10, 37 + int(rng() % 140), 5 + int(rng() % 120)};
      const SDL_Rect clip{int(rng() % 30), int(rng() % 20), 60 + int(rng() % 100), 50 + int(rng() % 70)};
      const bool clipped = a % 3 == 0;
      SCOPED_TRACE("alpha " + std::to_string(a) + (blend ? " blended" : " written") + (clipped ? ", clipped" : ""));
      Bare bare(under, {0}, 1, 1);
      SDL_SetRenderDrawBlendMode(bare.r, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(bare.r, r, g, b, uint8_t(a));
      if (clipped) SDL_RenderSetClipRect(bare.r, &clip);
      SDL_RenderFillRect(bare.r, &rect);
      std::vector<uint32_t> ours = under;
      soft::Fill({ours.data(), kW, kW, kH}, clipped ? soft::Rect{clip.x, clip.y, clip.w, clip.h} : soft::Rect{0, 0, kW, kH},
                 {rect.x, rect.y, rect.w, rect.h}, r, g, b, uint8_t(a), blend);
      ASSERT_EQ(Differing(ours.data(), bare.Pixels(), kW * kH), 0);
      drawn += Differing(ours.data(), under.data(), kW * kH) > 0;
    }
  }
  EXPECT_GT(drawn, 250);
}

// ---- through the renderer --------------------------------------------------------------

TexturePtr RandomTexture(Renderer& r, std::mt19937& rng, int w, int h, bool opaque) {
  Bitmap img;
  img.Resize(w, h);
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    const uint32_t v = rng();
    img.rgba[i] = uint8_t(v), img.rgba[i + 1] = uint8_t(v >> 8), img.rgba[i + 2] = uint8_t(v >> 16);
    img.rgba[i + 3] = opaque ? 255 : (v >> 30) == 0 ? 0 : (v >> 30) == 1 ? 255 : uint8_t(v >> 24);
  }
  return r.CreateTexture(img, "random");
}

// A frame of random sprites at their natural size (mirrored, tinted, faded, clipped, some
// drawn from a region), solid rectangles, and a triangle mesh that SDL draws between them.
DrawList RandomFrame(std::mt19937& rng, const std::vector<TexturePtr>& tex, int frame) {
  DrawList list;
  list.AddClip(rt::Px(kW, kH, 20, 15, 90, 70));
  list.AddClip(rt::Px(kW, kH, 70, 40, 85, 77));
  const Color tints[4] = {Color::White(), Color::FromBytes(255, 160, 90), Color::FromBytes(255, 255, 255, 120),
                          Color::FromBytes(90, 200, 255, 200)};
  for (int i = 0; i < 24; ++i) {
    const int kind = int(rng() % 8);
    const int clip = int(rng() % 3) - 1;
    const uint32_t key = uint32_t(i);
    if (kind == 0) {
      const Color c = Color::FromBytes(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng() % 2 ? 255 : rng()));
      list.AddQuad(rt::Quad(rt::Px(kW, kH, int(rng() % 140) - 10, int(rng() % 100) - 10, 5 + int(rng() % 60),
                                   5 + int(rng() % 50)),
                            nullptr, c, key, clip));
      continue;
    }
    if (kind == 1) {
      const float x = float(int(rng() % kW) - kW / 2), y = float(int(rng() % kH) - kH / 2);
      const DrawVertex v[3] = {{{x, y}, {0, 0}, Color::White()},
                               {{x + 50, y + 10}, {1, 0}, Color::FromBytes(255, 255, 255, 160)},
                               {{x + 10, y - 45}, {0, 1}, Color::White()}};
      const int idx[3] = {0, 1, 2};
      list.AddMesh(key, clip, tex[rng() % tex.size()], v, 3, idx, 3);
      continue;
    }
    const TexturePtr& t = tex[rng() % tex.size()];
    const int rw = 8 + int(rng() % uint32_t(t->Width() - 8)), rh = 8 + int(rng() % uint32_t(t->Height() - 8));
    const int rx = int(rng() % uint32_t(t->Width() - rw + 1)), ry = int(rng() % uint32_t(t->Height() - rh + 1));
    const Color tint = tints[(i + (kind == 2 ? frame : 0)) % 4];  // kind 2: a tint that changes every frame
    DrawCommand c = rt::Quad(rt::Px(kW, kH, int(rng() % 170) - 20, int(rng() % 130) - 20, rw, rh), t, tint, key, clip);
    c.src = {float(rx), float(ry), float(rw), float(rh)};
    // A mirror is a negative extent.
    if (kind == 3) c.local.x += c.local.w, c.local.w = -c.local.w;
    if (kind == 4) c.local.y += c.local.h, c.local.h = -c.local.h;
    list.AddQuad(c);
  }
  return list;
}

// The same frames drawn by the engine's blitter and by SDL's, incremental and whole, over a
// few frames so the tint cache's copies are made and then used.
TEST(SoftBlitRenderer, RandomFramesMatchSdlsPictures) {
  for (const bool incremental : {false, true}) {
    SCOPED_TRACE(incremental ? "incremental" : "whole frames");
    std::unique_ptr<Renderer> r[2];
    std::vector<TexturePtr> tex[2];
    for (int k = 0; k < 2; ++k) {
      r[k] = rt::Headless(kW, kH);
      ASSERT_NE(r[k], nullptr);
      r[k]->SetSoftBlits(k == 1);
      r[k]->SetIncremental(incremental);
      std::mt19937 rng{3};
      for (int i = 0; i < 4; ++i) tex[k].push_back(RandomTexture(*r[k], rng, 30 + 13 * i, 25 + 9 * i, i == 0));
    }
    int tinted = 0;
    for (int frame = 0; frame < 9; ++frame) {
      Bitmap pic[2];
      for (int k = 0; k < 2; ++k) {
        // Each list three times: a tint seen again gets its copy, the third time it is drawn
        // from it (incremental: only the changes redraw).
        std::mt19937 rng{uint32_t(100 + frame / 3)};
        DrawList list = RandomFrame(rng, tex[k], frame);
        r[k]->BeginFrame(Color::FromBytes(30, 60, 90));
        r[k]->Submit(list);
        r[k]->EndFrame();
        ASSERT_TRUE(r[k]->ReadPixels(pic[k]));
      }
      tinted += r[1]->Stats().tintHits + r[1]->Stats().tintBuilds;
      ASSERT_EQ(pic[0].rgba, pic[1].rgba) << "frame " << frame;
    }
    if (!incremental) {
      EXPECT_GT(tinted, 0) << "the tint cache's copies were drawn too";
    }
  }
}

// SDL queues its draws and runs them later (a window's renderer batches them); the engine
// writes at once. A mesh (drawn by SDL) between two copies (drawn by the engine) must still
// land between them, in a software window as headless.
TEST(SoftBlitRenderer, SdlDrawsBetweenEngineDrawsKeepTheirOrder) {
  const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "software window" : "headless");
    if (window && !video) continue;
    RendererSettings settings;
    settings.headless = !window;
    settings.width = kW;
    settings.height = kH;
    auto r = Renderer::Create(settings);
    ASSERT_NE(r, nullptr);
    if (!r->Software()) continue;  // an accelerated window: SDL draws everything
    r->SetView({float(kW), float(kH)});
    const Color red = Color::FromBytes(220, 20, 20), blue = Color::FromBytes(20, 20, 220);
    TexturePtr under = rt::Solid(*r, 40, 40, red), over = rt::Solid(*r, 10, 10, blue);
    DrawList list;
    list.AddQuad(rt::Quad(rt::Px(kW, kH, 20, 20, 40, 40), under, Color::White(), 0));
    const float x0 = -kW / 2 + 20, y1 = kH / 2 - 20;  // the mesh covers the first copy's top-left part
    const DrawVertex v[3] = {{{x0, y1}, {0, 0}, Color::White()},
                             {{x0 + 60, y1}, {1, 0}, Color::White()},
                             {{x0, y1 - 60}, {0, 1}, Color::White()}};
    const int idx[3] = {0, 1, 2};
    list.AddMesh(1, -1, rt::Solid(*r, 8, 8, Color::FromBytes(20, 200, 20)), v, 3, idx, 3);
    list.AddQuad(rt::Quad(rt::Px(kW, kH, 22, 22, 10, 10), over, Color::White(), 2));
    list.AddQuad(rt::Quad(rt::Px(kW, kH, 40, 22, 6, 6), nullptr, Color::FromBytes(250, 250, 0), 3));
    r->BeginFrame(Color::Black());
    r->Submit(list);
    r->EndFrame();
    Bitmap img;
    ASSERT_TRUE(r->ReadPixels(img));
    EXPECT_EQ(rt::At(img, 25, 25), (rt::Rgba{20, 20, 220, 255}));  // the last copy over the mesh
    EXPECT_EQ(rt::At(img, 42, 24), (rt::Rgba{250, 250, 0, 255}));  // the fill over the mesh
    EXPECT_EQ(rt::At(img, 35, 21), (rt::Rgba{20, 200, 20, 255}));  // the mesh over the first copy
    EXPECT_EQ(rt::At(img, 55, 55), (rt::Rgba{220, 20, 20, 255}));  // the first copy alone
  }
  if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The pixel pointer a texture keeps is the software renderer's own storage: SDL draws what is
// there, and a later update of the texture shows through it.
TEST(SoftBlitRenderer, StreamingTexturesKeepTheirPixelsInPlace) {
  auto r = rt::Headless(8, 8);
  ASSERT_NE(r, nullptr);
  TexturePtr t = rt::Solid(*r, 4, 4, Color::FromBytes(10, 20, 30));
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->SoftPixels(), nullptr);
  EXPECT_EQ(t->SoftPixels()[5], 0xFF0A141Eu);
  const std::vector<uint32_t> fresh(16, 0xFF405060u);
  ASSERT_EQ(SDL_UpdateTexture(t->Handle(), nullptr, fresh.data(), 16), 0);
  EXPECT_EQ(t->SoftPixels()[5], 0xFF405060u);
  void* locked = nullptr;
  int pitch = 0;
  ASSERT_EQ(SDL_LockTexture(t->Handle(), nullptr, &locked, &pitch), 0);
  SDL_UnlockTexture(t->Handle());
  EXPECT_EQ(locked, t->SoftPixels());
  EXPECT_EQ(pitch, t->SoftPitch() * 4);
  // SDL's own copy of it (the engine's blitter off) reads the same storage.
  r->SetSoftBlits(false);
  DrawList list;
  list.AddQuad(rt::Quad(rt::Px(8, 8, 2, 2, 4, 4), t));
  r->BeginFrame(Color::Black());
  r->Submit(list);
  r->EndFrame();
  Bitmap img;
  ASSERT_TRUE(r->ReadPixels(img));
  EXPECT_EQ(rt::At(img, 3, 3), (rt::Rgba{0x40, 0x50, 0x60, 255}));
}

}  // namespace
