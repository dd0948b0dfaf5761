// The software renderer copies opaque regions without blending and draws scaled plain copies
// from copies made at their drawn size. Both must give the pixels a plain SDL blend gives,
// and anything with a transparent pixel must keep blending.
#include <SDL.h>

#include <cstdlib>

#include "RenderTestUtil.h"
#include "engine/render/RenderTarget.h"

using namespace engine;
using rt::At;
using rt::Px;
using rt::Quad;

namespace {

constexpr int W = 64, H = 48;
const Color kClear = Color::FromBytes(200, 30, 90);

// A picture whose every pixel differs from its neighbours, so a sample taken one pixel off shows.
Bitmap Pattern(int w, int h, int holeX = -1, int holeY = -1, uint8_t holeAlpha = 0) {
  Bitmap img;
  img.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.Pixel(x, y);
      p[0] = uint8_t(x * 37 + y * 11), p[1] = uint8_t(y * 29 + x * 3), p[2] = uint8_t((x ^ y) * 17);
      p[3] = (x == holeX && y == holeY) ? holeAlpha : 255;
    }
  return img;
}

// The same draw by a bare SDL software renderer: a blended, unmodulated SDL_RenderCopy.
Bitmap BareCopy(const Bitmap& pic, SDL_Rect src, SDL_Rect dst) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pic.rgba.data()), pic.width, pic.height,
                                                      32, pic.width * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, argb);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, kClear.R8(), kClear.G8(), kClear.B8(), 255);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, t, &src, &dst);
  SDL_RenderFlush(r);
  Bitmap img;
  img.Resize(W, H);
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), W * 4);
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(s);
  SDL_FreeSurface(out);
  return img;
}

int MaxDiff(const Bitmap& a, const Bitmap& b) {
  int worst = 0;
  for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
  return a.rgba.size() == b.rgba.size() ? worst : 999;
}

