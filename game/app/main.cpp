// pastelia: the game's entry point. Parses the command line, starts the app (a window, or
// headless on the virtual clock), builds the first scene, and runs frames, a play script or a
// fixed number of frames.
#include <SDL.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <ctime>
#include <cstdio>
#include <iostream>
#include <numeric>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/FrameProbe.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/testing/Driver.h"
#include "engine/testing/ScriptRunner.h"
#include "game/app/Boot.h"
#include "game/app/DesktopWindow.h"
#include "game/app/ProfileTransfer.h"
#include "game/app/ProgramOptions.h"

namespace {

// Milliseconds since the process started (the kernel's start time, so loading the program and
// its libraries counts too); from main's entry where /proc cannot tell.
double MsSinceProcessStart(std::chrono::steady_clock::time_point mainEntry) {
  std::ifstream stat("/proc/self/stat"), uptime("/proc/uptime");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  double up = 0;
  const size_t close = text.rfind(')');
  if (close != std::string::npos && (uptime >> up)) {
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && rest >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (rest >> startTicks) {
      const double startSec = double(startTicks) / double(sysconf(_SC_CLK_TCK));
      if (up >= startSec) return (up - startSec) * 1000.0;
    }
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mainEntry).count();
}

// The portrait layouts hold shapes from 9:21 (the tallest phones) to 3:4 (a tablet held
// upright); a window outside that shows the canvas at the nearest of them between bars.
constexpr engine::AspectRange kSupportedShapes{9.0f / 21.0f, 3.0f / 4.0f};
// The bars in the art direction's lilac, a base tone for large areas.
const engine::Color kBarColour = engine::Color::FromHex("#E4D4FF");

// A fresh profile folder for a play script run without --profile, removed when main returns.
struct ScratchProfile {
  std::string dir;
  bool Make() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string templ = ((ec ? std::filesystem::path("/tmp") : base) / "pastelia-script-XXXXXX").string();
    if (!mkdtemp(templ.data())) return false;
    dir = templ;
    return true;
  }
  ~ScratchProfile() {
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const auto mainEntry = std::chrono::steady_clock::now();
  // Pixel buffers come and go by the megabyte on the picture workers, and glibc's moving
  // thresholds kept up to 64 MB of freed ones at the top of each worker's heap (80 MB resident
  // at 540x960). Fixed ones: below 32 MB everything stays on the heaps, whose freed tops go
  // back to the system past 1 MB.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 20);
  engine::files::IgnoreFileSizeSignal();  // a full disk fails the write, not the game
  engine::CommandLine cl = game::MakeCommandLine();
  if (!cl.Parse(argc, argv)) {
    std::fprintf(stderr, "pastelia: %s\n\n%s", cl.error().c_str(), cl.Usage().c_str());
    return 2;
  }
  if (cl.Has("help")) {
    std::fputs(cl.Usage().c_str(), stdout);
    return 0;
  }
  if (cl.Has("version")) {
    std::printf("pastelia %s%s\n", PASTELIA_VERSION, game::kDevelopmentBuild ? " (development build)" : "");
    return 0;
  }
  if (cl.Has("export-profile")) return game::ExportProfileTo(cl.Get("profile"), cl.Get("export-profile"));
  if (cl.Has("import-profile")) return game::ImportProfileFrom(cl.Get("profile"), cl.Get("import-profile"));
  for (const std::string& flag : cl.UnusedGiven())
    engine::log::Info("--{} is accepted but not used yet", flag);

  // A play script run by hand never touches the player's own profile.
  ScratchProfile scratch;
  std::string profileDir = cl.Get("profile");
  if (cl.Has("script") && !cl.Has("profile")) {
    if (!scratch.Make()) {
      std::fprintf(stderr, "pastelia: no temporary profile folder could be made for the script\n");
      return 1;
    }
    profileDir = scratch.dir;
    std::fprintf(stderr, "pastelia: no --profile given: the script runs on a fresh profile in %s, removed at exit\n",
                 profileDir.c_str());
  }

  engine::AppConfig config;
  config.headless = cl.Has("headless");
  config.aspects = kSupportedShapes;
  config.barColor = kBarColour;
  config.virtualClock = config.headless || cl.Has("script");
  config.drawEveryFrame = !config.headless;
  // Measured frames run on the real clock and all draw, headless too.
  const bool probing = cl.Has("bench");
  config.realClock = probing;
  if (cl.Has("window")) {
    engine::ParseSize(cl.Get("window"), &config.width, &config.height);
  } else if (!config.headless) {
    // The size the window had when the player last closed it.
    if (auto saved = game::ReadWindowSize(engine::files::ResolveProfileDir(profileDir))) {
      config.width = saved->width;
      config.height = saved->height;
    }
  }
  if (cl.Has("renderer")) engine::ParseBackend(cl.Get("renderer"), &config.renderBackend);
  if (auto seed = cl.GetInt("seed")) config.seed = static_cast<uint64_t>(*seed);
  if (cl.Has("date")) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(cl.Get("date").c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 || d < 1 ||
        d > 31) {
      std::fprintf(stderr, "pastelia: --date wants YYYY-MM-DD, not '%s'\n\n%s", cl.Get("date").c_str(),
                   cl.Usage().c_str());
      return 2;
    }
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;  // midday: a day's worth of frames never crosses midnight
    config.virtualUtcStart = static_cast<int64_t>(timegm(&tm));
  }

