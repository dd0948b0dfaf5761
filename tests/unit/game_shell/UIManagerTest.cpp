// The coordinator's own services: launch counting, canvas sizing, delayed actions, the toast's
// timing, the fade's guard against a second tap, and what a spawn of a screen that is not in
// the game yet says.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "ShellFixture.h"
#include "engine/assets/Assets.h"
#include "game/system/CONFIG.h"
#include "game/ui/manager/AssetsManager.h"

namespace {

using shelltest::Shell;

TEST(UIManager, LaunchCounterCountsToFiveAndStops) {
  Shell first;
  const auto dir = first.dir;
  EXPECT_EQ(first.prefs->GetInt(DataCore::CONFIG::KEY_OPEN_APP_TIMES, -1), 1);
  for (int launch = 2; launch <= 6; ++launch) {
    first.world.DestroyImmediate(first.root);
    first.Step();
    Shell::Reset();
    first.root = first.world.CreateRoot("Main");
    first.db = first.root->AddComponent<DataCore::DataBaseManager>(first.prefs.get());
    first.AddCoordinator();
    first.Step();
    EXPECT_EQ(first.prefs->GetInt(DataCore::CONFIG::KEY_OPEN_APP_TIMES, -1), std::min(launch, 5)) << launch;
  }
}

TEST(UIManager, MultiScreenKeepsTheReferenceWidthOrHeight) {
  struct Case {
    int w, h;
    float uiW, uiH;
  };
  const Case cases[] = {{1080, 1920, 1080, 1920}, {1080, 2400, 1080, 2400}, {1536, 2048, 1440, 1920},
                        {540, 960, 1080, 1920}};
  Shell s;
  for (const Case& c : cases) {
    s.ui->MultiScreenUI(c.w, c.h);
    EXPECT_FLOAT_EQ(s.ui->UI_Width, c.uiW) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(s.ui->UI_Height, c.uiH) << c.w << "x" << c.h;
  }
}

TEST(UIManager, DelayedActionsWaitFramesOrSecondsAndSwallowFailures) {
  Shell s;
  int byFrames = 0, bySeconds = 0, now = 0;
  s.ui->StartDelayAction(0, [&] { ++now; });
  s.ui->StartDelayAction(0.0f, [&] { ++now; });
  EXPECT_EQ(now, 2) << "zero frames and zero seconds run at once";

  s.ui->StartDelayAction(3, [&] { ++byFrames; });
  s.ui->StartDelayAction(0.5f, [&] { ++bySeconds; });
  s.ui->StartDelayAction(1, [] { throw std::runtime_error("boom"); });
  s.Step();
  s.Step();
  EXPECT_EQ(byFrames, 0);
  s.Step();
  EXPECT_EQ(byFrames, 1) << "after three frame ends";
  s.Run(0.40);
  EXPECT_EQ(bySeconds, 0);
  s.Run(0.15);
  EXPECT_EQ(bySeconds, 1);
}

// The steps: fade and scale in over 0.35 s while waiting duration + 0.35 s from the start, then
// a 0.25 s fade out; a 0.75 s toast starts fading at 1.1 s and is gone at 1.35 s.
TEST(UIManager, ToastFadesInHoldsThenFadesOutAndHides) {
  Shell s;
  engine::Text* t = s.ui->notiTxt.Get();
  s.ui->ShowNotification("Saved To Library", 0.75f);
  EXPECT_TRUE(t->node().activeSelf());
  EXPECT_EQ(t->text(), "Saved To Library");
  s.Run(0.36);
  EXPECT_NEAR(t->color.a, 1.0f, 1e-3f);
  EXPECT_NEAR(t->node().localScale().x, 1.0f, 1e-3f);
  s.Run(0.72);  // 1.08 s: holding
  EXPECT_NEAR(t->color.a, 1.0f, 1e-3f);
  EXPECT_TRUE(t->node().activeSelf());
  s.Run(0.14);  // 1.22 s: fading out
  EXPECT_GT(t->color.a, 0.2f);
  EXPECT_LT(t->color.a, 0.8f);
  s.Run(0.16);  // 1.38 s: gone
  EXPECT_FALSE(t->node().activeSelf());

  // A second toast while one shows restarts from nothing with the new text.
  s.ui->ShowNotification("Not Enough Key", 0.75f);
  s.Run(0.5);
  s.ui->ShowNotification("All items are unlocked!", 0.75f);
  EXPECT_EQ(t->text(), "All items are unlocked!");
  EXPECT_NEAR(t->color.a, 0.0f, 1e-3f);
  EXPECT_NEAR(t->node().localScale().x, 0.0f, 1e-3f);
  s.Run(0.9);  // past the first toast's fade-out time
  EXPECT_TRUE(t->node().activeSelf()) << "the first toast's fade-out must not hide the second";
  EXPECT_NEAR(t->color.a, 1.0f, 1e-3f);

  s.ui->HideNotification();
  EXPECT_FALSE(t->node().activeSelf());
}

TEST(UIManager, FadeRunsItsCallbackOnceAndHideFadeRunsAtOnceWhenNotShowing) {
  Shell s;
  int faded = 0, hidden = 0;
  s.ui->HideFade([&] { ++hidden; });
  EXPECT_EQ(hidden, 1);
  s.ui->FadeFullScreen([&] { ++faded; });
  s.ui->FadeFullScreen([&] { ++faded; });  // a second tap while the fade is up
  s.Run(0.55);
  EXPECT_EQ(faded, 1);
  EXPECT_NEAR(s.ui->fadeImg->color.a, 1.0f, 1e-3f);
  s.ui->HideFade([&] { ++hidden; });
  s.Run(0.55);
  EXPECT_EQ(hidden, 2);
  EXPECT_FALSE(s.ui->fadeImg->node().activeSelf());
}

// Screens and popups whose layouts are not registered yet: each spawn operation tells the player
// instead of failing silently (or logging a layout error), and makes nothing.
TEST(UIManager, ASpawnOfAScreenNotInTheGameSaysComingSoonAndMakesNothing) {
  Shell s;
  engine::Assets assets(s.world, engine::DataFolder{}, nullptr);
  assets.layouts().Register("settingsPop", [](engine::Node* parent) { return parent->AddChild("settings"); });
  engine::Node* n = s.root->AddChild("AssetsManager");
  auto* am = n->AddComponent<CoreUI::AssetsManager>();
  am->screenTrans = n->AddChild("screens");
  am->popupTrans = n->AddChild("popups");
  am->assetTrans = n->AddChild("assets");
  am->furnitureTrans = n->AddChild("rooms");
  engine::Text* toast = s.ui->notiTxt.Get();
  using UI = CoreUI::UIManager;
  struct Case {
    const char* button;
    void (*spawn)(UI&);
  };
  const Case cases[] = {
      {"Battle", [](UI& u) { u.SpawnRandomThemeScreen(); }},
      {"Daily", [](UI& u) { u.SpawnDailyBonusPopup(); }},
      {"Ranking", [](UI& u) { u.SpawnLeaderBoardPopup(); }},
      {"Gallery", [](UI& u) { u.SpawnArchivesScreen(); }},
      {"Collection", [](UI& u) { u.SpawnCollectionScreen(); }},
      {"Rooms", [](UI& u) { u.SpawnFurnitureScreen(); }},
  };
  for (const Case& c : cases) {
    s.ui->HideNotification();
    c.spawn(*s.ui);
    EXPECT_TRUE(toast->node().activeSelf()) << c.button;
    EXPECT_EQ(toast->text(), UI::COMING_SOON) << c.button;
    s.Run(0.2);
    EXPECT_EQ(am->screenTrans->ChildCount() + am->popupTrans->ChildCount(), 0u) << c.button;
  }
  // A registered one is made without a word.
  s.ui->HideNotification();
  s.ui->SpawnSettingsPopup();
  s.Run(0.2);
  EXPECT_FALSE(toast->node().activeSelf());
  EXPECT_EQ(am->popupTrans->ChildCount(), 1u);
  CoreUI::AssetsManager::ResetInstance();
}

// The home screen comes with the medium rectangle hidden: it is asked before the spawner.
TEST(UIManager, SpawnHomeScreenHidesTheMediumRectangleFirst) {
  Shell s;
  std::vector<bool> shown;
  s.ui->showMrecHook = [&](bool show) { shown.push_back(show); };
  s.ui->SpawnHomeScreen();
  EXPECT_EQ(shown, std::vector<bool>{false});
}

}  // namespace
