/*
 * Runs the hub screen. Show refreshes the counters, badge and avatar at once, then hands
 * AfterUncovered to the transition, or calls it directly when there is no UIManager.
 * AfterUncovered starts the entrance, activates the node, launches the coroutines and chooses
 * between the daily bonus and the rating request. Buttons that open another full screen go through
 * Leave, whose first step spawns the target and whose second hides this node. The tutorial and
 * room-guide stages in the database decide where the guide hand points, and some of the click
 * handlers advance them.
 */
#include "game/ui/screen/home/HomeScreen.h"

#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/character/CharacterController.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/sound/SoundManager.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/general/guide/UIGuideController.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"

namespace CoreUI {

namespace {

using engine::Vec2;

constexpr float kTransitionWait = 0.75f;
constexpr float kEntranceSeconds = 0.66f;
// The battle starts with the theme draw.
constexpr const char* kBattleEntry = "randThemeScr";

DataCore::DataBaseManager* HomeDb() { return DataCore::DataBaseManager::Instance(); }

// A world without a Reachability service counts as online, so a missing service does not hold back
// the daily bonus.
bool Online(engine::World& w) {
  auto* net = w.Get<engine::Reachability>();
  return !net || net->IsReachable();
}

}  // namespace

// The button refs are read once, here, so the layout has to fill them before the node is first
// activated; a button assigned later would get no listener. Empty refs are skipped.
void HomeScreen::Awake() {
  // Every button but the pose button also closes the pose tab.
  auto hook = [this](engine::Ref<engine::Button>& b, void (HomeScreen::*fn)(), bool closesPoseTab) {
    if (!b) return;
    b->AddListener([this, fn, closesPoseTab] {
      if (closesPoseTab) OnClosePoseTab();
      (this->*fn)();
    });
  };
  hook(leaderboardBtn, &HomeScreen::OnClickLeaderboardBtn, true);
  hook(characterBtn, &HomeScreen::OnClickCharacterBtn, true);
  hook(battleBtn, &HomeScreen::OnClickBattleBtn, true);
  hook(avatarBtn, &HomeScreen::OnClickAvatarBtn, true);
  hook(dailyBtn, &HomeScreen::OnClickDailyBtn, true);
  hook(changeAvatarBtn, &HomeScreen::OnClickChangeAvatarBtn, true);
  // With true here, an open tab would be closed first, and the toggle would then find it closed
  // and open it again.
  hook(poseBtn, &HomeScreen::OnClickPoseBtn, false);
  hook(characterAreaBtn, &HomeScreen::OnClickCharacterAreaBtn, true);
  hook(bgBtn, &HomeScreen::OnClickBgBtn, true);
  hook(collectionBtn, &HomeScreen::OnClickCollectionBtn, true);
  hook(furnitureBtn, &HomeScreen::OnClickFurnitureBtn, true);
}

// ---- Show ---------------------------------------------------------------------------------

void HomeScreen::Show() {
  auto* db = HomeDb();
  if (immersiveAd) {
    immersiveAd->SetActive(false);
    // Both flags must be on. The ad was hidden just before, so a flag switched off since the last
    // Show also takes it down.
    if (OmbrelSDK::OB_Data::GetBoolData("show_native_admob") && OmbrelSDK::OB_Data::GetBoolData("show_immersive_ads"))
      immersiveAd->SetActive(true);
  }
  if (db) {
    if (keyTxt) keyTxt->SetText(std::to_string(db->GetFurnitureKeys()));
    if (heartTxt) heartTxt->SetText(std::to_string(db->GetUserHeart()));
  }
  if (progressNoti) progressNoti->SetActive(CanShowProgressNoti());
  if (guide) guide->End();
  UpdateAvatar();
  ShowMoney();
  if (setPoseTabOpen) setPoseTabOpen(false);

  // The callback can outlive this call, so it holds a Ref that is tested before use instead of a
  // bare this.
  engine::Ref<HomeScreen> self(this);
  if (UIManager* ui = UIManager::Instance()) {
    ui->HideTransition([self] {
      if (self) self->AfterUncovered();
    });
  } else {
    AfterUncovered();
  }
  if (collectionBtn) {
    // If reading the flag throws, the button keeps the visibility it had and the rest of the
    // screen carries on.
    try {
      collectionBtn->node().SetActive(OmbrelSDK::OB_Data::GetBoolData("show_collection"));
    } catch (const std::exception& e) {
      engine::log::Warn("HomeScreen: show_collection unreadable: {}", e.what());
    }
  }
}

void HomeScreen::AfterUncovered() {
  UIManager* ui = UIManager::Instance();
  if (ui) {
    ui->SetHomeBG();
    ui->SetPlayerPosInHome();
  }
  // Runs before the node is activated, so the pieces already stand at their starting points when
  // the screen appears.
  EntranceAnimation();
  node().SetActive(true);
  StartCoroutine(PulseLoop());  // 0.76 s after the entrance starts, while the screen is active
  if (auto* sound = CoreSound::SoundManager::Instance()) {
    sound->StopSound(CoreSound::SoundManager::BATTLE_BGM);
    // Music that is already playing is left alone, so returning home does not restart it.
    if (!sound->CheckPlayingSound(CoreSound::SoundManager::BGM)) sound->PlayBGM();
  }
  StartCoroutine(ReloadBannerLater());

  auto* db = HomeDb();
  if (!db) return;
  auto* clock = world().Get<engine::Clock>();
  const DataCore::Date today = DataCore::Date::FromUtcSeconds(clock ? clock->UtcNow() : 0);
  // The tutorial id goes from 0 to 1 on the first dress-up tap and from 1 to 2 on the first battle
  // tap, so the bonus waits until both are done. The return keeps the bonus and the rating request
  // from appearing on the same visit.
  if (Online(world()) && db->GetTutId() > 1 && !db->GetShowedDailyBosnus(today)) {
    db->CheckAndShowFirstDailyBonus();
    return;
  }
  // The threshold is inclusive: with rating_location at 3, a count of 2 does not ask and a count
  // of 3 does.
  if (db->GetRateViewStatus() == 0 && db->GetCountCompletedProcess() >= OmbrelSDK::OB_Data::GetIntData("rating_location") &&
      OmbrelSDK::OB_Data::GetBoolData("rating_popup")) {
    if (ui) ui->SpawnRateView();
  }
}

engine::Task HomeScreen::ReloadBannerLater() {
  co_await engine::WaitFrames(5);
  // The manager is looked up after the wait, so no pointer is held across the five frames.
  if (auto* ui = CoreUI::UIManager::Instance()) ui->ReloadBanner();
}

void HomeScreen::EntranceAnimation() {
  struct Move {
    engine::Node* node;
    Vec2 from, to;
    std::function<void()> done;
  };
  // Both stages are read once and captured by the callbacks, which therefore act on the values
  // from the start of the entrance, not from its end.
  auto* db = HomeDb();
  const int tut = db ? db->GetTutId() : 0;
  const int roomGuide = db ? db->GetGuideFurniture() : 0;
  // A Node ref yields the node itself, while a component ref yields the node it sits on. An empty
  // ref becomes null and its move is skipped in the loop below.
  auto node = [](auto& ref) -> engine::Node* {
    if constexpr (std::is_same_v<std::decay_t<decltype(ref)>, engine::Ref<engine::Node>>) return ref.Get();
    else return ref ? &ref->node() : nullptr;
  };
  engine::Ref<HomeScreen> self(this);
  // Each row holds the node, its start, its resting place and an optional callback. The left
  // buttons are anchored to the left edge, so x runs from -100 outside to 112 inside; the right
  // ones mirror the signs. The button resting places written as numbers here also appear in the
  // layout, so change them in both.
  const std::vector<Move> moves = {
      {node(avatarRect), {-130, avatarPos.y}, avatarPos, {}},
      {node(heartRect), {heartPos.x, 50}, heartPos, {}},
      {node(moneyRect), {moneyPos.x, 50}, moneyPos, {}},
      {node(keyRect), {keyPos.x, 50}, keyPos, {}},
      {node(poseBtn), {-100, sideRowY[0]}, {112, sideRowY[0]}, {}},
      {node(dailyBtn), {-100, sideRowY[1]}, {112, sideRowY[1]}, {}},
      {node(leaderboardBtn), {-100, sideRowY[2]}, {112, sideRowY[2]}, {}},
      {node(furnitureBtn), {100, sideRowY[0]}, {-112, sideRowY[0]},
       [self, roomGuide] {
         if (self && roomGuide == 1) self->StartGuidingFurnitureBtn();
       }},
      {node(collectionBtn), {100, sideRowY[1]}, {-112, sideRowY[1]}, {}},
      {node(characterBtn), {100, sideRowY[2]}, {-112, sideRowY[2]}, {}},
      {node(battleBtn), {-263, -135}, {-263, 300},
       [self, tut] {
         if (self && tut == 1) self->StartGuidingPKBtn();
       }},
      {node(avatarBtn), {263, -135}, {263, 300},
       [self, tut] {
         if (self && tut == 0) self->StartGuidingAvatarBtn();
       }},
  };
  // A pulse cut off partway can leave a button anywhere between 1.0 and 1.2, so both return to
  // full size before the entrance.
  if (battleBtn) battleBtn->node().SetLocalScale(1.0f);
  if (avatarBtn) avatarBtn->node().SetLocalScale(1.0f);
  for (const Move& m : moves) {
    if (!m.node) continue;
    // An earlier move still running on the node would fight the new one over its position.
    engine::KillTweensOf(world(), m.node);
    m.node->SetAnchoredPosition(m.from);
    // OutBack runs slightly past the target and settles back, so the pieces briefly overshoot
    // their resting places.
    auto t = engine::AnchorMove(m.node, m.to, kEntranceSeconds).SetEase(engine::Ease::OutBack);
    if (m.done) t.OnComplete(m.done);
  }
}

engine::Task HomeScreen::PulseLoop() {
  // This is the 0.66 s entrance plus 0.1 s, so the first pulse begins after the buttons have
  // landed. Lengthening kEntranceSeconds calls for a longer wait here.
  co_await engine::WaitSeconds(0.76f);
  bool battle = true;
  for (;;) {
    engine::Ref<engine::Button>& b = battle ? battleBtn : avatarBtn;
    if (b) {
      engine::Node* n = &b->node();
      // The shrink starts from the grow's completion, by which time the node may be gone, hence
      // the Ref and its test.
      engine::Scale(n, 1.2f, 0.5f).OnComplete([r = engine::Ref<engine::Node>(n)] {
        if (r) engine::Scale(r.Get(), 1.0f, 0.35f);
      });
    }
    // Growing, shrinking and resting take 0.5 + 0.35 + 1.6 = 2.45 s. The turns alternate, so each
    // button pulses once every 4.9 s.
    co_await engine::WaitSeconds(0.5f + 0.35f + 1.6f);
    battle = !battle;
  }
}

// ---- counters, avatar, badge --------------------------------------------------------------

void HomeScreen::ShowMoney() {
  if (moneyUI) moneyUI->Show();
}

void HomeScreen::ChangingMoney(float time, int currentValue, int endValue) {
  if (moneyUI) moneyUI->StartChangingMoney(time, currentValue, endValue);
}

void HomeScreen::UpdateAvatar() {
  UIManager* ui = UIManager::Instance();
  auto* db = HomeDb();
  if (ui && db && avatarImg) ui->LoadCharacterAvatar(avatarImg.Get(), db->GetAvatarId(), {});
}

// Steps must come in ascending threshold order, since the first one above hearts ends the search.
// Example with 50 hearts and thresholds 20, 50 and 80: if 20 is still locked the answer is true at
// once; if 20 is unlocked, the step at 50 decides, giving true while it is locked. The step at 80
// is never reached. An empty list gives false.
bool HomeScreen::CanShowProgressNoti(int hearts, const std::vector<std::pair<int, bool>>& steps) {
  for (const auto& [threshold, unlocked] : steps) {
    if (threshold < hearts) {
      if (!unlocked) return true;
    } else if (threshold == hearts) {
      return !unlocked;
    } else {
      return false;
    }
  }
  return false;
}

bool HomeScreen::CanShowProgressNoti() const {
  auto* db = HomeDb();
  if (!db) return false;
  std::vector<std::pair<int, bool>> steps;
  // The list is passed on in its stored order, so lstLeaderboard itself has to be sorted by rising
  // heart.
  for (const auto& step : db->lstLeaderboard) steps.emplace_back(step.heart, db->GetUnlockedLeaderboard(step.id));
  return CanShowProgressNoti(db->GetUserHeart(), steps);
}

// ---- the pointing hand and the pose tab ---------------------------------------------------

// The hand over one button, unless it already shows or the button leads to a screen not in the
// game yet (the hand would point at a dead end: the step waits, its stage stays, and the hand
// shows once the screen exists).
static void Guide(UIGuideController* guide, engine::Ref<engine::Button>& target, const char* leadsTo,
                  engine::Vec2 from, engine::Vec2 to, float angle, bool dim) {
  if (!guide || !target || guide->node().activeSelf()) return;
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->CanSpawn(leadsTo)) return;
  guide->StartGuiding(&target->node(), from, to, angle, 0.3f, dim);
}

