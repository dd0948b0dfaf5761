// One 540x960 software frame of 200 sprites (four textures, a quarter of them turned, a third
// tinted with colours that repeat every frame) through DrawList + Renderer::Submit, against the
// same sprites drawn by a bare SDL_Renderer loop on an identical software renderer. The
// "Ratio" case times both in the same run, interleaved, and reports ours / bare.
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr int kW = 540, kH = 960, kSprites = 200;
const Vec2 kView{1080, 1920};  // the game's layout: half a pixel per unit here

struct SpriteSpec {
  int tex;
  Vec2 pos;      // layout units
  Vec2 size;     // layout units
  float angle;   // degrees, counter-clockwise
  Color color;
};

Bitmap MakePicture(int w, int h, int seed) {
  Bitmap b;
  b.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.Pixel(x, y);
      const float dx = (x - w * 0.5f) / (w * 0.5f), dy = (y - h * 0.5f) / (h * 0.5f);
      const float d = std::sqrt(dx * dx + dy * dy);
      p[0] = uint8_t(120 + seed * 30 + x % 64);
      p[1] = uint8_t(200 - y % 96);
      p[2] = uint8_t(160 + seed * 20);
      // Opaque middle, soft edge, clear corners: what character parts and icons look like.
      p[3] = d < 0.7f ? 255 : d < 1.0f ? uint8_t(255 * (1.0f - d) / 0.3f) : 0;
    }
  return b;
}

const int kTexSize[4][2] = {{128, 128}, {192, 256}, {256, 256}, {96, 160}};

std::vector<SpriteSpec> MakeSprites() {
  Random rnd;
  rnd.Seed(7);
  const Color tints[4] = {Color::FromHex("#FFC0DA"), Color::FromHex("#C8E6FF"), Color::FromHex("#D8FFC8"),
                          Color::FromHex("#FFF0B0")};
  std::vector<SpriteSpec> out;
  for (int i = 0; i < kSprites; ++i) {
    SpriteSpec s;
    s.tex = i % 4;
    s.pos = {rnd.Range(-500.0f, 500.0f), rnd.Range(-900.0f, 900.0f)};
    s.size = {float(kTexSize[s.tex][0]), float(kTexSize[s.tex][1])};
    s.angle = (i % 4 == 1) ? rnd.Range(-45.0f, 45.0f) : 0.0f;
    s.color = (i % 3 == 0) ? tints[(i / 3) % 4] : Color::White();
    out.push_back(s);
  }
  return out;
}

// Our path: the sprites as a draw list, submitted each frame.
struct Ours {
  std::unique_ptr<Renderer> r;
  TexturePtr tex[4];
  DrawList list;
  explicit Ours(bool tintCache) {
    RendererSettings s;
    s.headless = true;
    s.width = kW;
    s.height = kH;
    r = Renderer::Create(s);
    r->SetView(kView);
    r->SetTintCacheEnabled(tintCache);
    for (int i = 0; i < 4; ++i) tex[i] = r->CreateTexture(MakePicture(kTexSize[i][0], kTexSize[i][1], i), "t");
    for (const SpriteSpec& sp : MakeSprites()) {
      DrawCommand c;
      c.texture = tex[sp.tex];
      c.color = sp.color;
      c.local = {-sp.size.x / 2, -sp.size.y / 2, sp.size.x, sp.size.y};
      const float a = sp.angle * kPi / 180, cs = std::cos(a), sn = std::sin(a);
      c.transform = {cs, -sn, sn, cs, sp.pos.x, sp.pos.y};
      list.AddQuad(c);
    }
  }
  void Frame() {
    r->BeginFrame(Color::FromHex("#F8F0FF"));
    r->Submit(list);
    r->EndFrame();
  }
};

