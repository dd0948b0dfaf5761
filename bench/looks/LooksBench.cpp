// Saved looks in the shipped main scene (headless, 540 x 960, a fresh profile): what a save and a
// photo cost the main thread frame by frame (the snapshot is taken on it; resizing, JPEG encoding
// and the atomic write run on the worker), and the gallery with 200 saved looks, opened and
// scrolled from top to bottom (thumbnails read and decoded on the worker). Frames are timed as
// the program runs them (update, routines, the snapshot at the end of the frame); the idle home
// of the same run is the floor. The worker's results are not waited for inside a frame here, as
// on a real clock. LOOKS_BENCH_FRAMES=1 prints each save's frames (ms) on stderr.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/FrameStats.h"
#include "engine/app/App.h"
#include "engine/scene/World.h"
#include "engine/ui/ScrollRect.h"
#include "game/app/Boot.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/archives/ArchivesScreen.h"
#include "game/ui/screen/home/HomeScreen.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"
#include "engine/ui/RecyclingList.h"
#include "tests/support/RealGame.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using benchsupport::Ms;
using benchsupport::Percentile;

struct Game : testsupport::RealGame {
  Game() : RealGame("bench-looks", testsupport::HeadlessConfig(540, 960, 2)) {}
  double Frame() {
    const auto t0 = Clock::now();
    app->RunFrame();
    return Ms(Clock::now() - t0);
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) app->RunFrame();
  }
  bool ReachHome() {
    if (!session) return false;
    for (int i = 0; i < 60 * 15; ++i) {
      auto* u = CoreUI::UIManager::Instance();
      if (u && u->homeScr && u->homeScr->node().activeInHierarchy() && u->loadingScr && !u->loadingScr->IsShowing())
        return true;
      app->RunFrame();
    }
    return false;
  }
};

std::unique_ptr<Game>& SharedSlot() {
  static std::unique_ptr<Game> game;
  return game;
}
Game& Shared() {
  auto& g = SharedSlot();
  if (!g) {
    g = std::make_unique<Game>();
    if (g->ReachHome()) {
      g->Run(2.0);
      // As on a real clock: a frame never waits for the worker.
      CoreUI::UIManager::Instance()->settleArchiveWork = false;
    }
  }
  return *g;
}

std::vector<double> Idle(Game& g, double seconds) {
  std::vector<double> v;
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) v.push_back(g.Frame());
  return v;
}

// Frames from the request until the save reports; the report's outcome.
std::optional<bool> TimedSave(Game& g, const std::function<void(CoreUI::UIManager::SaveAct)>& start,
                              std::vector<double>& frames) {
  auto result = std::make_shared<std::optional<bool>>();
  const auto t0 = Clock::now();
  start([result](bool ok) { *result = ok; });
  frames.push_back(Ms(Clock::now() - t0));  // the request itself, inside the tap's frame
  // Frames back to back until the report, at most 20 s of real time: the fsyncs of the atomic
  // write take what the disk takes, while the virtual clock runs frames as fast as they go.
  const auto limit = Clock::now() + std::chrono::seconds(20);
  while (!result->has_value() && Clock::now() < limit) frames.push_back(g.Frame());
  return *result;
}

void ReportSave(benchmark::State& state, const std::vector<double>& idle, const std::vector<std::vector<double>>& saves) {
  const double floor = Percentile(idle, 0.5);
  std::vector<double> worst, extra;
  double frames = 0;
  for (const auto& s : saves) {
    worst.push_back(*std::max_element(s.begin(), s.end()));
    double e = 0;
    for (double f : s) e += std::max(0.0, f - floor);
    extra.push_back(e);
    frames += static_cast<double>(s.size());
  }
  state.counters["idle_frame_p50_ms"] = floor;
  state.counters["worst_frame_p50_ms"] = Percentile(worst, 0.5);
  state.counters["worst_frame_max_ms"] = *std::max_element(worst.begin(), worst.end());
  state.counters["main_thread_extra_p50_ms"] = Percentile(extra, 0.5);
  state.counters["saves"] = static_cast<double>(saves.size());
  (void)frames;
}