// The two big buttons' hands point down at them from above: below the buttons is the bottom
// banner's strip, which would cover half the hand.
void HomeScreen::StartGuidingAvatarBtn() {
  // The hand moves 45 to the right and 45 down; the battle version mirrors the x values and the
  // angle.
  Guide(guide.Get(), avatarBtn, "gameScr", {130, 470}, {175, 425}, -135, true);
}
// After the first free look: waits while the battle is not in the game.
void HomeScreen::StartGuidingPKBtn() {
  Guide(guide.Get(), battleBtn, kBattleEntry, {-130, 470}, {-175, 425}, 135, false);
}
void HomeScreen::StartGuidingFurnitureBtn() {
  // The heights follow the top side row: with 1139 the hand rises from 936 to 985 while moving 49
  // to the right. Moving the row moves the hand with it.
  Guide(guide.Get(), furnitureBtn, "furnitureScr", {-292, sideRowY[0] - 203}, {-243, sideRowY[0] - 154}, 45, true);
}

// Does nothing while the pose hooks are empty or the tab is already closed, so the button
// listeners can call it unconditionally.
void HomeScreen::OnClosePoseTab() {
  if (isPoseTabOpen && setPoseTabOpen && isPoseTabOpen()) setPoseTabOpen(false);
}

// ---- buttons ------------------------------------------------------------------------------

