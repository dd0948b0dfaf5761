// The coordinator's spawn operations: each asks the spawner for its instance (made on first
// use, reused while alive) and shows it in its completion step, only if the reference is set.
#include "engine/assets/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "game/character/CharacterController.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/popup/archive/ArchivePopup.h"
#include "game/ui/popup/avatars/AvatarsPopup.h"
#include "game/ui/popup/buy_item/BuyItemPopup.h"
#include "game/ui/popup/confirm/ConfirmPopup.h"
#include "game/ui/popup/daily_bonus/DailyBonusPopupController.h"
#include "game/ui/popup/hint/HintPopup.h"
#include "game/ui/popup/inside_room/InsideRoomPopup.h"
#include "game/ui/popup/ranking/RankingPopupController.h"
#include "game/ui/popup/rate/RateView.h"
#include "game/ui/popup/settings/SettingsPopupController.h"
#include "game/ui/screen/archives/ArchivesScreen.h"
#include "game/ui/screen/bg_selection/BGSelectionScreen.h"
#include "game/ui/screen/collection/CollectionScreen.h"
#include "game/ui/screen/furniture/FurnitureScreen.h"
#include "game/ui/screen/game/GameScreen.h"
#include "game/ui/screen/game/drop_gift/GiftDropPopup.h"
#include "game/ui/screen/home/HomeScreen.h"
#include "game/ui/screen/inside_room/InsideRoom.h"
#include "game/ui/screen/inside_room/InsideRoomScreen.h"
#include "game/ui/screen/leaderboard/LeaderboardProgress.h"
#include "game/ui/screen/loading_screen/LoadingScreen.h"
#include "game/ui/screen/pk/PKScreen.h"
#include "game/ui/screen/pk_completed/PKCompletedScreen.h"
#include "game/ui/screen/scoring/ScoringScreen.h"
#include "game/ui/screen/themes/RandomThemeScreen.h"