struct Case {
  const char* name;
  int holeX, holeY;  // a transparent pixel (-1: none)
  SDL_Rect src;
  SDL_Rect dst;      // output pixels
  int tolerance;     // largest channel difference from the bare blend
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class OpaqueCopy : public ::testing::TestWithParam<Case> {};

// Drawn three frames, so the cached copies at the drawn size are made and then used.
TEST_P(OpaqueCopy, MatchesABareBlendedCopy) {
  const Case& k = GetParam();
  auto r = rt::Headless(W, H);
  ASSERT_NE(r, nullptr);
  const Bitmap pic = Pattern(40, 30, k.holeX, k.holeY);
  TexturePtr tex = r->CreateTexture(pic, "pattern");
  ASSERT_NE(tex, nullptr);
  Bitmap ours;
  for (int frame = 0; frame < 3; ++frame) {
    DrawList list;
    DrawCommand c = Quad(Px(W, H, k.dst.x, k.dst.y, k.dst.w, k.dst.h), tex);
    c.src = {float(k.src.x), float(k.src.y), float(k.src.w), float(k.src.h)};
    list.AddQuad(c);
    r->BeginFrame(kClear);
    r->Submit(list);
    r->EndFrame();
    ASSERT_TRUE(r->ReadPixels(ours));
    EXPECT_LE(MaxDiff(ours, BareCopy(pic, k.src, k.dst)), k.tolerance) << k.name << ", frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Regions, OpaqueCopy,
    ::testing::Values(
        // Opaque pictures: copied (and pre-scaled) without blending, bit for bit the blend.
        Case{"opaque, natural size", -1, -1, {0, 0, 40, 30}, {5, 7, 40, 30}, 0},
        Case{"opaque, enlarged by an odd factor", -1, -1, {0, 0, 40, 30}, {1, 2, 61, 43}, 0},
        Case{"opaque, shrunk", -1, -1, {0, 0, 40, 30}, {10, 10, 17, 13}, 0},
        Case{"opaque region of a picture with a hole", 2, 2, {10, 5, 20, 20}, {3, 4, 50, 37}, 0},
        // A transparent pixel inside the region: still blended (the blend's rounding may
        // differ from SDL's scaled blend by a level or two).
        Case{"hole inside the region, natural size", 12, 9, {0, 0, 40, 30}, {5, 7, 40, 30}, 0},
        Case{"hole inside the region, scaled", 12, 9, {0, 0, 40, 30}, {0, 0, 60, 45}, 2}),
    [](const ::testing::TestParamInfo<Case>& i) { return "case" + std::to_string(i.index); });

TEST(OpaqueCopyHoles, ATransparentOrHalfPixelStillShowsWhatIsBehindIt) {
  auto r = rt::Headless(W, H);
  ASSERT_NE(r, nullptr);
  for (const uint8_t alpha : {uint8_t(0), uint8_t(128)}) {
    const Bitmap pic = Pattern(8, 8, 3, 4, alpha);
    TexturePtr tex = r->CreateTexture(pic, "holed");
    ASSERT_NE(tex, nullptr);
    EXPECT_FALSE(tex->Opaque());
    for (const int size : {8, 16}) {  // natural size and the pre-scaled copy
      Bitmap img;
      for (int frame = 0; frame < 3; ++frame) {
        DrawList list;
        list.AddQuad(Quad(Px(W, H, 0, 0, size, size), tex));
        r->BeginFrame(kClear);
        r->Submit(list);
        r->EndFrame();
        ASSERT_TRUE(r->ReadPixels(img));
      }
      const int f = size / 8;
      const rt::Rgba got = At(img, 3 * f, 4 * f);
      const uint8_t* p = pic.Pixel(3, 4);
      for (int ch = 0; ch < 3; ++ch) {
        const int clear = ch == 0 ? kClear.R8() : ch == 1 ? kClear.G8() : kClear.B8();
        const int want = (p[ch] * alpha + clear * (255 - alpha)) / 255;
        EXPECT_NEAR(got[ch], want, 2) << "alpha " << int(alpha) << ", size " << size << ", channel " << ch;
      }
    }
  }
}

TEST(OpaqueCopyRegions, RegionsAreOpaqueOnlyWhenEveryPixelIs) {
  auto r = rt::Headless(W, H);
  ASSERT_NE(r, nullptr);
  TexturePtr whole = r->CreateTexture(Pattern(20, 10), "whole");
  TexturePtr holed = r->CreateTexture(Pattern(20, 10, 5, 3), "holed");
  ASSERT_TRUE(whole && holed);
  EXPECT_TRUE(whole->Opaque());
  EXPECT_TRUE(whole->RegionOpaque(0, 0, 20, 10));
  EXPECT_FALSE(whole->RegionOpaque(15, 0, 10, 10)) << "outside the picture";
  EXPECT_FALSE(holed->Opaque());
  struct {
    int x, y, w, h;
    bool opaque;
  } cases[] = {
      {0, 0, 20, 10, false},  // the whole picture
      {5, 3, 1, 1, false},    // the hole itself
      {0, 0, 20, 3, true},    // the rows above it
      {0, 4, 20, 6, true},    // the rows below it
      {6, 0, 14, 10, true},   // right of it: the longest opaque run of its row
      {4, 2, 3, 3, false},    // around it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(holed->RegionOpaque(c.x, c.y, c.w, c.h), c.opaque) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    EXPECT_EQ(holed->RegionOpaque(c.x, c.y, c.w, c.h), c.opaque) << "asked again";
  }
}

TEST(OpaqueCopyRegions, AColourKeyCountsAsTransparent) {
  auto r = rt::Headless(W, H);
  ASSERT_NE(r, nullptr);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 20, 30));
  SDL_Rect corner{0, 0, 1, 1};
  SDL_FillRect(s, &corner, SDL_MapRGB(s->format, 255, 0, 255));
  TexturePtr plain = r->CreateTexture(s, "no alpha");
  SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, 255, 0, 255));
  TexturePtr keyed = r->CreateTexture(s, "keyed");
  SDL_FreeSurface(s);
  ASSERT_TRUE(plain && keyed);
  EXPECT_TRUE(plain->Opaque());
  EXPECT_FALSE(keyed->Opaque());
  EXPECT_FALSE(keyed->RegionOpaque(0, 0, 2, 2));
  EXPECT_TRUE(keyed->RegionOpaque(1, 0, 3, 4));
}

// A render target's pixels change from frame to frame, so its scaled or tinted draws must never
// come from a copy made in an earlier frame.
TEST(OpaqueCopyRegions, ARenderTargetDrawnScaledOrTintedShowsItsNewPixelsEveryFrame) {
  auto r = rt::Headless(W, H);
  ASSERT_NE(r, nullptr);
  RenderTarget target(*r, 8, 8);
  ASSERT_TRUE(target.Valid());
  const Color colours[] = {Color::FromBytes(255, 0, 0), Color::FromBytes(0, 255, 0), Color::FromBytes(0, 0, 255),
                           Color::FromBytes(255, 255, 0)};
  for (const Color tint : {Color::White(), Color::FromBytes(255, 255, 255, 254)}) {
    for (int frame = 0; frame < 4; ++frame) {
      r->BeginFrame(kClear);
      r->PushTarget(target, {8, 8}, {0, 0});
      r->Clear(colours[frame]);
      r->PopTarget();
      DrawList list;
      list.AddQuad(Quad(Px(W, H, 0, 0, 24, 24), target.Texture(), tint));
      r->Submit(list);
      r->EndFrame();
      Bitmap img;
      ASSERT_TRUE(r->ReadPixels(img));
      const rt::Rgba got = At(img, 12, 12), want = rt::Bytes(colours[frame]);
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(got[ch], want[ch], 2) << "frame " << frame << ", channel " << ch;
    }
  }
}

}  // namespace
