// The progress track scrolled end to end in the shipped main scene, headless at 540 x 960:
// per frame, the CPU part (update and draw list) and the whole software-rendered frame, p50,
// p99 and the worst frame (milliseconds), with the recycling list's views made and bound, which
// should stay at about the cells in sight however long the track is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/FrameStats.h"
#include "engine/app/App.h"
#include "engine/render/DrawList.h"
#include "engine/scene/World.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "game/app/Boot.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/home/HomeScreen.h"
#include "game/ui/screen/leaderboard/LeaderboardProgress.h"
#include "tests/support/RealGame.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using benchsupport::Ms;
using benchsupport::Percentile;

struct Game : testsupport::RealGame {
  Game() : RealGame("bench-progress", testsupport::HeadlessConfig(540, 960, 1)) {}
};

void BM_TrackScrolledEndToEnd(benchmark::State& state) {
  Game g;
  if (!g.session) return state.SkipWithError("the game did not boot");
  for (int i = 0; i < 60 * 15; ++i) {
    auto* u = CoreUI::UIManager::Instance();
    if (u && u->homeScr && u->homeScr->node().activeInHierarchy()) break;
    g.app->RunFrame();
  }
  auto* u = CoreUI::UIManager::Instance();
  auto* db = DataCore::DataBaseManager::Instance();
  if (!u || !db) return state.SkipWithError("no coordinator");
  db->SetUserHeart(5000);  // half the track reached, a few steps claimable
  u->SpawnLeaderboardProgress(false);
  g.Run(3.0);
  if (!u->leaderboardScr || !u->leaderboardScr->scroller) return state.SkipWithError("no track screen");
  engine::RecyclingList* list = u->leaderboardScr->scroller->scroller.Get();
  engine::ScrollRect* scroll = list ? list->node().GetComponent<engine::ScrollRect>() : nullptr;
  if (!scroll) return state.SkipWithError("no list");
  std::vector<double> cpu, whole;
  int boundMax = 0, made = 0;
  size_t commands = 0;
  engine::DrawList drawList;
  for (auto _ : state) {
    // Top to bottom and back, in 240 frames each way (4 s at 60 frames a second).
    const int steps = 240;
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        scroll->SetVerticalNormalizedPosition(pass == 0 ? 1 - t : t);
        const auto t0 = Clock::now();
        g.app->RunFrame();
        const auto t1 = Clock::now();
        drawList.Clear();
        g.app->world().CollectDraw(drawList);
        const auto t2 = Clock::now();
        g.app->DrawNow();
        const auto t3 = Clock::now();
        cpu.push_back(Ms(t2 - t0));
        whole.push_back(Ms(t1 - t0) + Ms(t3 - t2));
        commands = std::max(commands, drawList.commands.size());
        boundMax = std::max(boundMax, list->LastBound() - list->FirstBound() + 1);
      }
    }
    made = list->ViewsMade();
  }
  state.counters["steps"] = static_cast<double>(list->CellCount());
  state.counters["views_made"] = made;
  state.counters["bound_max"] = boundMax;
  state.counters["draws_max"] = static_cast<double>(commands);
  state.counters["cpu_p50_ms"] = Percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
  state.counters["cpu_max_ms"] = *std::max_element(cpu.begin(), cpu.end());
  state.counters["frame_p50_ms"] = Percentile(whole, 0.5);
  state.counters["frame_p99_ms"] = Percentile(whole, 0.99);
  state.counters["frame_max_ms"] = *std::max_element(whole.begin(), whole.end());
}

}  // namespace

BENCHMARK(BM_TrackScrolledEndToEnd)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
