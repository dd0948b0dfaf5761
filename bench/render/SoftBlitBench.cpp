// The software output's own rasterisers on their own: a 540x960 frame of 200 unscaled sprites
// and 20 translucent rectangles through the renderer with the engine's blitter (Arg 1) or with
// SDL's copies and fills (Arg 0), and the span filler alone on turned and sheared quads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftQuad.h"

namespace engine {
namespace {

constexpr int kOutW = 540, kOutH = 960;

// Opaque middle, soft edge, clear corners, as character parts and icons have.
Bitmap SoftEdged(int w, int h, int seed) {
  Bitmap b;
  b.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.Pixel(x, y);
      const float dx = (x - w * 0.5f) / (w * 0.5f), dy = (y - h * 0.5f) / (h * 0.5f);
      const float d = std::sqrt(dx * dx + dy * dy);
      p[0] = uint8_t(120 + seed * 30 + x % 64), p[1] = uint8_t(200 - y % 96), p[2] = uint8_t(160 + seed * 20);
      p[3] = d < 0.7f ? 255 : d < 1.0f ? uint8_t(255 * (1.0f - d) / 0.3f) : 0;
    }
  return b;
}

void BM_UnscaledFrame(benchmark::State& state) {
  RendererSettings s;
  s.headless = true;
  s.width = kOutW;
  s.height = kOutH;
  auto r = Renderer::Create(s);
  r->SetView({float(kOutW), float(kOutH)});  // one unit a pixel: every sprite at its natural size
  r->SetSoftBlits(state.range(0) != 0);
  const int sizes[4][2] = {{128, 128}, {192, 256}, {256, 256}, {96, 160}};
  std::vector<TexturePtr> tex;
  for (int i = 0; i < 4; ++i) tex.push_back(r->CreateTexture(SoftEdged(sizes[i][0], sizes[i][1], i), "sprite"));
  std::mt19937 rng{7};
  DrawList list;
  for (int i = 0; i < 200; ++i) {
    DrawCommand c;
    const int t = i % 4;
    c.texture = tex[size_t(t)];
    c.sortKey = uint32_t(i);
    const float x = float(int(rng() % kOutW) - kOutW / 2 - sizes[t][0] / 2);
    const float y = float(int(rng() % kOutH) - kOutH / 2 - sizes[t][1] / 2);
    c.local = {x, y, float(sizes[t][0]), float(sizes[t][1])};
    if (i % 7 == 3) c.local.x += c.local.w, c.local.w = -c.local.w;  // mirrored
    list.AddQuad(c);
    if (i % 10 == 0) {
      DrawCommand f;
      f.sortKey = uint32_t(i);
      f.color = Color::FromBytes(40, 20, 60, 90);
      f.local = {x, y, 220, 140};
      list.AddQuad(f);
    }
  }
  for (auto _ : state) {
    r->BeginFrame(Color::FromBytes(240, 230, 250));
    r->Submit(list);
    r->EndFrame();
  }
  state.SetLabel(state.range(0) ? "engine's blitter" : "SDL's copies and fills");
}
BENCHMARK(BM_UnscaledFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// 200 quads of a 256x256 picture region, turned (and every other one sheared) over the frame,
// half of them faded: soft::DrawQuad's rows alone.
void BM_SpanFiller(benchmark::State& state) {
  std::vector<uint32_t> out(size_t(kOutW) * kOutH, 0xFF203040u);
  const Bitmap pic = SoftEdged(256, 256, 1);
  std::vector<uint32_t> src(size_t(256) * 256);
  for (size_t i = 0; i < src.size(); ++i) {
    const uint8_t* p = &pic.rgba[i * 4];
    src[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
  const soft::Pixels dst{out.data(), kOutW, kOutW, kOutH}, from{src.data(), 256, 256, 256};
  std::mt19937 rng{3};
  struct Q {
    soft::Point p00, p10, p01;
    uint8_t a;
  };
  std::vector<Q> quads;
  for (int i = 0; i < 200; ++i) {
    const float ang = float(int(rng() % 80) - 40) * 3.14159f / 180, x = float(rng() % kOutW), y = float(rng() % kOutH);
    const float shear = i % 2 ? 0.3f : 0.0f;
    const float ux = std::cos(ang) * 128, uy = std::sin(ang) * 128;
    quads.push_back({{x, y}, {x + ux, y + uy}, {x - uy + shear * 128, y + ux}, uint8_t(i % 2 ? 255 : 170)});
  }
  for (auto _ : state) {
    for (const Q& q : quads) soft::DrawQuad(dst, {0, 0, kOutW, kOutH}, from, {0, 0, 256, 256}, q.p00, q.p10, q.p01, 255, 255, 255, q.a);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SpanFiller)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
