/*
 * Opens the track screen, fills its list and pays step rewards. Show picks the step to present, if
 * there is one, and passes the start of Opened to HideTransition; Opened loads the list, jumps to
 * the player's step and may start DelayShowUnlockEffect. leaderboardId carries the presented step
 * from Show to the effect, and isShowUnlockEffectCompleted stays false until that presentation
 * ends. The list holds a reversed copy of the database's steps, so indices are converted between
 * the two orders.
 */
#include "game/ui/screen/leaderboard/LeaderboardProgress.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/sound/SoundManager.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/leaderboard/MoveInAnArcEffect.h"
#include "game/ui/screen/leaderboard/UnlockCharacterEffect.h"

namespace CoreUI {

namespace {
DataCore::DataBaseManager* LeaderboardProgressDb() { return DataCore::DataBaseManager::Instance(); }
// Steps() returns a reference, so the fallback needs static storage; a local empty vector would
// dangle.
const std::vector<DataCore::LeaderboardData> kNoSteps;
}  // namespace

// ---- derived values -----------------------------------------------------------------------

namespace Track {

// Relies on steps sorted by rising heart, since the scan stops at the first one above `hearts`.
// With steps at 0, 10, 20 and 30, 25 hearts give index 2.
int CurrentIndex(int hearts, const Steps& steps) {
  int index = -1;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].heart > hearts) break;
    index = static_cast<int>(i);
  }
  return index;
}

// b ends as the player's step, or 0 below the first one. Its data index is size - 1 - b, and two
// less makes it the third cell. With steps at 0, 10, 20, 30, 40 and 50 and 20 hearts, b is 2, its
// data index 3 and the result 1. Near the top of the track the result would be negative, so it
// stops at 0.
int SnapDataIndex(int hearts, const Steps& steps) {
  int b = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].heart < hearts) {
      b = static_cast<int>(i);
      continue;
    }
    if (steps[i].heart == hearts) b = static_cast<int>(i);
    break;
  }
  const int index = static_cast<int>(steps.size()) - b - 3;
  return index < 0 ? 0 : index;
}

float UpperShare(int hearts, int k, const Steps& steps, float lastShare) {
  if (k < 0 || k >= static_cast<int>(steps.size())) return 0;
  if (k + 1 >= static_cast<int>(steps.size())) return lastShare;
  // With steps at 20 and 30, 25 hearts give 5 / 10 = 0.5. Steps with equal hearts give 0 instead
  // of a division by zero. The share is not clamped, so hearts outside the segment give less than
  // 0 or more than 1.
  const float span = static_cast<float>(steps[k + 1].heart - steps[k].heart);
  return span > 0 ? static_cast<float>(hearts - steps[k].heart) / span : 0.0f;
}

}  // namespace Track

// ---- the list -----------------------------------------------------------------------------

void LeaderboardScroller::Init() {
  LoadLargeData();
  if (scroller) {
    scroller->SetDataSource(this);
    scroller->Reload(true);
  }
}

void LeaderboardScroller::LoadLargeData() {
  data.clear();
  const auto& steps = screen ? screen->Steps() : kNoSteps;
  data.assign(steps.rbegin(), steps.rend());
}

void LeaderboardScroller::BindCell(int index, engine::Node& view) {
  auto* item = view.GetComponent<LeaderboardItem>();
  if (!item || index < 0 || index >= CellCount()) return;
  item->screen = screen;
  // Data index 0 is the highest step; the cell keeps the step's index in the track.
  item->Init(data[static_cast<size_t>(index)], CellCount() - 1 - index);
}

void LeaderboardScroller::OnDestroy() {
  // Withdraws the source only while the list still points here, so a source set later by another
  // component stays in place.
  if (scroller && scroller->dataSource() == this) scroller->SetDataSource(nullptr);
}

// ---- the screen ---------------------------------------------------------------------------

void LeaderboardProgress::Awake() {
  if (backBtn) backBtn->AddListener([this] { OnClickBackButton(); });
  if (scroller) scroller->screen = this;
}

const std::vector<DataCore::LeaderboardData>& LeaderboardProgress::Steps() const {
  auto* db = LeaderboardProgressDb();
  return db ? db->lstLeaderboard : kNoSteps;
}

void LeaderboardProgress::Show(bool isShowNewCostumes) {
  if (rewardMoney) rewardMoney->node().SetActive(false);
  if (unlockEffect) unlockEffect->node().SetActive(false);
  leaderboardId = -1;
  isShowUnlockEffectCompleted = true;
  auto* db = LeaderboardProgressDb();
  if (isShowNewCostumes) {
    // Goes back to true below when no current step is found, since no effect would then run to set
    // it.
    isShowUnlockEffectCompleted = false;
    const int cur = db ? db->GetLeaderboardUserIndex() : -1;
    if (db && cur >= 0 && cur < static_cast<int>(db->lstLeaderboard.size())) {
      const auto& s = db->lstLeaderboard[static_cast<size_t>(cur)];
      leaderboardId = s.id;
      if (UIManager* ui = UIManager::Instance()) ui->leaderboardTargetBg = s.targetBg;
    } else {
      isShowUnlockEffectCompleted = true;
    }
  }
  isEffect = true;
  if (backBtn) backBtn->interactable = true;
  if (heartTxt) heartTxt->SetText(std::to_string(db ? db->GetUserHeart() : 0));
  if (moneyUI) moneyUI->Show();
  engine::Ref<LeaderboardProgress> self(this);
  const bool present = leaderboardId >= 0;
  auto uncovered = [self, present] {
    if (!self) return;
    self->node().SetActive(true);
    // An earlier Opened still in its final wait would otherwise clear isEffect too early for this
    // opening.
    self->StopCoroutine(self->opened_);
    self->opened_ = self->StartCoroutine(self->Opened(present));
  };
  if (UIManager* ui = UIManager::Instance()) ui->HideTransition(uncovered);
  else uncovered();
}