  game::BootOptions boot;
  boot.consentRegion = cl.Get("consent-region");
  boot.dataDir = cl.Get("data");
  boot.profileDir = profileDir;
  boot.programPath = argc > 0 ? argv[0] : "";
  boot.net = cl.Get("net");
  boot.remoteConfig = cl.Get("remote-config");
  boot.ads = cl.Get("ads");
  boot.analyticsUrl = cl.Get("analytics-url");
  boot.showFps = cl.Has("show-fps");
  boot.demo = cl.Has("demo");
  boot.debugTools = game::DebugToolsWanted(cl.Has("debug"));
  boot.look = cl.Get("look");

  engine::App app(config);
  if (!app.Init()) return 1;
  auto session = game::Boot(app, boot);
  if (!session) return 1;

  engine::FrameProbe probe;
  // A measured script names the stretch it measures (`phase NAME`; `phase` alone ends it);
  // outside a phase a frame counts under the screen it shows.
  auto phase = std::make_shared<std::string>();
  if (probing) {
    probe.labeler = [phase] {
      if (!phase->empty()) return *phase;
      std::string s = game::TopScreen();
      return s.empty() ? std::string("start") : s;
    };
    app.SetProbe(&probe);
    // Start-up as a player waits for it: from the process's start to the first drawn frame.
    app.AddDrawHook([mainEntry, done = false]() mutable {
      if (done) return;
      done = true;
      std::printf("first frame drawn %.1f ms after the process started\n", MsSinceProcessStart(mainEntry));
    }, false);
    // And the first frame that shows the loading screen, which the main scene's build brings.
    app.AddDrawHook([mainEntry, done = false]() mutable {
      if (done || game::TopScreen() != "LoadingScreen") return;
      done = true;
      std::printf("loading screen drawn %.1f ms after the process started\n", MsSinceProcessStart(mainEntry));
    }, false);
  }

  int exitCode = 0;
  std::vector<double> frameMs;
  if (cl.Has("script")) {
    engine::testing::Driver driver(app);
    engine::testing::ScriptRunner runner(driver);
    session->AddScriptCommands(runner);
    runner.Add("phase", [phase](engine::testing::Driver&, const std::string& a, std::string*) {
      *phase = a;
      return true;
    });
    if (!runner.LoadFile(cl.Get("script"))) {
      std::fprintf(stderr, "pastelia: %s\n", runner.error().c_str());
      return 1;
    }
    exitCode = runner.Run(std::cout) ? 0 : 1;
  } else {
    const long long maxFrames = cl.Has("frames") ? *cl.GetInt("frames") : -1;
    long long n = 0;
    while (!app.QuitRequested() && (maxFrames < 0 || n < maxFrames)) {
      app.RunFrame();
      if (probing) {
        frameMs.push_back(app.LastFrameMs());
      }
      ++n;
    }
  }
  if (!config.headless && !cl.Has("script") && app.WindowedWidth() > 0)
    game::SaveWindowSize(session->profileDir, {app.WindowedWidth(), app.WindowedHeight()});
  if (cl.Has("screenshot") && !app.Screenshot(cl.Get("screenshot"))) {
    std::fprintf(stderr, "pastelia: could not write the screenshot '%s'\n", cl.Get("screenshot").c_str());
    exitCode = exitCode ? exitCode : 1;
  }
  if (cl.Has("dump-tree")) {
    engine::testing::Driver driver(app);
    std::cout << driver.DumpTree();
  }
  if (probing) {
    app.SetProbe(nullptr);
    std::fputs(probe.SummaryText().c_str(), stdout);
    std::printf("memory\n%s", engine::FrameProbe::FormatAccount(probe.MemoryAccount(app.renderer()),
                                                               engine::ReadProcessMemory()).c_str());
    if (!probe.Write(cl.Get("bench"), app.renderer())) exitCode = exitCode ? exitCode : 1;
  }
  if (!frameMs.empty()) {
    std::vector<size_t> order(frameMs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frameMs[a] > frameMs[b]; });
    std::printf("slowest frames:");
    for (size_t i = 0; i < std::min<size_t>(5, order.size()); ++i) std::printf(" #%zu %.1f ms", order[i], frameMs[order[i]]);
    std::printf("\n");
    std::sort(frameMs.begin(), frameMs.end());
    const double mean = std::accumulate(frameMs.begin(), frameMs.end(), 0.0) / frameMs.size();
    std::printf("frames %zu  mean %.3f ms  median %.3f ms  p99 %.3f ms  max %.3f ms\n", frameMs.size(), mean,
                frameMs[frameMs.size() / 2], frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)],
                frameMs.back());
  }
  return exitCode;
}