// The transition: `first` at once, `second` once the strip covers the screen.
void HomeScreen::Leave(std::function<void()> first, std::function<void()> second) {
  // Without a UIManager neither step runs, which is why the first steps below can use the instance
  // without a null check.
  if (UIManager* ui = UIManager::Instance()) ui->ShowTransition(std::move(first), std::move(second), kTransitionWait);
}

void HomeScreen::OnClickLeaderboardBtn() {
  if (UIManager* ui = UIManager::Instance()) ui->SpawnLeaderBoardPopup();
}

void HomeScreen::OnClickCharacterBtn() {
  UIManager* ui = UIManager::Instance();
  // The refusal comes before any state is written or a transition begins, so the player simply
  // stays here. The other handlers that leave this screen keep the same order.
  if (!ui || !ui->CheckSpawnable("archivesScr")) return;
  if (auto* db = HomeDb()) ui->lastLeaderboardUserIndex = db->GetLeaderboardUserIndex();
  engine::Ref<HomeScreen> self(this);
  Leave([] { UIManager::Instance()->SpawnArchivesScreen(); },
        [self] {
          if (UIManager* u = UIManager::Instance()) u->HideSnow();
          if (self) self->node().SetActive(false);
        });
}

void HomeScreen::OnClickBattleBtn() {
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->CheckSpawnable(kBattleEntry)) return;
  // Moving to stage 2 stops the battle hand on later entrances and opens the way to the daily
  // bonus check in AfterUncovered.
  if (auto* db = HomeDb(); db && db->GetTutId() == 1) db->SetTutId(2);
  engine::Ref<HomeScreen> self(this);
  Leave(
      [] {
        UIManager* u = UIManager::Instance();
        u->SpawnRandomThemeScreen();
        u->SendEventStartCreateDollToAnalytics();
      },
      [self] {
        UIManager* u = UIManager::Instance();
        // The reset waits for the covered step, so its effect on the player's character is not
        // seen while this screen is still visible.
        if (u && u->player) u->player->ResetItem();
        if (u) u->HideSnow();
        if (self) self->node().SetActive(false);
      });
}

