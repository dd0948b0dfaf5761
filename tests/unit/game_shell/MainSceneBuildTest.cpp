// The main scene is built in parts, one a frame, on the real clock (no loading frame holds the
// whole build), and in one frame on the virtual clock (scripts keep their timings). Either way
// nothing of it runs before it stands, and it stands the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/manager/UIManager.h"
#include "tests/support/RealGame.h"

namespace {

using testsupport::HasPackagedData;

struct Built {
  int frames = 0;              // frames run until the main scene stood
  int framesWithParts = 0;     // of those, frames in which the scene was part-built
  bool ranWhilePartBuilt = false;  // a part-built root, or the coordinator, was active
  std::vector<std::string> roots;
};

Built BuildOn(bool realClock) {
  engine::AppConfig config = testsupport::HeadlessConfig();
  config.realClock = realClock;
  testsupport::RealGame game(realClock ? "build-real" : "build-virtual", config);
  Built b;
  if (!game.session) return b;
  engine::World& world = game.app->world();
  auto mainRoot = [&world]() -> engine::Node* {
    for (auto& r : world.roots())
      if (r->name() == "Main") return r.get();
    return nullptr;
  };
  const size_t startRoots = world.roots().size();
  // Bounded by frames, not time: the real clock's part that waits for the loading screen's
  // pictures may take many frames on a loaded machine.
  for (; b.frames < 1200; ++b.frames) {
    engine::Node* main = mainRoot();
    if (main && main->activeSelf()) break;
    if (main) {
      ++b.framesWithParts;
      // Everything the build made so far stays inactive, the coordinator too.
      for (size_t i = startRoots; i < world.roots().size(); ++i)
        if (world.roots()[i]->name() != "StartScene" && world.roots()[i]->activeSelf()) {
          ADD_FAILURE() << "active while the build goes on: " << world.roots()[i]->name();
          b.ranWhilePartBuilt = true;
        }
      if (auto* u = CoreUI::UIManager::Instance(); u && u->node().activeInHierarchy()) {
        ADD_FAILURE() << "the coordinator woke while the build goes on";
        b.ranWhilePartBuilt = true;
      }
    }
    game.app->RunFrame();
  }
  game.app->RunFrame();  // the start scene goes at the frame's end
  for (auto& r : world.roots()) b.roots.push_back(r->name() + (r->activeSelf() ? "" : " (inactive)"));
  return b;
}

TEST(MainSceneBuild, IsSpreadOverFramesOnTheRealClockAndStandsAsTheOneFrameBuild) {
  if (!HasPackagedData()) GTEST_SKIP() << "content is not part of this build";
  const Built once = BuildOn(false);
  const Built spread = BuildOn(true);

  EXPECT_LE(once.frames, 3);  // the start scene's two frame ends, then the whole build
  EXPECT_EQ(once.framesWithParts, 0);
  EXPECT_GE(spread.framesWithParts, 6) << "the build's parts should each take a frame of their own";
  EXPECT_LT(spread.frames, 1200);
  EXPECT_FALSE(spread.ranWhilePartBuilt);
  EXPECT_FALSE(once.ranWhilePartBuilt);
  EXPECT_EQ(spread.roots, once.roots);
  EXPECT_EQ(std::count(spread.roots.begin(), spread.roots.end(), "StartScene"), 0);
}

// A spread build still reaches the home screen through the loading screen, and once the
// loading is over the workers' freed memory goes back to the system.
TEST(MainSceneBuild, TheRealClockBuildShowsTheLoadingScreenThenHome) {
  if (!HasPackagedData()) GTEST_SKIP() << "content is not part of this build";
  struct Capture {
    std::vector<std::string> lines;
    Capture() {
      engine::log::SetCaptureSink(
          [](engine::log::Level, std::string_view m, void* u) { static_cast<Capture*>(u)->lines.emplace_back(m); }, this);
    }
    ~Capture() { engine::log::SetCaptureSink(nullptr, nullptr); }
    bool Has(const std::string& part) const {
      return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
  } logs;
  engine::AppConfig config = testsupport::HeadlessConfig();
  config.realClock = true;
  testsupport::RealGame game("build-home", config);
  ASSERT_TRUE(game.session);
  ASSERT_TRUE(game.RunUntil([] {
    auto* u = CoreUI::UIManager::Instance();
    return u && u->loadingScr && u->loadingScr->IsShowing();
  }, 60));
  // The loading screen holds at least 3.5 s of real time, then the 1 s transition.
  EXPECT_TRUE(game.HomeReady(120));
  // Its pictures came from the asset workers and its texts were rasterised before it showed.
  auto* ui = CoreUI::UIManager::Instance();
  ASSERT_TRUE(ui && ui->homeScr);
  engine::Node& home = ui->homeScr->node();
  EXPECT_FALSE(engine::PicturesPending(home));
  EXPECT_FALSE(logs.Has("while its pictures loaded"));
  int unprepared = 0;
  std::function<void(engine::Node&)> visit = [&](engine::Node& n) {
    if (auto* t = n.GetComponent<engine::Text>(); t && t->Prepare()) ++unprepared;
    for (size_t i = 0; i < n.ChildCount(); ++i) visit(*n.Child(i));
  };
  visit(home);
  EXPECT_EQ(unprepared, 0);
  EXPECT_TRUE(game.RunUntil([&] { return logs.Has("loading over:"); }, 60)) << "the arenas were not trimmed";
}

}  // namespace