namespace CoreUI {

namespace {

using Group = AssetsManager::Group;

// Packs one reference field into the three functions the spawner gets with a request: whether it
// is set, how to fill it and how to clear it. They capture ref by reference, so it must name a
// field that outlives the request, not a local. Pass the same group here and to Ask, because the
// middle function looks the instance up by this group.
template <typename T>
AssetsManager::Binding BindTo(engine::Ref<T>& ref, Group group) {
  return {[&ref] { return static_cast<bool>(ref); },
          [&ref, group](engine::Node*) {
            // The node handed in is ignored; the instance is read back from the group's current
            // one. ref ends up null when there is no manager, no current node or no T on it, which
            // is why the completion steps test their reference before using it.
            AssetsManager* am = AssetsManager::Instance();
            engine::Node* n = am ? am->Current(group) : nullptr;
            ref = n ? n->GetComponent<T>() : nullptr;
          },
          [&ref] { ref.Reset(); }};
}

// Every spawn operation asks here: a key the spawner cannot make says "Coming soon" and
// changes nothing.
void Ask(UIManager& ui, Group group, const std::string& key, bool releaseFirst, AssetsManager::Binding binding,
         AssetsManager::Action act) {
  AssetsManager* am = AssetsManager::Instance();
  // The manager is tested first, so without one the request ends silently; the toast is for a key
  // that fails CheckSpawnable.
  if (!am || !ui.CheckSpawnable(key)) return;
  am->Request(group, key, releaseFirst, std::move(binding), std::move(act));
}

// A layout whose controller has not landed: it is made (and stays hidden) but nothing shows it.
void SpawnWithoutController(UIManager& ui, Group group, const char* key, bool releaseFirst) {
  Ask(ui, group, key, releaseFirst, {}, [key] {
    engine::log::Warn("UIManager: \"{}\" was made but has no screen controller to show it", key);
  });
}

}  // namespace

bool UIManager::CanSpawn(const std::string& key) const {
  auto* assets = world().Get<engine::Assets>();
  return assets && assets->layouts().Contains(key);
}

// Answers like CanSpawn but also tells the player when the result is false, and that toast
// replaces one already on view. Use CanSpawn for a silent test.
bool UIManager::CheckSpawnable(const std::string& key) {
  if (CanSpawn(key)) return true;
  engine::log::Info("UIManager: \"{}\" is not in the game yet", key);
  ShowNotification(COMING_SOON, COMING_SOON_SECONDS);
  return false;
}

void UIManager::SpawnHomeScreen() {
  ShowMrec(false);
  Ask(*this, Group::Screens, "homeScr", true, BindTo(homeScr, Group::Screens), [this] {
    // During the first loading the home screen is made but left unshown, so OnShowHomeScreen has
    // to be called separately later.
    if (!isFirstLoading) OnShowHomeScreen();
  });
}

void UIManager::OnShowHomeScreen() {
  ShowSnow();
  // Once a run, when the home screen is really in view (not behind the loading screen): the
  // store could not be opened for writing (see engine::Preferences::Open).
  auto* db = DataCore::DataBaseManager::Instance();
  const bool loading = loadingScr && loadingScr->IsShowing();
  // toldUnsaved_ is set just when the toast is asked for. A call made while the loading screen is
  // showing leaves it false, so a later call can still tell the player.
  if (!toldUnsaved_ && !loading && db && db->store() && !db->store()->IsPersistent()) {
    toldUnsaved_ = true;
    engine::log::Warn("prefs: telling the player that progress is not saved this run");
    ShowNotification("Progress can't be saved right now", 2.5f);
  }
  if (homeScr) homeScr->Show();
  if (player) player->PlayEffect(SimpleDoll::EFFECT_CHARACTER::APPEARANCE);
}

void UIManager::SpawnGameScreen(int id) {
  // Stored before the request, so the id is in place when Show runs, even if the completion step
  // runs within this call.
  editArchiveId = id;
  Ask(*this, Group::Screens, "gameScr", false, BindTo(gameScr, Group::Screens), [this] {
    if (!gameScr) return;
    // A reused instance may have had other screens placed after it since it was last shown, so it
    // is moved to the end of its siblings on each spawn.
    gameScr->node().SetAsLastSibling();
    gameScr->Show();
    // Zero and negative theme ids get the effect: -1, which the costume overload sets, would play
    // it, while 3 skips it.
    if (themeId <= 0 && player) player->PlayEffect(SimpleDoll::EFFECT_CHARACTER::APPEARANCE);
  });
}
void UIManager::SpawnGameScreen(const std::string& tempCostumes) {
  themeId = -1;
  selectedThemeId = 0;
  // tempCostumes is captured by copy, because the caller's string may be gone by the time the
  // completion step runs.
  Ask(*this, Group::Screens, "gameScr", false, BindTo(gameScr, Group::Screens), [this, tempCostumes] {
    editArchiveId = -1;
    if (!gameScr) return;
    gameScr->node().SetAsLastSibling();
    gameScr->Show();
    if (!player) return;
    // The costumes go on after Show, so they come last over anything Show itself puts on the doll,
    // and before the effect, so it plays on the finished outfit.
    player->QuickSetItem(tempCostumes);
    player->PlayEffect(SimpleDoll::EFFECT_CHARACTER::APPEARANCE);
  });
}
void UIManager::SpawnBGSelectionScreen() {
  Ask(*this, Group::Screens, "bgSelectionScr", false, BindTo(bgSelectionScr, Group::Screens), [this] {
    if (!bgSelectionScr) return;
    bgSelectionScr->node().SetAsLastSibling();
    bgSelectionScr->Show();
  });
}
void UIManager::SpawnPKScreen() {
  // The intro shows the theme's background half a second in, with no transition over it.
  PrepareBackground(ThemeBackgroundKey(themeId));
  Ask(*this, Group::Screens, "pkScr", false, BindTo(pkScr, Group::Screens), [this] {
    if (pkScr) pkScr->Show();
  });
}
void UIManager::SpawnHintPopup(int id) {
  Ask(*this, Group::Popups, "hintPop", true, BindTo(hintPop, Group::Popups), [this, id] {
    if (hintPop) hintPop->Show(id);
    // Runs even when the popup could not be bound, unlike Show above it; the confirm and rate
    // popups do the same.
    ReloadBanner();
  });
}
void UIManager::SpawnPKCompletedScreen(bool isWin) {
  Ask(*this, Group::Screens, "pkCompletedScr", true, BindTo(pkCompletedScr, Group::Screens), [this, isWin] {
    if (pkCompletedScr) pkCompletedScr->Show(isWin);
    // Tested apart from the screen, so the doll still gets its effect when the screen was not
    // bound.
    if (player) player->PlayEffect(SimpleDoll::EFFECT_CHARACTER::APPEARANCE);
  });
}
void UIManager::SpawnScoringScreen(int bonusPoint) {
  // The verdict switches to one of these at once, with no transition over it.
  PrepareBackground(WIN_BG);
  PrepareBackground(LOSE_BG);
  Ask(*this, Group::Screens, "scoringScr", false, BindTo(scoringScr, Group::Screens), [this, bonusPoint] {
    if (!scoringScr) return;
    scoringScr->node().SetAsLastSibling();
    scoringScr->Show(bonusPoint);
  });
}
void UIManager::SpawnConfirmPopup(int deleteId) {
  Ask(*this, Group::Popups, "confirmPop", true, BindTo(confirmPop, Group::Popups), [this, deleteId] {
    if (confirmPop) confirmPop->Show(deleteId);
    ReloadBanner();
  });
}
void UIManager::SpawnBuyItemPopup(int cost, Action completedAct, std::function<bool()> grant) {
  Ask(*this, Group::Popups, "buyItemPop", true, BindTo(buyItemPop, Group::Popups), [this, cost, completedAct, grant] {
    if (buyItemPop) buyItemPop->Show(cost, completedAct, grant);
  });
}
void UIManager::SpawnDropGiftPopup(int value) {
  Ask(*this, Group::Popups, "dropGiftPop", true, BindTo(dropGiftPop, Group::Popups), [this, value] {
    if (dropGiftPop) dropGiftPop->Show(value);
  });
}
void UIManager::SpawnLeaderboardProgress(bool isShowNewCostumes) {
  Ask(*this, Group::Screens, "leaderboardScr", true, BindTo(leaderboardScr, Group::Screens), [this, isShowNewCostumes] {
    if (!leaderboardScr) return;
    leaderboardScr->node().SetAsLastSibling();
    leaderboardScr->Show(isShowNewCostumes);
  });
}
void UIManager::SpawnArchivePopup(int id, std::shared_ptr<engine::Sprite> avatar) {
  // Capturing the shared pointer keeps the sprite alive until the step has run, even if the caller
  // lets go of it first.
  Ask(*this, Group::Popups, "archivePop", true, BindTo(archivePop, Group::Popups), [this, id, avatar] {
    if (archivePop) archivePop->Show(id, avatar);
  });
}
// The room screen, then the room's own content for that id; both shown once they exist.
void UIManager::SpawnInsideRoomScreen(int id) {
  Ask(*this, Group::Screens, "insideRoomScr", true, BindTo(insideRoomScr, Group::Screens), [this, id] {
    auto* am = AssetsManager::Instance();
    if (!am) return;
    am->SpawnInsideRoom(id, [this, id] {
      // The room gets its data before the screen is shown, so the screen does not open ahead of
      // its content. insideRoom and insideRoomScr are tested apart: if one is missing, the other
      // is still handled.
      if (insideRoom) insideRoom->SetData(id);
      if (insideRoomScr) insideRoomScr->Show();
    });
  });
}
void UIManager::SpawnInsideRoomPopup(int id) {
  Ask(*this, Group::Popups, "insideRoomPop", true, BindTo(insideRoomPop, Group::Popups), [this, id] {
    if (insideRoomPop) insideRoomPop->Show(id);
  });
}

void UIManager::SpawnOpponent() {
  Ask(*this, Group::Assets, "opponent", true, BindTo(opponent, Group::Assets), [this] {
    if (!opponent) return;
    engine::Node* n = &opponent->node();
    n->SetLocalPosition({12, -3.81f, 0});
    n->SetLocalScale(0.7f);
    n->SetLayer(world().Layer("UI"));
    n->SetActive(true);
    // A copy of the reference, so the delayed step dresses this doll even if opponent has been
    // pointed at another one by then, and does nothing if this one is gone.
    engine::Ref<SimpleDoll::CharacterController> doll = opponent;
    // The literal 2 is an int, so it picks the overload that counts frames: the random outfit
    // comes two frame ends later. Writing 2.0f would pick the overload that counts seconds.
    StartDelayAction(2, [doll] {
      if (doll) doll->RandomAllItem();
    });
  });
}

void UIManager::SpawnSettingsPopup() {
  Ask(*this, Group::Popups, "settingsPop", true, BindTo(settingsPop, Group::Popups), [this] {
    if (settingsPop) settingsPop->Show();
  });
}
void UIManager::SpawnArchivesScreen() {
  Ask(*this, Group::Screens, "archivesScr", true, BindTo(archivesScr, Group::Screens), [this] {
    if (archivesScr) archivesScr->Show();
  });
}
void UIManager::SpawnRandomThemeScreen() {
  ShowMrec(false);
  Ask(*this, Group::Screens, "randThemeScr", true, BindTo(randThemeScr, Group::Screens), [this] {
    if (!randThemeScr) return;
    randThemeScr->node().SetAsLastSibling();
    randThemeScr->Show();
  });
}
void UIManager::SpawnDailyBonusPopup() {
  Ask(*this, Group::Popups, "dailyPop", true, BindTo(dailyPop, Group::Popups), [this] {
    if (!dailyPop) return;
    dailyPop->Show();
    // Offered today only once it really opened: a popup that could not be made leaves the
    // day's automatic offer to a later visit of the home screen.
    auto* db = DataCore::DataBaseManager::Instance();
    auto* clock = world().Get<engine::Clock>();
    // Without the database or the clock the popup still opens, but the day is left unmarked.
    if (db && clock) db->SetShowedDailyBosnus(DataCore::Date::FromUtcSeconds(clock->UtcNow()));
  });
}
void UIManager::SpawnLeaderBoardPopup() {
  // leaderboardPop, in the popup group, is a separate reference from leaderboardScr, in the screen
  // group, which SpawnLeaderboardProgress fills.
  Ask(*this, Group::Popups, "leaderboardPop", true, BindTo(leaderboardPop, Group::Popups), [this] {
    if (leaderboardPop) leaderboardPop->Show();
  });
}
void UIManager::SpawnAvatarsPopup() {
  Ask(*this, Group::Popups, "avatarsPop", true, BindTo(avatarsPop, Group::Popups), [this] {
    if (avatarsPop) avatarsPop->Show();
  });
}
void UIManager::SpawnRateView() {
  Ask(*this, Group::Popups, "rateView", true, BindTo(rateView, Group::Popups), [this] {
    if (rateView) rateView->Show();
    ReloadBanner();
  });
}
void UIManager::SpawnCollectionScreen() {
  Ask(*this, Group::Screens, "collectionScr", true, BindTo(collectionScr, Group::Screens), [this] {
    if (collectionScr) collectionScr->Show();
  });
}
void UIManager::SpawnFurnitureScreen() {
  Ask(*this, Group::Screens, "furnitureScr", true, BindTo(furnitureScr, Group::Screens), [this] {
    if (furnitureScr) furnitureScr->Show();
  });
}

}  // namespace CoreUI
