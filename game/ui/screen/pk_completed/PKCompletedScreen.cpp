/*
 * Presents the result of a battle and pays it out in stages. Show chooses the amounts for a win or
 * a loss, grants a key for a win, resets the animated parts and reveals the reward a second later.
 * A claim, plain or through an advertisement, stores the hearts and flies them to their counter;
 * OnRewardMoney then does the same for money and brings in the exit row. Values are written before
 * their effects start, so the animations only replay what is already stored. The exits lead to the
 * leaderboard, the home screen or a new theme draw.
 */
#include "game/ui/screen/pk_completed/PKCompletedScreen.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/character/CharacterController.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/sound/SoundManager.h"
#include "game/system/CONFIG.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/general/WalletCounter.h"
#include "game/ui/general/reward_effect/RewardEffectController.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameServices.h"
#include "game/ui/screen/pk_completed/RewardKeyController.h"

namespace CoreUI {

namespace {

using engine::Vec2;

constexpr int kFlyingItems = 25;
// Both bottom rows are parked here by Show, and the reward row slides back here once hearts are
// claimed.
constexpr Vec2 kRowHidden{0, -420};

DataCore::DataBaseManager* PKCompletedDb() { return DataCore::DataBaseManager::Instance(); }

void Sound(const char* clip) {
  if (auto* s = CoreSound::SoundManager::Instance()) s->PlaySound(clip);
}

void Slide(engine::Node* n, Vec2 to, float seconds = 0.5f) {
  if (!n) return;
  engine::AnchorMove(n, to, seconds).SetEase(engine::Ease::InOutQuad);
}

}  // namespace

void PKCompletedScreen::Awake() {
  // Binds a button to a member function; a button the layout left unset is skipped.
  auto hook = [this](engine::Ref<engine::Button>& b, void (PKCompletedScreen::*fn)()) {
    if (b) b->AddListener([this, fn] { (this->*fn)(); });
  };
  hook(claimBtn, &PKCompletedScreen::OnClickClaimButton);
  hook(adsBtn, &PKCompletedScreen::OnClickAdsButton);
  hook(takeashotBtn, &PKCompletedScreen::OnClickTakeAShotBtnVer2);
  hook(homeBtn, &PKCompletedScreen::OnClickHomeBtn);
  hook(undoBtn, &PKCompletedScreen::OnClickUndoBtn);
}

// ---- opening --------------------------------------------------------------------------------

void PKCompletedScreen::Show(bool win) {
  engine::World& w = world();
  UIHooks::ShowMrec(w, false);
  if (takeashotBtn) takeashotBtn->interactable = true;
  for (engine::Button* b : {homeBtn.Get(), undoBtn.Get()})
    if (b) b->interactable = true;
  isWin = win;
  auto* db = PKCompletedDb();
  UIManager* ui = UIManager::Instance();
  // The track step before any heart of this battle: Home compares against it.
  if (ui && db) ui->lastLeaderboardUserIndex = db->GetLeaderboardUserIndex();

  if (isWin) {
    claimHeartValue = DataCore::CONFIG::WIN_HEART_VALUE;
    claimMoneyValue = DataCore::CONFIG::WIN_MONEY_VALUE;
    if (labelImg) labelImg->sprite = winLbl;
    if (rewardLabel) rewardLabel->sprite = winReward;
    if (light3) light3->SetActive(true);
    if (db) db->UpRank(4000, 5000, w.gameRandom);
    Sound("Winner");
    if (rewardKey) rewardKey->SetDefault();
    // The key and the guide flag are stored in one write. The flag is set to 1 only while it is 0,
    // so a value already there is kept. The result goes to keyGranted_, which later decides
    // whether the key effect plays.
    keyGranted_ = db && db->InOneWrite([db] {
      return db->SetFurnitureKeys(db->GetFurnitureKeys() + 1) &&
             (db->GetGuideFurniture() != 0 || db->SetGuideFurniture(1));
    });
    if (db && !keyGranted_) UIManager::TellSaveFailed();
  } else {
    claimHeartValue = DataCore::CONFIG::LOSE_HEART_VALUE;
    claimMoneyValue = DataCore::CONFIG::LOSE_MONEY_VALUE;
    if (labelImg) labelImg->sprite = loseLbl;
    if (rewardLabel) rewardLabel->sprite = loseReward;
    if (light3) light3->SetActive(false);
    if (db) db->UpRank(1000, 2000, w.gameRandom);
    if (rewardKey) rewardKey->node().SetActive(false);
  }
  if (adsBtn) adsBtn->node().SetActive(true);

  if (labelImg) {
    // Each animated part has its old tweens stopped before its start value is written, since a
    // tween still running from the last battle would overwrite it. The result label starts at full
    // size and the reward label at zero; ShowReward swaps them.
    engine::KillTweensOf(w, &labelImg->node());
    labelImg->node().SetLocalScale(1.0f);
  }
  if (rewardLabel) {
    engine::KillTweensOf(w, &rewardLabel->node());
    rewardLabel->node().SetLocalScale(0.0f);
  }
  SetClaimButtons(true);
  // Clearing the flag makes a late answer to an advertisement from an earlier showing have no
  // effect here.
  waitingForAd_ = false;
  // The gift is added after the tripling, not multiplied. With a base of 10 and a gift of 4 the
  // labels would read 14 and 34. The two click handlers repeat these sums, so labels and handlers
  // must change together.
  const int gift = ui ? ui->dropHeartValue : 0;
  if (claimHeartTxt) claimHeartTxt->SetText(std::to_string(claimHeartValue + gift));
  if (adsHeartTxt) adsHeartTxt->SetText(std::to_string(3 * claimHeartValue + gift));

  if (heartUI) {
    heartUI->Show();
    engine::KillTweensOf(w, &heartUI->node());
    // Both counters wait at x = 190 and slide to moneyPos_x when their turn comes: hearts with the
    // reward, money only after the hearts have been paid.
    heartUI->node().SetAnchoredPosition({190, moneyPos_y});
  }
  if (moneyUI) {
    engine::KillTweensOf(w, &moneyUI->node());
    moneyUI->node().SetAnchoredPosition({190, moneyPos_y});
    moneyUI->Show();
  }
  for (auto* fx : {rewardHeart.Get(), rewardMoney.Get()})
    if (fx) fx->node().SetActive(false);
  if (rewardBg) {
    engine::KillTweensOf(w, rewardBg.Get());
    rewardBg->color = engine::Color{0, 0, 0, 0};
  }
  if (rewardGO) rewardGO->SetActive(false);
  if (giftArea) {
    engine::KillTweensOf(w, giftArea.Get());
    giftArea->SetLocalScale(0.0f);
  }
  for (engine::Image* img : {rewardTopImg.Get(), rewardBotImg.Get()})
    if (img) {
      engine::KillTweensOf(w, img);
      img->color = engine::Color::White();
    }
  if (rewardTopImg) {
    engine::KillTweensOf(w, &rewardTopImg->node());
    rewardTopImg->node().SetAnchoredPosition({0, 175});
  }
  for (engine::Node* row : {rewardBottomRect.Get(), bottomRect.Get()})
    if (row) {
      engine::KillTweensOf(w, row);
      row->SetAnchoredPosition(kRowHidden);
    }
  if (light3) {
    engine::KillTweensOf(w, light3.Get());
    light3->SetLocalScale(1.0f);
  }

  if (ui) {
    if (isWin) ui->SetWinBG();
    else ui->SetLoseBG();
    ui->SetPlayerPosInComplete(isWin);
  }
  if (confettiVFX) confettiVFX->Stop();
  node().SetActive(true);
  // A reveal still pending from an earlier Show is stopped, or ShowReward would run twice.
  if (reward_.Valid()) StopCoroutine(reward_);
  reward_ = StartCoroutine(ShowRewardLater());

  if (auto* am = AssetsManager::Instance()) am->ReleaseAllAsset();
  if (ui) {
    // The same flag decides in ShowReward whether the MREC is shown, so the banner is reloaded
    // only when the MREC stays hidden.
    if (OmbrelSDK::OB_Data::GetBoolData("show_mrec_MAX")) ui->StopReloadingBanner();
    else ui->ReloadBanner();
  }
}

engine::Task PKCompletedScreen::ShowRewardLater() {
  auto second = engine::WaitSeconds(1.0f);
  co_await second;
  // Cleared before the reveal, so that a later Show does not try to stop a routine that has done
  // its work.
  reward_ = {};
  ShowReward();
}

void PKCompletedScreen::ShowReward() {
  UIManager* ui = UIManager::Instance();
  const bool mrec = OmbrelSDK::OB_Data::GetBoolData("show_mrec_MAX");
  if (giftArea) {
    // With the MREC the gift area sits at a fixed height and at three quarters of its size.
    // Without it, it sits half a canvas below the anchor, -960 on a height of 1920, at full size.
    giftArea->SetAnchoredPosition(mrec ? Vec2{0, -506} : Vec2{0, -(ui ? ui->UI_Height : 1920) * 0.5f});
    engine::Scale(giftArea.Get(), mrec ? 0.75f : 1.0f, 0.5f);
  }
  if (ui) ui->canShowMrec = mrec;
  UIHooks::ShowMrec(world(), mrec);

  if (rewardGO) rewardGO->SetActive(true);
  engine::Ref<PKCompletedScreen> self(this);
  if (rewardBg)
    engine::DoFade(*rewardBg, 0.5f, 0.5f).OnComplete([self] {
      // Confetti waits for the 0.5 s fade of the background and plays for a win only.
      if (self && self->isWin && self->confettiVFX) self->confettiVFX->Play(nullptr, false);
    });
  if (labelImg) engine::Scale(&labelImg->node(), 0.0f, 0.5f);
  if (rewardLabel) engine::Scale(&rewardLabel->node(), 1.0f, 0.5f);
  Slide(rewardBottomRect.Get(), {0, 186});
  if (heartUI)
    engine::AnchorMove(&heartUI->node(), {moneyPos_x, moneyPos_y}, 0.5f)
        .SetEase(engine::Ease::InOutQuad)
        .OnComplete([self] {
          // The key effect follows the heart counter's slide and needs a stored key. isWin is
          // tested too, because a loss leaves keyGranted_ as the previous battle set it.
          if (self && self->isWin && self->keyGranted_ && self->rewardKey) self->rewardKey->ShowEffect({});
        });
}

// ---- claims ---------------------------------------------------------------------------------

void PKCompletedScreen::SetClaimButtons(bool interactable) {
  // The two claim buttons lock together: taking one way to claim must close the other, or the
  // reward could be paid twice.
  if (claimBtn) claimBtn->interactable = interactable;
  if (adsBtn) adsBtn->interactable = interactable;
}

void PKCompletedScreen::OnClickClaimButton() {
  SetClaimButtons(false);
  UIManager* ui = UIManager::Instance();
  OnRewardHeart(claimHeartValue + (ui ? ui->dropHeartValue : 0));
}

void PKCompletedScreen::OnClickAdsButton() {
  SetClaimButtons(false);
  // Set before the call, because the answer may come inside it. In that case the callback has
  // already cleared the flag, and the test below starts no watcher.
  waitingForAd_ = true;
  engine::Ref<PKCompletedScreen> self(this);
  GameServices::ShowRewarded(world(), [self](bool earned) {
    // Only the first outcome counts. Once the watcher has given the buttons back, a later answer
    // is dropped, so it cannot pay on top of a plain claim.
    if (!self || !self->waitingForAd_) return;
    self->waitingForAd_ = false;
    if (earned) {
      UIManager* ui = UIManager::Instance();
      self->OnRewardHeart(3 * self->claimHeartValue + (ui ? ui->dropHeartValue : 0));
    } else {
      self->SetClaimButtons(true);
    }
  });
  // An advertisement closed before its reward may never answer: once no full-screen ad is up
  // and no answer came, both buttons come back so the player can still claim.
  if (waitingForAd_) {
    if (adWatch_.Valid()) StopCoroutine(adWatch_);
    adWatch_ = StartCoroutine(WatchRewarded());
  }
}

// The first half second gives the advertisement time to open; without it the wait below could end
// before anything was on screen. The second half second leaves room for a reward that is reported
// just after closing. Both use real time, so a stopped game clock does not hold them up.
engine::Task PKCompletedScreen::WatchRewarded() {
  engine::Ref<PKCompletedScreen> self(this);
  engine::World* w = &world();
  auto opened = engine::WaitSecondsRealtime(0.5f);
  co_await opened;
  auto closed = engine::WaitUntil([self, w] { return !self || !self->waitingForAd_ || !GameServices::IsFullScreenAdShowing(*w); });
  co_await closed;
  auto grace = engine::WaitSecondsRealtime(0.5f);
  co_await grace;
  adWatch_ = {};
  // An answer arrived in the meantime and its callback has dealt with the buttons.
  if (!waitingForAd_) co_return;
  waitingForAd_ = false;
  engine::log::Info("PKCompletedScreen: the rewarded advertisement closed without a reward; the claim buttons are back");
  SetClaimButtons(true);
}

// The order is store, slide the reward row away, lift the top picture, fly the hearts, then go on
// to money after a second. Because the total is written first, leaving during the animation does
// not lose the hearts. Without a database the count starts from 0 and the effects still play.
void PKCompletedScreen::OnRewardHeart(int amount) {
  auto* db = PKCompletedDb();
  const int current = db ? db->GetUserHeart() : 0;
  if (db && !db->SetUserHeart(current + amount)) {
    // Nothing was stored: nothing flies, and the claim can be tried again.
    UIManager::TellSaveFailed();
    SetClaimButtons(true);
    return;
  }
  Slide(rewardBottomRect.Get(), kRowHidden);
  if (!rewardTopImg) return;
  engine::Ref<PKCompletedScreen> self(this);
  engine::AnchorMove(&rewardTopImg->node(), {0, 350}, 0.5f)
      .SetEase(engine::Ease::InOutQuad)
      .OnComplete([self, current, amount] {
        if (!self) return;
        for (engine::Image* img : {self->rewardTopImg.Get(), self->rewardBotImg.Get()})
          if (img) engine::DoFade(*img, 0, 1);
        if (self->light3) engine::Scale(self->light3.Get(), 0.0f, 0.5f);
        if (!self->rewardHeart) return;
        // The counter is captured by its own reference, so the effect can keep updating it without
        // going through this screen.
        engine::Ref<HeartUIController> counter = self->heartUI;
        self->rewardHeart->StartEffect(
            current, current + amount, self->giftArea.Get(), self->heartTrans.Get(), kFlyingItems,
            [counter](float t, int from, int to) {
              if (counter) counter->StartChangingHeart(t, from, to);
            },
            [self] {
              if (!self) return;
              Sound(self->isWin ? "Win" : "Lose");
              if (self->rewardBg) engine::DoFade(*self->rewardBg, 0, 0.5f);
              engine::DelayedCall(self->world(), 1.0f, [self] {
                if (!self) return;
                // Money is paid only from here, after the heart effect has reported its end; the
                // heart counter slides out as the money counter comes in.
                self->OnRewardMoney(self->claimMoneyValue);
                if (self->heartUI) Slide(&self->heartUI->node(), {190, self->moneyPos_y});
              }).SetTarget(self.Get());
            });
      });
}

void PKCompletedScreen::OnRewardMoney(int amount) {
  auto* db = PKCompletedDb();
  const int current = db ? db->GetMoney() : 0;
  // Having no database counts as stored, so the effect still plays. A refused write does not.
  const bool stored = !db || db->SetMoney(current + amount);
  engine::Ref<PKCompletedScreen> self(this);
  // Shared ending of both paths, the finished money effect and the skipped one. It brings in the
  // exit row, so the player can leave even when the money could not be saved, and adds one to the
  // count of completed rounds.
  auto done = [self] {
    if (!self) return;
    Slide(self->bottomRect.Get(), {0, 115});
    if (auto* d = PKCompletedDb()) d->SetCountCompletedProcess(d->GetCountCompletedProcess() + 1);
    engine::DelayedCall(self->world(), 1.0f, [self] {
      if (self && self->moneyUI) Slide(&self->moneyUI->node(), {190, self->moneyPos_y});
    }).SetTarget(self.Get());
  };
  if (!stored) UIManager::TellSaveFailed();
  if (!rewardMoney || !stored) return done();
  if (moneyUI) Slide(&moneyUI->node(), {moneyPos_x, moneyPos_y});
  engine::Ref<MoneyUIController> counter = moneyUI;
  rewardMoney->StartEffect(
      current, current + amount, giftArea.Get(), moneyTrans.Get(), kFlyingItems,
      [counter](float t, int from, int to) {
        if (counter) counter->StartChangingMoney(t, from, to);
      },
      done);
}

// ---- exits ----------------------------------------------------------------------------------

void PKCompletedScreen::StopResultSounds() {
  // OnRewardHeart starts one of these two when the hearts have landed; both are stopped so the
  // caller need not know the result.
  if (auto* s = CoreSound::SoundManager::Instance()) {
    s->StopSound("Win");
    s->StopSound("Lose");
  }
}

void PKCompletedScreen::OnClickTakeAShotBtnVer2() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  // Locked until the save reports back, so repeated taps do not start several saves.
  if (takeashotBtn) takeashotBtn->interactable = false;
  engine::Ref<PKCompletedScreen> self(this);
  ui->SaveToGallery([self] {
    if (self && self->takeashotBtn) self->takeashotBtn->interactable = true;
  });
}