// Also called by LookDrop::Open once a code is in the inbox, so a dropped picture takes the same
// tutorial step and transition as a tap.
void HomeScreen::OnClickAvatarBtn() {
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->CheckSpawnable("gameScr")) return;
  // Both ids are overwritten before the spawn, so values from an earlier round do not carry over;
  // the -1 matches the argument given to SpawnGameScreen.
  ui->selectedThemeId = 0;
  ui->themeId = -1;
  if (auto* db = HomeDb(); db && db->GetTutId() == 0) db->SetTutId(1);
  engine::Ref<HomeScreen> self(this);
  Leave(
      [] {
        UIManager* u = UIManager::Instance();
        if (auto* am = AssetsManager::Instance()) am->ReleaseAllScreen();
        u->SetDefaultDropGift();
        u->SpawnGameScreen(-1);
        u->SendEventStartCreateDollToAnalytics();
      },
      [self] {
        UIManager* u = UIManager::Instance();
        if (u) u->HideSnow();
        if (u && u->player) u->player->ResetItem();
        if (self) self->node().SetActive(false);
      });
}

void HomeScreen::OnClickDailyBtn() {
  if (UIManager* ui = UIManager::Instance()) ui->SpawnDailyBonusPopup();
}

void HomeScreen::OnClickChangeAvatarBtn() {
  if (UIManager* ui = UIManager::Instance()) ui->SpawnAvatarsPopup();
}

