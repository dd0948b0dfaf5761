// The scoring screen, the busiest screen of the game (two dolls, the judges' effects, particles,
// the comment feed, two counters), in the shipped main scene, beside the idle home screen of
// the same run: per frame, the CPU part (update and draw list) and the whole software-rendered
// frame at 540 x 960. Each case reports p50 and p99 over its frames (milliseconds), in wall time
// and in the main thread's own CPU time (thread_*: the same frames without the time a shared
// machine took the core away). PASTELIA_BENCH_FRAMES=1 prints every frame with its end on the
// monotonic clock, to line a slow frame up with `perf record -k CLOCK_MONOTONIC --time`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "bench/support/FrameStats.h"
#include "engine/app/App.h"
#include "engine/render/Renderer.h"
#include "engine/render/DrawList.h"
#include "engine/scene/World.h"
#include "game/app/Boot.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/popup/hint/HintPopup.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/home/HomeScreen.h"
#include "tests/support/RealGame.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using benchsupport::Ms;
using benchsupport::ThreadMs;
using benchsupport::Percentile;

// The program's start, headless on the virtual clock at 540 x 960, a fresh profile.
struct Game : testsupport::RealGame {
  Game() : RealGame("bench-battle", testsupport::HeadlessConfig(540, 960, 2)) {}
  // `seconds` of frames, each timed: the update, the draw list, then the rasteriser.
  size_t commands = 0;  // the most draw commands a measured frame had
  // Wall times go to cpu/whole, the thread's CPU times of the same steps to cpuT/wholeT.
  void Measure(double seconds, std::vector<double>& cpu, std::vector<double>& whole,
               std::vector<double>& cpuT, std::vector<double>& wholeT) {
    commands = 0;
    engine::DrawList list;
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      const double c0 = ThreadMs();
      const auto t0 = Clock::now();
      app->RunFrame();
      const auto t1 = Clock::now();
      const double c1 = ThreadMs();
      list.Clear();
      app->world().CollectDraw(list);
      const auto t2 = Clock::now();
      const double c2 = ThreadMs();
      app->DrawNow();
      const auto t3 = Clock::now();
      const double c3 = ThreadMs();
      commands = std::max(commands, list.commands.size());
      cpu.push_back(Ms(t2 - t0));
      whole.push_back(Ms(t1 - t0) + Ms(t3 - t2));
      cpuT.push_back(c2 - c0);
      wholeT.push_back((c1 - c0) + (c3 - c2));
      if (getenv("PASTELIA_BENCH_FRAMES")) {
        timespec m{};
        clock_gettime(CLOCK_MONOTONIC, &m);
        const engine::RenderStats& st = app->renderer()->Stats();
        fprintf(stderr, "frame %d cpu %.3f (thread %.3f) whole %.3f (thread %.3f) passes %d rects %d end %ld.%09ld\n", i,
                Ms(t2 - t0), c2 - c0, whole.back(), wholeT.back(), st.softPasses, st.damageRects,
                static_cast<long>(m.tv_sec), static_cast<long>(m.tv_nsec));
      }
    }
  }
};

void Report(benchmark::State& state, const std::vector<double>& cpu, const std::vector<double>& whole,
            const std::vector<double>& cpuT, const std::vector<double>& wholeT, size_t commands) {
  state.counters["thread_cpu_p50_ms"] = Percentile(cpuT, 0.5);
  state.counters["thread_cpu_p99_ms"] = Percentile(cpuT, 0.99);
  state.counters["thread_frame_p50_ms"] = Percentile(wholeT, 0.5);
  state.counters["thread_frame_p99_ms"] = Percentile(wholeT, 0.99);
  state.counters["draws_max"] = static_cast<double>(commands);
  state.counters["cpu_p50_ms"] = Percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
  state.counters["frame_p50_ms"] = Percentile(whole, 0.5);
  state.counters["frame_p99_ms"] = Percentile(whole, 0.99);
  state.counters["frames"] = static_cast<double>(cpu.size());
}

// Both cases share one boot: the idle home first, then a scoring screen opened on it. It is
// taken down in main, before the statics it uses go.
std::unique_ptr<Game>& SharedSlot() {
  static std::unique_ptr<Game> game;
  return game;
}
Game& Shared() {
  auto& g = SharedSlot();
  if (!g) g = std::make_unique<Game>();
  return *g;
}

bool ReachHome(Game& g) {
  if (!g.session) return false;
  for (int i = 0; i < 60 * 15; ++i) {
    auto* u = CoreUI::UIManager::Instance();
    if (u && u->homeScr && u->homeScr->node().activeInHierarchy()) return true;
    g.app->RunFrame();
  }
  return false;
}

void BM_IdleHome(benchmark::State& state) {
  Game& g = Shared();
  if (!ReachHome(g)) return state.SkipWithError("the game did not reach its home screen");
  g.Run(2.0);  // the entrance animation settles
  std::vector<double> cpu, whole, cpuT, wholeT;
  for (auto _ : state) g.Measure(4.0, cpu, whole, cpuT, wholeT);
  Report(state, cpu, whole, cpuT, wholeT, g.commands);
}

void BM_ScoringScreen(benchmark::State& state) {
  Game& g = Shared();
  if (!ReachHome(g)) return state.SkipWithError("the game did not reach its home screen");
  std::vector<double> cpu, whole, cpuT, wholeT;
  for (auto _ : state) {
    // As a battle reaches it: a look on theme 1, ticked and submitted on the dress-up screen.
    auto* u = CoreUI::UIManager::Instance();
    u->themeId = 1;
    u->opponentName = "Mina Park";
    u->SpawnGameScreen(-1);
    g.Run(2.0);
    if (!u->gameScr) return state.SkipWithError("no dress-up screen");
    if (u->hintPop) u->hintPop->node().SetActive(false);
    u->gameScr->OnClickTickButton();
    g.Run(1.0);
    u->gameScr->OnClickSubmitButton();
    g.Run(3.6);  // the panels, the countdown
    g.Measure(8.8, cpu, whole, cpuT, wholeT);  // the scoring: effects, pop-ups, the feed, the counters
  }
  Report(state, cpu, whole, cpuT, wholeT, g.commands);
}

}  // namespace

BENCHMARK(BM_IdleHome)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoringScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  SharedSlot().reset();
  benchmark::Shutdown();
  return 0;
}