// The bare loop: the same sprites with plain SDL calls, no sorting, no caching.
struct Bare {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* r = nullptr;
  SDL_Texture* tex[4] = {};
  std::vector<SpriteSpec> sprites = MakeSprites();
  Bare() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    r = SDL_CreateSoftwareRenderer(surface);
    for (int i = 0; i < 4; ++i) {
      Bitmap b = MakePicture(kTexSize[i][0], kTexSize[i][1], i);
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(b.rgba.data(), b.width, b.height, 32, b.width * 4,
                                                          SDL_PIXELFORMAT_RGBA32);
      // The texture layout that blends fastest onto this output, as ours uses.
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      tex[i] = SDL_CreateTextureFromSurface(r, argb);
      SDL_FreeSurface(argb);
      SDL_SetTextureBlendMode(tex[i], SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    }
  }
  ~Bare() {
    for (SDL_Texture* t : tex) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
  void Frame() {
    SDL_SetRenderDrawColor(r, 0xF8, 0xF0, 0xFF, 255);
    SDL_RenderClear(r);
    const float ppu = kW / kView.x;
    for (const SpriteSpec& s : sprites) {
      SDL_Texture* t = tex[s.tex];
      SDL_SetTextureColorMod(t, s.color.R8(), s.color.G8(), s.color.B8());
      SDL_SetTextureAlphaMod(t, s.color.A8());
      const float w = s.size.x * ppu, h = s.size.y * ppu;
      const SDL_FRect dst{kW * 0.5f + s.pos.x * ppu - w / 2, kH * 0.5f - s.pos.y * ppu - h / 2, w, h};
      if (s.angle == 0) {
        // Edges rounded to whole pixels, as ours places them.
        const int x0 = int(std::lround(dst.x)), y0 = int(std::lround(dst.y));
        const SDL_Rect px{x0, y0, int(std::lround(dst.x + w)) - x0, int(std::lround(dst.y + h)) - y0};
        SDL_RenderCopy(r, t, nullptr, &px);
      } else {
        SDL_RenderCopyExF(r, t, nullptr, &dst, -s.angle, nullptr, SDL_FLIP_NONE);
      }
    }
    SDL_RenderFlush(r);
  }
};

void BM_OursSubmit(benchmark::State& state) {
  Ours ours(state.range(0) != 0);
  for (int i = 0; i < 3; ++i) ours.Frame();  // the tint cache fills on the second frame
  for (auto _ : state) ours.Frame();
  state.SetLabel(state.range(0) ? "tint cache on" : "tint cache off");
  state.counters["tintHits"] = ours.r->Stats().tintHits;
}
BENCHMARK(BM_OursSubmit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Every sprite turned (the doll's limbs and hair are): the engine's own span filler for turned
// quads (soft 1) against SDL's turned copies (soft 0), tint cache on.
void BM_TurnedSprites(benchmark::State& state) {
  Ours ours(true);
  ours.r->SetSoftQuads(state.range(0) != 0);
  for (size_t i = 0; i < ours.list.commands.size(); ++i) {
    const float a = (float(i % 17) - 8.0f) * 5.0f * kPi / 180, cs = std::cos(a), sn = std::sin(a);
    Affine2D& m = ours.list.commands[i].transform;
    m.a = cs, m.b = -sn, m.c = sn, m.d = cs;
  }
  for (int i = 0; i < 3; ++i) ours.Frame();
  for (auto _ : state) ours.Frame();
  state.SetLabel(state.range(0) ? "own span filler" : "SDL turned copies");
}
BENCHMARK(BM_TurnedSprites)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BareSdlLoop(benchmark::State& state) {
  Bare bare;
  bare.Frame();
  for (auto _ : state) bare.Frame();
}
BENCHMARK(BM_BareSdlLoop)->Unit(benchmark::kMillisecond);

// Both in one loop, alternating, so machine noise hits them alike.
void BM_Ratio(benchmark::State& state) {
  Ours ours(state.range(0) != 0);
  Bare bare;
  for (int i = 0; i < 3; ++i) {
    ours.Frame();
    bare.Frame();
  }
  using Clock = std::chrono::steady_clock;
  double oursS = 0, bareS = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours.Frame();
    const auto t1 = Clock::now();
    bare.Frame();
    const auto t2 = Clock::now();
    oursS += std::chrono::duration<double>(t1 - t0).count();
    bareS += std::chrono::duration<double>(t2 - t1).count();
  }
  // Both drew the same picture (without the tint cache, to the last bit).
  Bitmap mine;
  ours.r->ReadPixels(mine);
  int worst = 0;
  for (int y = 0; y < kH; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(bare.surface->pixels) + y * bare.surface->pitch;
    for (int x = 0; x < kW; ++x) {
      const uint32_t px = reinterpret_cast<const uint32_t*>(row)[x];  // XRGB
      const uint8_t* m = mine.Pixel(x, y);
      worst = std::max({worst, std::abs(int((px >> 16) & 0xFF) - m[0]), std::abs(int((px >> 8) & 0xFF) - m[1]),
                        std::abs(int(px & 0xFF) - m[2])});
    }
  }
  state.counters["max_pixel_diff"] = worst;
  const double n = double(state.iterations());
  state.counters["ours_ms"] = oursS / n * 1e3;
  state.counters["bare_ms"] = bareS / n * 1e3;
  state.counters["ratio"] = bareS > 0 ? oursS / bareS : 0;
  state.SetLabel(state.range(0) ? "tint cache on" : "tint cache off");
}
BENCHMARK(BM_Ratio)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
