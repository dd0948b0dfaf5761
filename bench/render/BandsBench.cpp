// A large turned picture drawn by the span filler on the caller alone and in bands on 1-3
// worker threads; and the cost of one empty round on the pool (the hand-over itself).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/core/ParallelFor.h"
#include "engine/render/SoftBands.h"
#include "engine/render/SoftQuad.h"

namespace engine {
namespace {

void BM_TurnedQuadInBands(benchmark::State& state) {
  const int workers = static_cast<int>(state.range(0)), side = static_cast<int>(state.range(1));
  std::vector<uint32_t> out(540 * 960, 0xFFFFFFFFu), pic(size_t(side) * side);
  for (size_t i = 0; i < pic.size(); ++i) pic[i] = (i % 7 == 0 ? 0x80000000u : 0xFF000000u) | uint32_t(i * 2654435761u >> 8);
  const soft::Pixels dst{out.data(), 540, 540, 960}, src{pic.data(), side, side, side};
  ParallelFor pool(workers);
  const soft::Point p00{100, 80}, p10{100 + side * 0.94f, 80 + side * 0.34f}, p01{100 - side * 0.34f, 80 + side * 0.94f};
  // The quad's box, as the renderer passes it.
  const int x0 = int(p01.x) - 1, x1 = int(p10.x) + 2, y0 = int(p00.y) - 1, y1 = int(p10.y + p01.y - p00.y) + 2;
  const soft::Rect area{std::max(0, x0), std::max(0, y0), std::min(540, x1) - std::max(0, x0), std::min(960, y1) - std::max(0, y0)};
  for (auto _ : state) {
    soft::InBands(&pool, area, [&](const soft::Rect& band) {
      soft::DrawQuad(dst, band, src, {0, 0, side, side}, p00, p10, p01, 255, 255, 255, 255);
    }, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TurnedQuadInBands)->ArgsProduct({{0, 1, 3}, {128, 256, 400}})->Unit(benchmark::kMicrosecond);

void BM_EmptyRound(benchmark::State& state) {
  ParallelFor pool(static_cast<int>(state.range(0)));
  for (auto _ : state) pool.Run(pool.Width(), [](int) {});
}
BENCHMARK(BM_EmptyRound)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
