// The shipped main scene, built as the program builds it (headless, a fresh profile, the
// packaged data folder). Every function slot a controller calls is set by the scene itself, not
// only by tests: the table below is the one list of those slots, and a screen that lands adds
// its own; a slot left empty on purpose says why, and the test tells when one of those gets
// set. Also what a first launch shows: the loading screen's hold on resume ads, and the
// pointing hand clear of the bottom banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Clipboard.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/scene/World.h"
#include "game/app/Boot.h"
#include "game/ombrel_sdk/CheckQC.h"
#include "game/ombrel_sdk/ServicesManager.h"
#include "game/ombrel_sdk/mediation/MediationManager.h"
#include "game/sound/SoundManager.h"
#include "game/system/DataBaseManager.h"
#include "game/system/NotificationChecker.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/popup/avatars/AvatarsPopup.h"
#include "game/ui/popup/buy_item/BuyItemPopup.h"
#include "game/ui/popup/confirm/ConfirmPopup.h"
#include "game/ui/popup/daily_bonus/DailyBonusPopupController.h"
#include "engine/core/Clock.h"
#include "game/ui/popup/settings/SettingsPopupController.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/game/tools/LookDrop.h"
#include "game/ui/screen/game/drop_gift/GiftDropPopup.h"
#include "game/ui/screen/home/HomeScreen.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"
#include "tests/support/RealGame.h"