engine::Task LeaderboardProgress::Opened(bool present) {
  try {
    UIManager* ui = UIManager::Instance();
    if (ui) {
      ui->SetLeaderboardBG();
      ui->HidePlayer();
    }
    if (auto* sound = CoreSound::SoundManager::Instance()) sound->CheckAndPlayBackgroundMusic();
    node().SetActive(true);
    TransitionEffectUI();
    if (scroller) scroller->Init();
    SnapToCurrent();
    if (present) {
      ActiveCover();
      StopCoroutine(unlock_);
      unlock_ = StartCoroutine(DelayShowUnlockEffect());
    } else {
      InactiveCover();
    }
  } catch (const std::exception& e) {
    // Both flags and the cover are released so the screen does not stay blocked. The data runs
    // from the highest step down, so the last cell is the first step.
    engine::log::Warn("LeaderboardProgress: opening failed ({}); the list starts at the first step", e.what());
    isEffect = false;
    isShowUnlockEffectCompleted = true;
    InactiveCover();
    if (scroller && scroller->scroller) scroller->scroller->JumpTo(scroller->CellCount() - 1);
  }
  if (UIManager* ui = UIManager::Instance()) ui->ReloadBanner();
  co_await engine::WaitFrames(10);
  isEffect = false;
}

engine::Task LeaderboardProgress::DelayShowUnlockEffect() {
  co_await engine::WaitSeconds(2.6f);
  InactiveCover();
  // Show takes the id before it is reset below. The effect reports completion through `screen`
  // when it closes; without an effect the flag has to be set here.
  if (unlockEffect) {
    unlockEffect->screen = this;
    unlockEffect->Show(leaderboardId);
  } else {
    isShowUnlockEffectCompleted = true;
  }
  leaderboardId = -1;
}

void LeaderboardProgress::TransitionEffectUI() {
  if (!topBarRect) return;
  topBarRect->SetAnchoredPosition({0, 10});
  engine::AnchorMove(topBarRect.Get(), {topBarPos_x, topBarPos_y}, 0.66f).SetEase(engine::Ease::OutBack);
}

void LeaderboardProgress::SnapToCurrent() {
  auto* db = LeaderboardProgressDb();
  if (!scroller || !scroller->scroller || !db) return;
  scroller->scroller->JumpTo(Track::SnapDataIndex(db->GetUserHeart(), db->lstLeaderboard));
}

void LeaderboardProgress::ActiveCover() {
  if (cover) cover->SetActive(true);
}
void LeaderboardProgress::InactiveCover() {
  if (cover) cover->SetActive(false);
}

bool LeaderboardProgress::RewardCoin(int amount, engine::Node* sourceTrans, std::function<void()> act,
                                     std::function<bool()> alsoStore) {
  auto* db = LeaderboardProgressDb();
  const int current = db ? db->GetMoney() : 0;
  // alsoStore runs first, and its false skips SetMoney and fails the whole lambda. With 100 coins
  // and an amount of 50, SetMoney gets 150 and the counter later runs from 100 to 150.
  const bool stored = db && db->InOneWrite([db, current, amount, &alsoStore] {
    return (!alsoStore || alsoStore()) && db->SetMoney(current + amount);
  });
  if (!stored) {
    // Nothing paid that could not be stored: the player is told and the step stays as it was.
    UIManager::TellSaveFailed();
    return false;
  }
  ActiveCover();
  engine::Ref<LeaderboardProgress> self(this);
  // The caller's act runs even if the screen is gone by then, and the cover comes down only after
  // it.
  auto done = [self, act] {
    if (act) RunAction(act, "claim completion");
    if (self) self->InactiveCover();
  };
  if (!rewardMoney) {
    if (moneyUI) moneyUI->Show();
    done();
    return true;
  }
  engine::Ref<MoneyUIController> money = moneyUI;
  rewardMoney->StartEffect(
      current, current + amount, sourceTrans, moneyTrans.Get(), 15,
      [money](float t, int from, int to) {
        if (money) money->StartChangingMoney(t, from, to);
      },
      done);
  return true;
}

void LeaderboardProgress::OnClickBackButton() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  // Keeps a second press from starting another transition; the last callback enables the button
  // again before it deactivates the screen.
  if (backBtn) backBtn->interactable = false;
  engine::Ref<LeaderboardProgress> self(this);
  ui->ShowTransition([] {
        if (UIManager* u = UIManager::Instance()) u->SpawnHomeScreen();
      },
      [self] {
        if (UIManager* u = UIManager::Instance()) u->ShuffleItemAtHome();
        if (self) {
          if (self->backBtn) self->backBtn->interactable = true;
          self->node().SetActive(false);
        }
      },
      0.75f);
}

}  // namespace CoreUI
