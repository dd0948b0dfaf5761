// Meshes on the 540x960 software output as the scoring screen draws them: turned icon quads
// fading out (a 120-pixel picture drawn at 30 to 60 pixels), sparkles (a 64-pixel picture at
// 10 to 25), and round dots (solid fans of eight triangles, 2 to 7 pixels across), one mesh per
// particle system. Arg 1: the engine's triangle filler; arg 0: SDL_RenderGeometry.
// BM_MeshVertices: the CPU side alone (vertex conversion, the walk), a mesh whose triangles the
// output does not reach (every corner beyond its right edge).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Random.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr int kMeshW = 540, kMeshH = 960;

Bitmap Blob(int size) {
  Bitmap b;
  b.Resize(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint8_t* p = b.Pixel(x, y);
      const float dx = (x - size * 0.5f) / (size * 0.5f), dy = (y - size * 0.5f) / (size * 0.5f);
      const float d = std::sqrt(dx * dx + dy * dy);
      p[0] = uint8_t(255 - x), p[1] = uint8_t(120 + y), p[2] = 200;
      p[3] = d < 0.6f ? 255 : d < 1.0f ? uint8_t(255 * (1.0f - d) / 0.4f) : 0;
    }
  return b;
}

struct MeshScene {
  std::unique_ptr<Renderer> r;
  TexturePtr icon, sparkle;
  DrawList list;
  Random rnd;

  // `count` turned quads of `tex`, `size` layout units across, one mesh.
  void Quads(const TexturePtr& tex, int count, float minSize, float maxSize, bool fade) {
    std::vector<DrawVertex> v;
    std::vector<int> idx;
    for (int i = 0; i < count; ++i) {
      const Vec2 c{rnd.Range(-500.0f, 500.0f), rnd.Range(-900.0f, 900.0f)};
      const float h = rnd.Range(minSize, maxSize) * 0.5f, a = rnd.Range(-3.0f, 3.0f);
      const float cs = std::cos(a) * h, sn = std::sin(a) * h;
      const Color col = fade ? Color(1, 1, 1, rnd.Range(0.2f, 1.0f)) : Color::White();
      const int base = int(v.size());
      v.push_back({{c.x - cs + sn, c.y - sn - cs}, {0, 1}, col});
      v.push_back({{c.x + cs + sn, c.y + sn - cs}, {1, 1}, col});
      v.push_back({{c.x + cs - sn, c.y + sn + cs}, {1, 0}, col});
      v.push_back({{c.x - cs - sn, c.y - sn + cs}, {0, 0}, col});
      for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    list.AddMesh(1, -1, tex, v.data(), v.size(), idx.data(), idx.size());
  }

  void Dots(int count) {
    std::vector<DrawVertex> v;
    std::vector<int> idx;
    for (int i = 0; i < count; ++i) {
      const Vec2 c{rnd.Range(-500.0f, 500.0f), rnd.Range(-900.0f, 900.0f)};
      const float rad = rnd.Range(2.0f, 7.0f);
      const Color col = Color::FromBytes(255, uint8_t(rnd.Range(150, 250)), 200, uint8_t(rnd.Range(80, 255)));
      const int base = int(v.size());
      v.push_back({c, {0.5f, 0.5f}, col});
      for (int k = 0; k < 8; ++k)
        v.push_back({{c.x + rad * std::cos(k * 0.785398f), c.y + rad * std::sin(k * 0.785398f)}, {0.5f, 0.5f}, col});
      for (int k = 0; k < 8; ++k)
        for (int j : {0, 1 + k, 1 + (k + 1) % 8}) idx.push_back(base + j);
    }
    list.AddMesh(1, -1, nullptr, v.data(), v.size(), idx.data(), idx.size());
  }

  explicit MeshScene(bool soft) {
    RendererSettings s;
    s.headless = true;
    s.width = kMeshW;
    s.height = kMeshH;
    r = Renderer::Create(s);
    r->SetView({1080, 1920});
    r->SetSoftTriangles(soft);
    icon = r->CreateTexture(Blob(120), "icon");
    sparkle = r->CreateTexture(Blob(64), "sparkle");
    rnd.Seed(5);
    // About what a busy second of the scoring screen holds at once.
    for (int i = 0; i < 3; ++i) Quads(icon, 4, 60, 120, true);
    for (int i = 0; i < 2; ++i) Quads(sparkle, 40, 20, 50, true);
    for (int i = 0; i < 6; ++i) Dots(10);
  }
  void Frame() {
    r->BeginFrame(Color::FromHex("#F8F0FF"));
    r->Submit(list);
    r->EndFrame();
  }
};

void BM_Meshes(benchmark::State& state) {
  MeshScene scene(state.range(0) != 0);
  for (auto _ : state) scene.Frame();
  state.counters["triangles"] = double(scene.list.indices.size() / 3);
}
BENCHMARK(BM_Meshes)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_MeshVertices(benchmark::State& state) {
  MeshScene scene(true);
  scene.list.Clear();
  scene.Quads(scene.sparkle, 2000, 20, 50, true);
  // Everything drawn outside the output's picture, so only the conversion and the walk remain.
  for (DrawVertex& v : scene.list.vertices) v.pos.x += 5000;
  for (auto _ : state) scene.Frame();
  state.counters["vertices"] = double(scene.list.vertices.size());
}
BENCHMARK(BM_MeshVertices)->Unit(benchmark::kMicrosecond);

// The frame around the meshes (the clear), to take from the figures above.
void BM_MeshFrameAlone(benchmark::State& state) {
  MeshScene scene(true);
  scene.list.Clear();
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_MeshFrameAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
