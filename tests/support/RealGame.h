#pragma once
// The real program for tests that need the shipped main scene: the app headless on the virtual
// clock, the session booted on a fresh profile (removed afterwards) with the packaged data, from
// this build's content unless PASTELIA_DATA_DIR points elsewhere.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/scene/Node.h"
#include "game/app/Boot.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/home/HomeScreen.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"

namespace testsupport {

inline std::filesystem::path PackagedDataDir() {
  if (const char* env = std::getenv("PASTELIA_DATA_DIR")) return env;
  return PASTELIA_DATA_DIR;
}
inline bool HasPackagedData() { return std::filesystem::exists(PackagedDataDir() / "Doll" / "doll.skel.json"); }

// Headless on the virtual clock, drawing only when asked, seed 1 (the size is the default's).
inline engine::AppConfig HeadlessConfig(int width = 0, int height = 0, uint64_t seed = 1) {
  engine::AppConfig config;
  config.headless = true;
  config.virtualClock = true;
  config.drawEveryFrame = false;
  if (width > 0 && height > 0) {
    config.width = width;
    config.height = height;
  }
  config.seed = seed;
  return config;
}

// Shared by the tests and the benchmarks that run the shipped game.
struct RealGame {
  std::filesystem::path profile;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<game::Session> session;

  explicit RealGame(const std::string& tag = "scene", const engine::AppConfig& config = HeadlessConfig()) {
    static int n = 0;
    profile = std::filesystem::temp_directory_path() /
              ("pastelia-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(profile);
    app = std::make_unique<engine::App>(config);
    if (!app->Init()) return;
    game::BootOptions boot;
    boot.dataDir = PackagedDataDir().string();
    boot.profileDir = profile.string();
    session = game::Boot(*app, boot);
  }
  virtual ~RealGame() {
    session.reset();
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(profile, ec);
  }
  RealGame(const RealGame&) = delete;
  RealGame& operator=(const RealGame&) = delete;

  // Frames of 1/60 s until `done` holds; false when it never did within `seconds`.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      app->RunFrame();
    }
    return done();
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) app->RunFrame();
  }
  // The home screen in view, the loading screen gone.
  bool HomeReady(double seconds = 20) {
    return RunUntil(
        [] {
          auto* u = CoreUI::UIManager::Instance();
          return u && u->homeScr && u->homeScr->node().activeInHierarchy() && u->loadingScr &&
                 !u->loadingScr->IsShowing() && !u->isFirstLoading;
        },
        seconds);
  }
  engine::World& world() { return app->world(); }
};

}  // namespace testsupport