void BM_SaveLook(benchmark::State& state) {
  Game& g = Shared();
  auto* ui = CoreUI::UIManager::Instance();
  if (!g.session || !ui) return state.SkipWithError("the game did not reach its home screen");
  const std::vector<double> idle = Idle(g, 2.0);
  std::vector<std::vector<double>> saves;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      std::vector<double> frames;
      ui->editArchiveId = -1;
      if (TimedSave(g, [ui](auto act) { ui->SaveToArchives(act, 1); }, frames) != true)
        return state.SkipWithError("a save failed");
      if (std::getenv("LOOKS_BENCH_FRAMES")) {
        for (double f : frames) if (f > 0.05) fprintf(stderr, "%.2f ", f);
        fprintf(stderr, "\n");
      }
      saves.push_back(std::move(frames));
      g.Run(0.1);
      if (std::getenv("LOOKS_BENCH_FRAMES")) {
        std::vector<double> after = Idle(g, 0.5);
        fprintf(stderr, "after: p50 %.4f\n", Percentile(after, 0.5));
      }
    }
  }
  ReportSave(state, idle, saves);
}

void BM_SavePhoto(benchmark::State& state) {
  Game& g = Shared();
  auto* ui = CoreUI::UIManager::Instance();
  if (!g.session || !ui) return state.SkipWithError("the game did not reach its home screen");
  const std::vector<double> idle = Idle(g, 2.0);
  std::vector<std::vector<double>> saves;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      std::vector<double> frames;
      if (TimedSave(g, [ui](auto act) { ui->SaveToGallery(act); }, frames) != true)
        return state.SkipWithError("a photo failed");
      saves.push_back(std::move(frames));
      g.Run(0.1);
    }
  }
  ReportSave(state, idle, saves);
}

// 200 saved looks (one real save, its thumbnail copied to the other 199), the gallery opened,
// then scrolled from the top to the bottom over 4 s and back over 2 s.
void BM_Gallery200(benchmark::State& state) {
  Game& g = Shared();
  auto* ui = CoreUI::UIManager::Instance();
  auto* db = DataCore::DataBaseManager::Instance();
  if (!g.session || !ui || !db) return state.SkipWithError("the game did not reach its home screen");
  constexpr int kLooks = 200;
  const int first = db->GetAmountSavedArchives() + 1;
  std::vector<double> ignored;
  ui->editArchiveId = -1;
  if (TimedSave(g, [ui](auto act) { ui->SaveToArchives(act, 1); }, ignored) != true)
    return state.SkipWithError("a save failed");
  const std::string source = ui->GetThumbnailPath(first);
  for (int id = 1; id <= kLooks; ++id) {
    if (id == first) continue;
    std::error_code ec;
    fs::copy_file(source, ui->GetThumbnailPath(id), fs::copy_options::overwrite_existing, ec);
    db->SetArchivesFullItem(id, db->GetArchivesFullItem(first));
  }
  db->SetAmountSavedArchives(kLooks);
  const std::vector<double> idle = Idle(g, 1.0);
  std::vector<double> open, scroll;
  int views = 0;
  for (auto _ : state) {
    ui->SpawnArchivesScreen();
    for (int i = 0; i < 90; ++i) open.push_back(g.Frame());  // the transition-less entry, 1.5 s
    if (!ui->archivesScr || !ui->archivesScr->archivesScroll) return state.SkipWithError("no gallery");
    engine::ScrollRect* rect = ui->archivesScr->archivesRect->GetComponent<engine::ScrollRect>();
    if (!rect) return state.SkipWithError("no scroll rect");
    for (int i = 0; i <= 240; ++i) {
      rect->SetVerticalNormalizedPosition(1.0f - static_cast<float>(i) / 240.0f);
      scroll.push_back(g.Frame());
    }
    engine::RecyclingList* list = ui->archivesScr->archivesScroll->scroller.Get();
    if (!list || !list->ViewFor(list->CellCount() - 1)) return state.SkipWithError("the scroll never reached the last row");
    for (int i = 0; i <= 120; ++i) {
      rect->SetVerticalNormalizedPosition(static_cast<float>(i) / 120.0f);
      scroll.push_back(g.Frame());
    }
    views = ui->archivesScr->archivesScroll->scroller->ViewsMade();
  }
  state.counters["idle_frame_p50_ms"] = Percentile(idle, 0.5);
  state.counters["open_worst_ms"] = *std::max_element(open.begin(), open.end());
  state.counters["scroll_p50_ms"] = Percentile(scroll, 0.5);
  state.counters["scroll_p99_ms"] = Percentile(scroll, 0.99);
  state.counters["scroll_worst_ms"] = *std::max_element(scroll.begin(), scroll.end());
  state.counters["row_views"] = views;
  state.counters["rows"] = static_cast<double>(ui->archivesScr->archivesScroll->_data.size());
}

}  // namespace

BENCHMARK(BM_SaveLook)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePhoto)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gallery200)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  SharedSlot().reset();
  benchmark::Shutdown();
  return 0;
}
