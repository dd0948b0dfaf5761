// The engine's scaled copy against SDL 2.26's software renderer: the same scaled copies
// (blended, opaque, modulated, mirrored) inside the picture give the same pixels, and a clip
// changes none of the pixels it keeps.
#include <SDL.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/render/SoftScale.h"

namespace engine::soft {
namespace {

constexpr int kScaleW = 200, kScaleH = 150;

// Three generator draws may go into one pixel's making, and the second test can override the
// first: about 3 in 16 pixels get alpha forced to 0, 1 in 4 become opaque, and the rest keep a
// random alpha.
std::vector<uint32_t> Noise(std::mt19937& rng, int n) {
  std::vector<uint32_t> px(static_cast<size_t>(n));
  for (uint32_t& p : px) {
    p = rng();
    if (rng() % 4 == 0) p &= 0x00FFFFFFu;
    if (rng() % 4 == 0) p |= 0xFF000000u;
  }
  return px;
}

// The fixed seed makes every round repeatable, so the round number in a failure is enough to
// replay it. An extra or reordered rng() call changes all the cases after it.
TEST(SoftScaleTest, ScaledCopiesGiveSdlsPixels) {
  std::mt19937 rng(5);
  int compared = 0;
  for (int round = 0; round < 120; ++round) {
    const int pw = 8 + int(rng() % 60), ph = 8 + int(rng() % 50);
    const std::vector<uint32_t> pic = Noise(rng, pw * ph), under = Noise(rng, kScaleW * kScaleH);
    // Inside the picture: SDL scales a copy reaching past its edge through a scratch picture.
    const int w = 4 + int(rng() % 150), h = 4 + int(rng() % 120);
    // The + 1 lets the copy touch the far edge: with w = 150, x runs from 0 to 50, and 50 + 150 is
    // exactly kScaleW.
    const SDL_Rect to{int(rng() % uint32_t(kScaleW - w + 1)), int(rng() % uint32_t(kScaleH - h + 1)), w, h};
    const int rx = int(rng() % uint32_t(pw / 2)), ry = int(rng() % uint32_t(ph / 2));
    // The region stays inside the picture and never becomes empty: with pw = 8 and rx = 3, 5
    // columns remain, at most 4 / 2 = 2 are cut, and 3 are left.
    const SDL_Rect region{rx, ry, pw - rx - int(rng() % uint32_t(pw - rx) / 2), ph - ry - int(rng() % uint32_t(ph - ry) / 2)};
    const bool blend = rng() % 4 != 0, flipX = rng() % 3 == 0, flipY = rng() % 3 == 0;
    const Mod mod = rng() % 2 ? Mod{} : Mod{uint8_t(rng()), uint8_t(rng()), 255, uint8_t(rng())};

    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kScaleW, kScaleH, 32, SDL_PIXELFORMAT_RGB888);
    std::memcpy(out->pixels, under.data(), under.size() * 4);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
    SDL_UpdateTexture(t, nullptr, pic.data(), pw * 4);
    SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(t, mod.a);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip) SDL_RenderCopyEx(r, t, &region, &to, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    else SDL_RenderCopy(r, t, &region, &to);
    // SDL may still hold the copy in its queue; without the flush, out->pixels could be read
    // before it is drawn.
    SDL_RenderFlush(r);

    std::vector<uint32_t> ours = under;
    // Row length is given in pixels here, while SDL_UpdateTexture takes it in bytes.
    const Pixels dst{ours.data(), kScaleW, kScaleW, kScaleH};
    const Pixels src{const_cast<uint32_t*>(pic.data()), pw, pw, ph};
    BlitScaled(dst, {0, 0, kScaleW, kScaleH}, src, {region.x, region.y, region.w, region.h}, {to.x, to.y, to.w, to.h},
               flipX, flipY, blend, mod);
    int bad = 0;
    const uint32_t* sdl = static_cast<const uint32_t*>(out->pixels);
    // The mask drops the top byte, which RGB888 leaves unused and the noise fills with arbitrary
    // values.
    for (int i = 0; i < kScaleW * kScaleH; ++i) bad += ((sdl[i] ^ ours[size_t(i)]) & 0x00FFFFFFu) != 0;
    EXPECT_EQ(bad, 0) << "round " << round << ": " << region.w << "x" << region.h << " to " << w << "x" << h
                      << (blend ? " blended" : " opaque") << (mod.None() ? "" : " modulated") << " flip " << flip;
    ++compared;
    // The surface goes last because the renderer draws into it and sdl points at its pixels.
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(out);
  }
  EXPECT_EQ(compared, 120);
}

TEST(SoftScaleTest, AClipKeepsThePixelsADrawWholeGives) {
  std::mt19937 rng(9);
  for (int round = 0; round < 40; ++round) {
    const int pw = 5 + int(rng() % 40), ph = 5 + int(rng() % 40);
    const std::vector<uint32_t> pic = Noise(rng, pw * ph), under = Noise(rng, kScaleW * kScaleH);
    const Pixels src{const_cast<uint32_t*>(pic.data()), pw, pw, ph};
    // With no SDL picture to match, the target may cross any edge: x starts from -60 to 199 and
    // the width reaches 252.
    const Rect to{int(rng() % 260) - 60, int(rng() % 200) - 50, 3 + int(rng() % 250), 3 + int(rng() % 200)};
    // The clip can pass the output too, up to column 119 + 109 = 228 of 200.
    const Rect clip{int(rng() % 120), int(rng() % 90), 10 + int(rng() % 100), 10 + int(rng() % 80)};
    std::vector<uint32_t> whole = under, clipped = under;
    BlitScaled({whole.data(), kScaleW, kScaleW, kScaleH}, {0, 0, kScaleW, kScaleH}, src, {0, 0, pw, ph}, to, round % 2,
               false, true);
    BlitScaled({clipped.data(), kScaleW, kScaleW, kScaleH}, clip, src, {0, 0, pw, ph}, to, round % 2, false, true);
    for (int y = 0; y < kScaleH; ++y)
      for (int x = 0; x < kScaleW; ++x) {
        const bool inside = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
        const size_t i = size_t(y) * kScaleW + size_t(x);
        // Outside the clip the background must survive in all 32 bits, top byte included.
        ASSERT_EQ(clipped[i], inside ? whole[i] : under[i]) << "round " << round << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace engine::soft