// Leaving takes one tap: a second one while the way out is under way would start it again.
void PKCompletedScreen::DisableExits() {
  for (engine::Button* b : {homeBtn.Get(), undoBtn.Get(), takeashotBtn.Get()})
    if (b) b->interactable = false;
}

void PKCompletedScreen::OnClickHomeBtn() {
  DisableExits();
  StopResultSounds();
  UIManager* ui = UIManager::Instance();
  auto* db = PKCompletedDb();
  if (!ui) return;
  engine::Ref<PKCompletedScreen> self(this);
  // Show noted the step before any heart was paid. If it was 2 then and the claimed hearts raised
  // it to 3, the way home leads through the leaderboard progress; if it is unchanged, straight to
  // the home screen.
  const int step = db ? db->GetLeaderboardUserIndex() : 0;
  if (step > ui->lastLeaderboardUserIndex) {
    ui->ShowTransition(
        [step] {
          UIManager* u = UIManager::Instance();
          UIHooks::ShowMrec(u->world(), false);
          // Moving the mark up to the current step keeps the same advance from being presented
          // again.
          u->lastLeaderboardUserIndex = step;
          u->SpawnLeaderboardProgress(true);
          u->ShowInterAds();
        },
        [self] {
          if (self) self->node().SetActive(false);
        },
        0.75f);
    return;
  }
  ui->ShowTransition(
      [] {
        UIManager* u = UIManager::Instance();
        UIHooks::ShowMrec(u->world(), false);
        u->SpawnHomeScreen();
        u->ShowInterAds();
      },
      [self] {
        // Items are shuffled only on the direct way home, as the other branch opens the
        // leaderboard instead.
        if (UIManager* u = UIManager::Instance()) u->ShuffleItemAtHome();
        if (self) self->node().SetActive(false);
      },
      0.75f);
}

// Starts a new round from the theme draw without a transition. Unlike the way home, it hides the
// MREC at once and does not switch this node off itself.
void PKCompletedScreen::OnClickUndoBtn() {
  DisableExits();
  StopResultSounds();
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  UIHooks::ShowMrec(world(), false);
  ui->SpawnRandomThemeScreen();
  ui->SendEventStartCreateDollToAnalytics();
  ui->ShowInterAds();
}

}  // namespace CoreUI