void HomeScreen::OnClickPoseBtn() {
  if (!isPoseTabOpen || !setPoseTabOpen) return;
  setPoseTabOpen(!isPoseTabOpen());
}

void HomeScreen::OnClickCharacterAreaBtn() {
  UIManager* ui = UIManager::Instance();
  // The animation comes before the sound checks, so a tap still moves the character when sound is
  // off. Without a pose hook, pose 1 is used.
  if (ui && ui->player) ui->player->ChangeAnimation(currentPose ? currentPose() : 1, true, false);
  auto* db = HomeDb();
  auto* sound = CoreSound::SoundManager::Instance();
  if (!db || !sound || db->GetSoundStatus() == 0) return;
  // The last clip's name is kept so that a quick second tap cuts it off instead of playing two
  // voices at once. A draw of 7 gives "Voice7".
  if (!currentVoicce.empty()) sound->StopSound(currentVoicce);
  currentVoicce = "Voice" + std::to_string(world().gameRandom.Range(1, 12));
  sound->PlaySound(currentVoicce);
}

void HomeScreen::OnClickBgBtn() {}  // closing the pose tab is all it does

void HomeScreen::OnClickCollectionBtn() {
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->CheckSpawnable("collectionScr")) return;
  engine::Ref<HomeScreen> self(this);
  Leave([] { UIManager::Instance()->SpawnCollectionScreen(); },
        [self] {
          if (UIManager* u = UIManager::Instance()) u->HideSnow();
          if (self) self->node().SetActive(false);
        });
}

void HomeScreen::OnClickFurnitureBtn() {
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->CheckSpawnable("furnitureScr")) return;
  // Read at the moment of the tap, because the hand's state may have changed by the time the
  // covered step runs.
  const bool guided = guide && guide->node().activeSelf();
  engine::Ref<HomeScreen> self(this);
  Leave([] { UIManager::Instance()->SpawnFurnitureScreen(); },
        [self, guided] {
          if (UIManager* u = UIManager::Instance()) u->HideSnow();
          if (self) self->node().SetActive(false);
          // Stage 1 becomes 2 only if a hand was showing at the tap; otherwise the stage stays and
          // the hand can return on the next entrance. This does not depend on self, so the
          // progress is kept even if the screen is gone.
          if (auto* db = HomeDb(); db && guided && db->GetGuideFurniture() == 1) db->SetGuideFurniture(2);
        });
}

}  // namespace CoreUI
