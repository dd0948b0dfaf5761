// A furnished room in the shipped main scene: entering it (every frame from the spawn until
// its last picture is on screen: the worst one and how long the pictures took), panning it end
// to end (frame times), and the memory a room costs at 540 x 960 and 1080 x 1920 (its own
// texture bytes, the process's resident growth over the home screen, and what is left once it
// is left). With a display (run it under xvfb-run) the game runs in a real window on the real
// clock, so the picture loads are paced as a player sees them; without one it runs headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/FrameStats.h"
#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/scene/World.h"
#include "engine/ui/ScrollRect.h"
#include "game/app/Boot.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/home/HomeScreen.h"
#include "game/ui/screen/inside_room/InsideRoom.h"
#include "game/ui/screen/inside_room/InsideRoomScreen.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using benchsupport::Ms;
using benchsupport::Percentile;

// Resident memory of this process (kB from /proc), in MB.
double RssMb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      in >> kb;
      return kb / 1024.0;
    }
    std::getline(in, key);
  }
  return 0;
}

// The process's peak resident memory so far (VmHWM), in MB.
double PeakRssMb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      in >> kb;
      return kb / 1024.0;
    }
    std::getline(in, key);
  }
  return 0;
}

bool HasDisplay() { return std::getenv("DISPLAY") && *std::getenv("DISPLAY"); }

struct Game {
  fs::path profile;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<game::Session> session;
  bool windowed = false;