namespace {

namespace fs = std::filesystem;

using testsupport::HasPackagedData;
fs::path DataDir() { return testsupport::PackagedDataDir(); }
#define REQUIRE_PACKAGED_DATA() \
  if (!HasPackagedData()) GTEST_SKIP() << "content is not part of this build: no packaged data in " << DataDir()

// The program's start, with the lookups the slot checks need.
struct RealScene : testsupport::RealGame {
  template <typename T>
  T* Find(const char* path) {
    engine::Node* main = nullptr;
    for (auto& r : world().roots())
      if (r->name() == "Main") main = r.get();
    engine::Node* n = main ? main->Find(path) : nullptr;
    return n ? n->GetComponent<T>() : nullptr;
  }
  template <typename T>
  T* Make(const char* key) {
    auto* assets = world().Get<engine::Assets>();
    engine::Node* parent = world().CreateRoot(std::string("slots-") + key);
    engine::Node* n = assets ? assets->layouts().InstantiateNow(key, parent) : nullptr;
    return n ? n->GetComponent<T>() : nullptr;
  }
};

bool Set(const auto& slot) { return static_cast<bool>(slot); }

engine::Node* FindNamed(engine::Node* n, const std::string& name) {
  if (!n) return nullptr;
  if (n->name() == name) return n;
  for (auto& c : n->children())
    if (engine::Node* hit = FindNamed(c.get(), name)) return hit;
  return nullptr;
}

// The node's rectangle in its canvas's layout space (y up, origin at the centre): the box
// around its four transformed corners.
engine::Rect OnCanvas(const engine::Node& n) {
  const engine::Rect r = n.LocalRect();
  const engine::Affine m = n.WorldMatrix();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (engine::Vec2 c : {r.Min(), r.Max(), engine::Vec2{r.x, r.y + r.h}, engine::Vec2{r.x + r.w, r.y}}) {
    const engine::Vec2 p = m.TransformPoint2(c);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

TEST(MainScene, EverySlotAControllerCallsIsSetByTheScene) {
  REQUIRE_PACKAGED_DATA();
  RealScene s;
  ASSERT_TRUE(s.session) << "the game did not boot on " << DataDir();
  ASSERT_TRUE(s.RunUntil([] {
        auto* u = CoreUI::UIManager::Instance();
        return u && u->homeScr;
      }, 10))
      << "the main scene never made its home screen";

  CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
  auto* db = DataCore::DataBaseManager::Instance();
  auto* hooks = s.world().Get<CoreUI::UIHooks>();
  auto* services = s.world().Get<CoreUI::GameServices>();
  auto* sound = CoreSound::SoundManager::Instance();
  auto* mediation = OmbrelSDK::MediationManager::Instance();
  auto* qc = s.Find<OmbrelSDK::CheckQC>("CheckQC");
  auto* remote = s.Find<OmbrelSDK::ServicesManager>("ServicesManager");
  auto* notifications = s.Find<DataCore::NotificationChecker>("NotificationChecker");
  CoreUI::HomeScreen* home = ui->homeScr.Get();
  CoreUI::LoadingScreen* loading = ui->loadingScr.Get();
  auto* settingsPop = s.Make<CoreUI::SettingsPopupController>("settingsPop");
  auto* buyItemPop = s.Make<CoreUI::BuyItemPopup>("buyItemPop");
  auto* confirmPop = s.Make<CoreUI::ConfirmPopup>("confirmPop");
  auto* dropGiftPop = s.Make<CoreUI::GiftDropPopup>("dropGiftPop");
  auto* avatarsPop = s.Make<CoreUI::AvatarsPopup>("avatarsPop");
  auto* dailyPop = s.Make<CoreUI::DailyBonusPopupController>("dailyPop");
  for (const void* owner : std::initializer_list<const void*>{db, hooks, services, sound, mediation, qc, remote,
                                                              notifications, home, loading, settingsPop, buyItemPop,
                                                              confirmPop, dropGiftPop, avatarsPop, dailyPop})
    ASSERT_TRUE(owner) << "a slot owner is missing from the scene";

  struct Slot {
    const char* name;
    bool set;
    // Empty on purpose until something exists; null: the scene must set it.
    const char* emptyBecause = nullptr;
  };
  const Slot slots[] = {
      // The coordinator's service hooks.
      {"UIManager.hideInterAdsHook", Set(ui->hideInterAdsHook)},
      {"UIManager.showInterAdsHook", Set(ui->showInterAdsHook)},
      {"UIManager.isInteAdsLoadingActiveHook", Set(ui->isInteAdsLoadingActiveHook)},
      {"UIManager.reloadBannerHook", Set(ui->reloadBannerHook)},
      {"UIManager.showResumeAdsHook", Set(ui->showResumeAdsHook)},
      {"UIManager.showMrecHook", Set(ui->showMrecHook)},
      {"UIManager.stopReloadingBannerHook", Set(ui->stopReloadingBannerHook)},
      // Screens.
      {"LoadingScreen.setSkipResumeAds", Set(loading->setSkipResumeAds)},
      {"HomeScreen.isPoseTabOpen", Set(home->isPoseTabOpen)},
      {"HomeScreen.setPoseTabOpen", Set(home->setPoseTabOpen)},
      {"HomeScreen.currentPose", Set(home->currentPose)},
      // Popups, as their registered layouts make them.
      {"SettingsPopupController.reloadBanner", Set(settingsPop->reloadBanner)},
      {"BuyItemPopup.reloadBanner", Set(buyItemPop->reloadBanner)},
      {"ConfirmPopup.reloadBanner", Set(confirmPop->reloadBanner)},
      {"GiftDropPopup.reloadBanner", Set(dropGiftPop->reloadBanner)},
      {"DailyBonusPopupController.reloadBanner", Set(dailyPop->reloadBanner)},
      {"ConfirmPopup.deleteArchiveFile", Set(confirmPop->deleteArchiveFile)},
      {"ConfirmPopup.reloadArchives", Set(confirmPop->reloadArchives)},
      {"AvatarsPopup.setSkipResumeAds", Set(avatarsPop->setSkipResumeAds),
       "a stand-in for tests: empty sets MediationManager::IsSkipResumeAds itself"},
      {"AvatarsPopup.isSkipResumeAds", Set(avatarsPop->isSkipResumeAds),
       "a stand-in for tests: empty reads MediationManager::IsSkipResumeAds itself"},
      // The player record.
      {"DataBaseManager.isRewardedAdReady", Set(db->isRewardedAdReady)},
      {"DataBaseManager.showDailyBonusPopup", Set(db->showDailyBonusPopup)},
      {"DataBaseManager.notiChecker", Set(db->notiChecker)},
      {"DataBaseManager.onNewDayCounted", Set(db->onNewDayCounted),
       "an observer: nothing in the game listens to a counted day (the notification request is made directly)"},
      // What shared widgets ask of the game.
      {"UIHooks.playSound", Set(hooks->playSound)},
      {"UIHooks.stopSound", Set(hooks->stopSound)},
      {"UIHooks.showMrec", Set(hooks->showMrec)},
      {"UIHooks.remoteBool", Set(hooks->remoteBool)},
      {"UIHooks.uiHeight", Set(hooks->uiHeight)},
      // What the dress-up screen asks of the services and of screens still to come.
      {"GameServices.showRewarded", Set(services->showRewarded)},
      {"GameServices.showInterAds", Set(services->showInterAds)},
      {"GameServices.reloadBanner", Set(services->reloadBanner)},
      {"GameServices.isDropGiftPopupShowing", Set(services->isDropGiftPopupShowing)},
      {"GameServices.isFullScreenAdShowing", Set(services->isFullScreenAdShowing)},
      {"GameServices.hasBGSelectionScreen", Set(services->hasBGSelectionScreen)},
      // The saved looks: the placeholder picture (pixels for a save, a texture for a card), the
      // profile folder the thumbnails go to, and the album kept inside the test's profile.
      {"UIManager.defaultArchiveTex", Set(ui->defaultArchiveTex)},
      {"UIManager.defaultArchivePixels", Set(ui->defaultArchivePixels)},
      {"UIManager.persistentDataPath", !ui->persistentDataPath.empty()},
      {"UIManager.picturesDir", !ui->picturesDir.empty()},
      {"SoundManager.showingScreens", Set(sound->showingScreens)},
      // The service layer.
      {"CheckQC.initConsent", Set(qc->initConsent)},
      {"MediationManager.secondNetwork.init", Set(mediation->secondNetwork.init)},
      {"MediationManager.secondNetwork.initNative", Set(mediation->secondNetwork.initNative)},
      {"MediationManager.secondNetwork.initAppOpen", Set(mediation->secondNetwork.initAppOpen)},
      {"MediationManager.secondNetwork.allowCollapsible", Set(mediation->secondNetwork.allowCollapsible)},
      {"MediationManager.secondNetwork.reloadCollapsible", Set(mediation->secondNetwork.reloadCollapsible)},
      {"MediationManager.secondNetwork.showCollapsible", Set(mediation->secondNetwork.showCollapsible)},
      {"ServicesManager.checkDependencies", Set(remote->checkDependencies),
       "the desktop has no service application to check: empty answers \"Available\""},
      {"ServicesManager.onDataItem", Set(remote->onDataItem),
       "a stand-in for tests: empty hands the remote catalog to CategoryController::Init"},
      {"ServicesManager.onBgRemoteConfig", Set(remote->onBgRemoteConfig),
       "a stand-in for tests: empty hands the backgrounds to the coordinator"},
      {"NotificationChecker.makeChecker", Set(notifications->makeChecker),
       "a stand-in for tests: empty asks the engine's notification state"},
  };
  for (const Slot& slot : slots) {
    if (!slot.emptyBecause) EXPECT_TRUE(slot.set) << slot.name << " is left empty by the main scene";
    else EXPECT_FALSE(slot.set) << slot.name << " is set now: move it to the slots the scene must set";
  }
}

TEST(MainScene, ProvidesTheClipboardAndTheLookInbox) {
  REQUIRE_PACKAGED_DATA();
  RealScene s;
  ASSERT_TRUE(s.session) << "the game did not boot on " << DataDir();
  ASSERT_TRUE(s.RunUntil([] { return CoreUI::UIManager::Instance() != nullptr; }, 10));
  // The dress-up tools' copy and paste, and looks dropped on the home screen, need both.
  EXPECT_TRUE(s.world().Get<engine::Clipboard>());
  EXPECT_TRUE(s.world().Get<CoreUI::LookInbox>());
}

// The shipped record carries the progress track and the items badged as new (read from the
// packaged progression content), and the daily popup gets its seven rewards: without them no
// step could be reached, no badge or "new" mark would show and the daily cards would be empty.
TEST(MainScene, TheShippedRecordCarriesTheTrackAndTheNewMarks) {
  REQUIRE_PACKAGED_DATA();
  RealScene s;
  ASSERT_TRUE(s.session);
  ASSERT_TRUE(s.RunUntil([] { return DataCore::DataBaseManager::Instance() != nullptr; }, 5));
  auto* db = DataCore::DataBaseManager::Instance();
  ASSERT_GE(db->lstLeaderboard.size(), 12u);
  for (size_t i = 1; i < db->lstLeaderboard.size(); ++i)
    EXPECT_LT(db->lstLeaderboard[i - 1].heart, db->lstLeaderboard[i].heart) << "steps ascend";
  for (const auto& step : db->lstLeaderboard) {
    EXPECT_GE(step.items.size(), 2u) << step.id;
    EXPECT_LE(step.items.size(), 4u) << step.id;
    EXPECT_FALSE(step.fullItems.empty()) << step.id;
    EXPECT_GE(step.targetBg, 1) << step.id;
    EXPECT_LE(step.targetBg, 10) << step.id;
  }
  EXPECT_FALSE(db->newItems.empty());
  auto* daily = s.Make<CoreUI::DailyBonusPopupController>("dailyPop");
  ASSERT_TRUE(daily);
  EXPECT_EQ(daily->itemNames.size(), 7u);
}

// The daily popup marks today as offered when it opens, not when it is asked for: a request
// that never shows the popup must leave the day's automatic offer for later.
TEST(MainScene, TheDailyBonusIsMarkedOfferedOnlyOnceItOpens) {
  REQUIRE_PACKAGED_DATA();
  RealScene s;
  ASSERT_TRUE(s.session);
  ASSERT_TRUE(s.RunUntil([] {
    auto* u = CoreUI::UIManager::Instance();
    return u && u->homeScr;
  }, 10));
  CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
  auto* db = DataCore::DataBaseManager::Instance();
  auto* clock = s.world().Get<engine::Clock>();
  ASSERT_TRUE(clock);
  const DataCore::Date today = DataCore::Date::FromUtcSeconds(clock->UtcNow());
  ASSERT_FALSE(db->GetShowedDailyBosnus(today));
  ui->SpawnDailyBonusPopup();
  // The spawner makes the popup on a later frame: not offered yet.
  EXPECT_FALSE(db->GetShowedDailyBosnus(today));
  ASSERT_TRUE(s.RunUntil([ui] { return ui->dailyPop && ui->dailyPop->node().activeInHierarchy(); }, 3));
  EXPECT_TRUE(db->GetShowedDailyBosnus(today));
}

// While the loading screen counts, no resume advertisement may come over it; the flag that
// holds them back is cleared a second after it goes.
// A toast ("Save failed", "Coming soon") is read even while a medium rectangle or a banner
// covers the middle of the screen: it draws above the advertisements' canvas, and its text is
// under no other canvas's node.
TEST(MainScene, ToastsDrawAboveTheAdvertisements) {
  REQUIRE_PACKAGED_DATA();
  RealScene s;
  ASSERT_TRUE(s.session);
  ASSERT_TRUE(s.RunUntil([] { return CoreUI::UIManager::Instance() != nullptr; }, 5));
  auto order = [&s](const char* root) {
    for (auto& r : s.world().roots())
      if (r->name() == root)
        if (auto* c = r->GetComponent<engine::Canvas>()) return c->sortingOrder;
    return -1000;
  };
  auto* toast = CoreUI::UIManager::Instance()->notiTxt.Get();
  ASSERT_NE(toast, nullptr);
  const engine::Node* top = &toast->node();
  while (top->parent()) top = top->parent();
  ASSERT_NE(top->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_GT(top->GetComponent<engine::Canvas>()->sortingOrder, order("AdsCanvas"));
}

TEST(MainScene, TheLoadingScreenHoldsResumeAdsBackUntilASecondAfterItCloses) {
  REQUIRE_PACKAGED_DATA();
  RealScene s;
  ASSERT_TRUE(s.session);
  ASSERT_TRUE(s.RunUntil(
      [] {
        auto* u = CoreUI::UIManager::Instance();
        return u && u->loadingScr && u->loadingScr->IsShowing();
      },
      5));
  CoreUI::LoadingScreen* loading = CoreUI::UIManager::Instance()->loadingScr.Get();
  OmbrelSDK::MediationManager::IsSkipResumeAds = false;
  s.Run(0.1);
  EXPECT_TRUE(OmbrelSDK::MediationManager::IsSkipResumeAds) << "raised while the loading screen shows";
  ASSERT_TRUE(s.RunUntil([loading] { return !loading->IsShowing(); }, 15));
  s.Run(0.5);
  EXPECT_TRUE(OmbrelSDK::MediationManager::IsSkipResumeAds) << "held for a second after it closed";
  s.Run(0.7);
  EXPECT_FALSE(OmbrelSDK::MediationManager::IsSkipResumeAds) << "cleared a second after it closed";
}

// A new player's hand over DRESS UP: the hand, over its whole stroke, and the button sit above
// the bottom banner's strip, which is drawn over them.
TEST(MainScene, TheFirstLaunchHandAndItsButtonSitAboveTheBottomBanner) {
  REQUIRE_PACKAGED_DATA();
  RealScene s;
  ASSERT_TRUE(s.session);
  auto guideHand = [] {
    auto* u = CoreUI::UIManager::Instance();
    engine::Node* home = u && u->homeScr ? &u->homeScr->node() : nullptr;
    return home ? home->Find("guide/hand") : nullptr;
  };
  ASSERT_TRUE(s.RunUntil([&] { return guideHand() && guideHand()->activeInHierarchy(); }, 15));
  engine::Node* hand = guideHand();
  engine::Node* button = &CoreUI::UIManager::Instance()->homeScr->avatarBtn->node();
  engine::Node* strip = nullptr;
  for (auto& r : s.world().roots())
    if (!strip) strip = FindNamed(r.get(), "HouseBannerStrip");
  ASSERT_TRUE(strip && strip->activeInHierarchy()) << "the first launch shows the bottom banner";
  const float bannerTop = OnCanvas(*strip).Max().y;
  float lowest = 1e9f;
  for (int i = 0; i < 60; ++i) {
    lowest = std::min(lowest, OnCanvas(*hand).y);
    s.app->RunFrame();
  }
  EXPECT_GT(lowest, bannerTop) << "the hand dips under the banner";
  EXPECT_GT(OnCanvas(*button).y, bannerTop) << "the button sits under the banner";
}

}  // namespace