  Game(int w, int h) {
    profile = fs::temp_directory_path() / ("pastelia-rooms-bench-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(w));
    fs::create_directories(profile);
    engine::AppConfig config;
    windowed = HasDisplay();
    config.headless = !windowed;
    config.virtualClock = !windowed;
    config.drawEveryFrame = true;
    config.width = w;
    config.height = h;
    config.seed = 2;
    app = std::make_unique<engine::App>(config);
    if (!app->Init()) return;
    game::BootOptions boot;
    boot.dataDir = PASTELIA_DATA_DIR;
    boot.profileDir = profile.string();
    session = game::Boot(*app, boot);
  }
  ~Game() {
    session.reset();
    app.reset();
    std::error_code ec;
    fs::remove_all(profile, ec);
  }
  // One frame, drawn, timed.
  double Frame() {
    const auto t0 = Clock::now();
    app->RunFrame();
    if (!windowed) app->DrawNow();
    return Ms(Clock::now() - t0);
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Frame();
  }
  template <typename F>
  bool RunUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
};

bool ReachHome(Game& g) {
  if (!g.session) return false;
  return g.RunUntil(
      [] {
        auto* u = CoreUI::UIManager::Instance();
        return u && u->homeScr && u->homeScr->node().activeInHierarchy();
      },
      60 * 20);
}

// Room 1 furnished: every piece placed (the most pictures a room loads), alternating variants.
void Furnish(int room) {
  auto* db = DataCore::DataBaseManager::Instance();
  for (int n = 1; n <= 12; ++n) db->SetChoosedFurnitureItemId(room, n, 1 + n % 2);
  db->SetAmountItemsFurnitureRoom(room, 12);
}

size_t RoomsInMemory() {
  auto* am = CoreUI::AssetsManager::Instance();
  if (!am || !am->furnitureTrans) return 0;
  size_t n = 0;
  for (const auto& c : am->furnitureTrans->children())
    if (!c->IsDestroying()) ++n;
  return n;
}

void BM_Room(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Game g(w, h);
  if (!ReachHome(g)) return state.SkipWithError("the game did not reach its home screen");
  g.Run(2.0);
  auto* u = CoreUI::UIManager::Instance();
  // The idle home screen of the same run, for scale: the frame a player already has.
  std::vector<double> home;
  for (int i = 0; i < 120; ++i) home.push_back(g.Frame());
  Furnish(1);
  Furnish(2);
  auto* assets = g.app->world().Get<engine::Assets>();
  const double cacheHome = assets ? static_cast<double>(assets->textures().Bytes()) / (1024.0 * 1024.0) : 0;
  std::vector<double> pan;
  double loadMs = 0, roomMb = 0, rssRoom = 0, peakRoom = 0, afterLeaveMb = 0, rooms = 0;
  for (auto _ : state) {
    // Entering: from the spawn until every picture of the room is in.
    const auto t0 = Clock::now();
    u->SpawnInsideRoomScreen(1);
    const bool in = g.RunUntil(
        [&] {
          return u->insideRoom && u->insideRoomScr && u->insideRoomScr->node().activeInHierarchy() &&
                 u->insideRoom->PendingPictures() == 0 && u->insideRoom->PictureCount() > 0;
        },
        600);
    if (!in) return state.SkipWithError("the room's pictures did not all arrive");
    loadMs = Ms(Clock::now() - t0);
    if (!u->insideRoom) return state.SkipWithError("the room did not open");
    roomMb = static_cast<double>(u->insideRoom->PictureBytes()) / (1024.0 * 1024.0);
    rssRoom = RssMb();
    peakRoom = PeakRssMb();
    // Panning end to end and back over 4 s, as a drag moves the content.
    CoreUI::InsideRoom* room = u->insideRoom.Get();
    const int frames = 240;
    for (int i = 0; i < frames; ++i) {
      const float t = static_cast<float>(i) / (frames - 1);
      const float x = room->MAX_X_VALUE * (t < 0.5f ? (1 - 4 * t) : (4 * t - 3));
      room->content->SetAnchoredPosition({x, 0});
      pan.push_back(g.Frame());
    }
    // Room 2 replaces room 1: never two rooms at once.
    u->SpawnInsideRoomScreen(2);
    g.RunUntil([&] { return u->insideRoom && u->insideRoom->id == 2 && u->insideRoom->PendingPictures() == 0; }, 600);
    g.Run(0.2);
    rooms = static_cast<double>(RoomsInMemory());
    // Leaving: the room's pictures go.
    if (auto* am = CoreUI::AssetsManager::Instance()) am->ReleaseAllFurnitureRoom();
    g.Run(0.5);
    afterLeaveMb = RoomsInMemory() == 0 && assets ? static_cast<double>(assets->textures().Bytes()) / (1024.0 * 1024.0)
                                                   : -1;
  }
  state.counters["enter_ms"] = loadMs;
  state.counters["pan_p50_ms"] = Percentile(pan, 0.5);
  state.counters["pan_p99_ms"] = Percentile(pan, 0.99);
  state.counters["room_tex_MB"] = roomMb;
  state.counters["rss_in_room_MB"] = rssRoom;
  state.counters["rss_peak_MB"] = peakRoom;
  state.counters["home_p50_ms"] = Percentile(home, 0.5);
  state.counters["rooms_alive"] = rooms;
  // The shared texture cache before entering and after leaving: rooms never add to it.
  state.counters["cache_home_MB"] = cacheHome;
  state.counters["cache_after_MB"] = afterLeaveMb;
  state.counters["windowed"] = g.windowed ? 1 : 0;
}

// The worst frame of an entry: each frame from the spawn until the last picture is in.
void BM_EnterRoomWorstFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Game g(w, h);
  if (!ReachHome(g)) return state.SkipWithError("the game did not reach its home screen");
  g.Run(2.0);
  auto* u = CoreUI::UIManager::Instance();
  Furnish(1);
  std::vector<double> frames;
  for (auto _ : state) {
    u->SpawnInsideRoomScreen(1);
    for (int i = 0; i < 600; ++i) {
      frames.push_back(g.Frame());
      if (u->insideRoom && u->insideRoomScr && u->insideRoomScr->node().activeInHierarchy() &&
          u->insideRoom->PendingPictures() == 0 && u->insideRoom->PictureCount() > 0)
        break;
    }
  }
  if (std::getenv("ROOMS_BENCH_FRAMES")) {
    std::string line;
    for (double f : frames) line += std::to_string(static_cast<int>(f + 0.5)) + " ";
    std::fprintf(stderr, "entry frames (ms): %s\n", line.c_str());
  }
  state.counters["worst_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
  state.counters["p50_ms"] = Percentile(frames, 0.5);
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["windowed"] = g.windowed ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_EnterRoomWorstFrame)->Args({540, 960})->Args({1080, 1920})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Room)->Args({540, 960})->Args({1080, 1920})->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
