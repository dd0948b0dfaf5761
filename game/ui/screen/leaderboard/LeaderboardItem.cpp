// One step's cell on the track: its look (locked, claimable, claimed), the track segments, the
// entry slide and the unlock animation of a step just reached.
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/manager/AssetsManager.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/leaderboard/LeaderboardProgress.h"

namespace CoreUI {

namespace {
// May be null, so callers test the result before use.
DataCore::DataBaseManager* LeaderboardItemDb() { return DataCore::DataBaseManager::Instance(); }
const engine::Color kLockedOutline{91 / 255.0f, 91 / 255.0f, 91 / 255.0f, 1};
const engine::Color kUnlockedOutline{135 / 255.0f, 107 / 255.0f, 195 / 255.0f, 1};
void SetActive(const engine::Ref<engine::Node>& n, bool on) {
  if (n) n->SetActive(on);
}
// Sets the value before the segment is shown, so it never appears with the fill left from an
// earlier step. Init hides both segments, and only the ones passed here come back.
void ShowSlider(const engine::Ref<engine::Slider>& s, float v) {
  if (!s) return;
  s->SetValueWithoutNotify(v);
  s->node().SetActive(true);
}
}  // namespace

void LeaderboardItem::Awake() {
  if (coinBtn) coinBtn->AddListener([this] { OnClickCoinBtn(); });
  if (tryBtn) tryBtn->AddListener([this] { OnClickTryBtn(); });
}

void LeaderboardItem::OnDisable() {
  for (auto& r : routines_) StopCoroutine(r);
  routines_.clear();
}

void LeaderboardItem::LoadPicture(engine::Image* img, const std::string& path) {
  if (!img) return;
  // Two images share this loader, each with its own remembered path: charImg uses charPath_, and
  // whatever else is passed uses curtainPath_. A third image would need a path of its own, or it
  // would overwrite the curtain's.
  std::string& shown = img == charImg.Get() ? charPath_ : curtainPath_;
  // Skips a picture that is already up, as the same look is often set twice. The sprite test lets
  // a path that was requested but has no sprite yet be asked for again.
  if (shown == path && img->sprite) return;
  shown = path;
  if (UIManager* ui = UIManager::Instance()) ui->LoadImagePackaged(img, path, {});
}

// Turns the cell into the one for this step, whatever it showed before. Cells are reused by the
// list, so running coroutines and tweens are stopped first; one left over would go on moving or
// recolouring the cell for its old step. The look is chosen next, and SetProgress then adds the
// track segments and the entry slide.
void LeaderboardItem::Init(const DataCore::LeaderboardData& data, int index) {
  myData = data;
  myIndex = index;
  for (auto& r : routines_) StopCoroutine(r);
  routines_.clear();
  if (heartVfx) heartVfx->Stop(true);
  if (coinVfx) coinVfx->Stop(true);
  for (engine::Object* o : {static_cast<engine::Object*>(topSlider.Get()), static_cast<engine::Object*>(botSlider.Get()),
                            static_cast<engine::Object*>(heartIcon ? &heartIcon->node() : nullptr),
                            static_cast<engine::Object*>(heartTxt ? &heartTxt->node() : nullptr),
                            static_cast<engine::Object*>(content.Get())})
    if (o) engine::KillTweensOf(world(), o);
  // These nodes are not children of the content, so their slides are separate tweens and need
  // stopping separately.
  for (auto& [n, rest] : slideAlong)
    if (n) engine::KillTweensOf(world(), static_cast<engine::Object*>(n.Get()));
  SetActive(fakeIcon, false);
  // A heart pulse stopped halfway leaves a scale between 1 and 1.25; this puts it back.
  for (engine::Node* n : {content.Get(), heartIcon ? &heartIcon->node() : nullptr, heartTxt ? &heartTxt->node() : nullptr})
    if (n) n->SetLocalScale(1.0f);
  // OnClickTryBtn switches the button off and does not switch it on again, so a reused cell would
  // keep it dead without this.
  if (tryBtn) tryBtn->interactable = true;
  if (heartTxt) heartTxt->SetText(std::to_string(data.heart));
  if (coinTxt) coinTxt->SetText(std::to_string(data.coin));
  if (topSlider) topSlider->node().SetActive(false);
  if (botSlider) botSlider->node().SetActive(false);
  auto* db = LeaderboardItemDb();
  // Without a database the user counts as having 0 hearts, which locks every step with a goal
  // above 0. Reaching the goal exactly is enough: with 100 hearts a step of 100 is open and one of
  // 101 is locked.
  const int hearts = db ? db->GetUserHeart() : 0;
  if (hearts < data.heart) SetLockedUI();
  else if (db && db->GetUnlockedLeaderboard(data.id)) SetClaimedUI();
  else SetCanClaimUI();
  node().SetActive(true);
  SetProgress();
}

// The two looks differ only in outline colour and heart sprite. Font size, position and icon size
// are written the same for both, so they override what the layout set.
void LeaderboardItem::HeartLook(bool unlocked) {
  if (heartTxt) {
    heartTxt->outlineColor = unlocked ? kUnlockedOutline : kLockedOutline;
    heartTxt->fontSize = 52;
    heartTxt->node().SetAnchoredPosition({0, -48});
  }
  if (heartIcon) {
    heartIcon->sprite = unlocked ? unlockedHeart : lockedHeart;
    heartIcon->node().SetSizeDelta({137, 137});
  }
}

// Used for a step not reached yet, and also as the starting picture of UnlockEffect, where a
// reached step is shown locked until its segment has filled. The coin button stays visible to show
// the prize but takes no taps.
void LeaderboardItem::SetLockedUI() {
  look = Look::Locked;
  if (slot) slot->sprite = lockedSlot;
  HeartLook(false);
  LoadPicture(charImg.Get(), "CharsLocked/" + std::to_string(myData.id) + ".png");
  if (coinBtn) {
    coinBtn->node().SetActive(true);
    coinBtn->interactable = false;
  }
  if (coinImg) coinImg->sprite = lockedCoin;
  if (tryBtn) tryBtn->node().SetActive(false);
  SetActive(lightGO, false);
  SetActive(claimGO, false);
  if (itemsCurtain) itemsCurtain->node().SetActive(false);
  if (coinVfx) coinVfx->Stop(true);
}

void LeaderboardItem::SetCanClaimUI() {
  look = Look::CanClaim;
  if (slot) slot->sprite = unlockedSlot;
  HeartLook(true);
  LoadPicture(charImg.Get(), "CharsUnlocked/" + std::to_string(myData.id) + ".png");
  if (coinBtn) {
    coinBtn->node().SetActive(true);
    // SetLockedUI and OnClickCoinBtn both switch this off, so it has to be switched on again here.
    coinBtn->interactable = true;
  }
  if (coinImg) coinImg->sprite = unlockedCoin;
  if (tryBtn) tryBtn->node().SetActive(false);
  SetActive(lightGO, true);
  SetActive(claimGO, false);
  if (itemsCurtain) {
    LoadPicture(itemsCurtain.Get(), "ItemsCurtain/" + std::to_string(myData.id) + ".png");
    itemsCurtain->node().SetActive(true);
  }
  DelayPlayCoinVfx();
}

void LeaderboardItem::SetClaimedUI() {
  look = Look::Claimed;
  if (slot) slot->sprite = unlockedSlot;
  HeartLook(true);
  LoadPicture(charImg.Get(), "CharsUnlocked/" + std::to_string(myData.id) + ".png");
  // The coin button and the try-on button occupy the same place, so each look shows one and hides
  // the other.
  if (coinBtn) coinBtn->node().SetActive(false);
  if (tryBtn) tryBtn->node().SetActive(true);
  SetActive(lightGO, false);
  SetActive(claimGO, true);
  if (itemsCurtain) {
    LoadPicture(itemsCurtain.Get(), "ItemsCurtain/" + std::to_string(myData.id) + ".png");
    itemsCurtain->node().SetActive(true);
  }
  if (coinVfx) coinVfx->Stop(true);
}

// Draws this cell's part of the track from the user's step `cur`. With cur = 2, cells 0 and 1 get
// a full lower segment, cell 2 also gets an upper one if the hearts exceed its goal, and cells
// from 3 on get none. A negative cur means that no step is reached yet.
void LeaderboardItem::SetProgress() {
  auto* db = LeaderboardItemDb();
  if (!db) return;
  const auto& steps = db->lstLeaderboard;
  const int u = db->GetUserHeart();
  const int cur = db->GetLeaderboardUserIndex();
  const int k = myIndex;
  // True when the hearts equal the step's goal exactly, so there is no progress towards the next
  // step to draw.
  const bool e = cur >= 0 && cur < static_cast<int>(steps.size()) && steps[static_cast<size_t>(cur)].heart == u;
  PlaceContent(0);
  if (cur < 0) {
    // Before the first step only cell 0 shows progress: 30 hearts of a goal of 100 fill 0.3. The
    // test for a goal above 0 prevents a division by zero.
    if (k == 0 && !steps.empty() && steps[0].heart > 0) ShowSlider(botSlider, static_cast<float>(u) / steps[0].heart);
  } else if (cur > k) {
    ShowSlider(botSlider, 1);
  } else if (cur == k) {
    if (screen && screen->leaderboardId >= 0) {
      UnlockEffect(e, k, u);
    } else {
      ShowSlider(botSlider, 1);
      if (!e) ShowSlider(topSlider, Track::UpperShare(u, k, steps, 0.64f));
    }
    CheckFakeIcon(k);
  }
  if (screen && screen->isEffect && content) {
    // The delay grows with the distance from the user's step, so the cells come in outwards from
    // it: with cur = 4, cells 3 and 5 wait one DELAY_TIME and cell 6 waits two.
    const int d = cur < 0 ? k : std::abs(k - cur);
    PlaceContent(kSlideFrom);
    routines_.push_back(StartCoroutine(TransitionCorou(DELAY_TIME * d)));
  }
}

engine::Task LeaderboardItem::TransitionCorou(float time) {
  if (!content) co_return;
  engine::KillTweensOf(world(), static_cast<engine::Object*>(content.Get()));
  PlaceContent(kSlideFrom);
  co_await engine::WaitSeconds(time);
  // Tested again because the content may have gone during the wait. The content and the nodes
  // beside it get the same duration and ease, which keeps them aligned as they slide.
  if (content)
    engine::AnchorMove(content.Get(), {DEFAULT_CONTENT_POS_x, DEFAULT_CONTENT_POS_y}, 0.75f).SetEase(engine::Ease::OutBack);
  for (auto& [n, rest] : slideAlong)
    if (n) engine::AnchorMove(n.Get(), rest, 0.75f).SetEase(engine::Ease::OutBack);
}

// A slide of 0 means the resting place, not x = 0; other values are the content's x. The nodes
// beside the content move by the same difference: with a rest at 20 and a slide of 900, each
// shifts by 880 from its own rest.
void LeaderboardItem::PlaceContent(float slide) {
  if (content) content->SetAnchoredPosition({slide == 0 ? DEFAULT_CONTENT_POS_x : slide, DEFAULT_CONTENT_POS_y});
  const float dx = slide == 0 ? 0 : slide - DEFAULT_CONTENT_POS_x;
  for (auto& [n, rest] : slideAlong)
    if (n) n->SetAnchoredPosition({rest.x + dx, rest.y});
}

void LeaderboardItem::CheckFakeIcon(int index) {
  const auto& steps = screen ? screen->Steps() : std::vector<DataCore::LeaderboardData>{};
  // The last step has no next goal, so the icon is hidden there. Without a screen the list is
  // empty and the icon is hidden too.
  if (index + 1 < static_cast<int>(steps.size())) {
    if (fakeValueTxt) fakeValueTxt->SetText(std::to_string(steps[static_cast<size_t>(index + 1)].heart));
    SetActive(fakeIcon, true);
  } else {
    SetActive(fakeIcon, false);
  }
}

// Plays the opening of a step just reached. The cell is set back to the locked look with its lower
// segment at 0.8, which fills after 1 s over 0.75 s. The heart then changes and pulses, at about
// 1.75 s, and the claimable look follows 1.5 s later. The callbacks test their Ref because the
// cell may be gone by then.
void LeaderboardItem::UnlockEffect(bool isTrueValue, int index, int userHeart) {
  ShowSlider(botSlider, 0.8f);
  SetLockedUI();
  engine::Ref<LeaderboardItem> self(this);
  if (botSlider)
    engine::DoValue(*botSlider, 1, 0.75f, false).SetDelay(1.0f).OnComplete([self, isTrueValue, index, userHeart] {
      if (!self) return;
      self->HeartLook(true);
      for (engine::Node* n : {self->heartIcon ? &self->heartIcon->node() : nullptr,
                              self->heartTxt ? &self->heartTxt->node() : nullptr}) {
        if (!n) continue;
        engine::Ref<engine::Node> rn(n);
        engine::Scale(n, 1.25f, 0.3f).OnComplete([rn] {
          if (rn) engine::Scale(rn.Get(), 1.0f, 0.15f);
        });
      }
      // Hearts beyond the goal also get an upper segment, started empty here and filled by
      // DelayShowTopSlide.
      if (!isTrueValue) {
        const auto& steps = self->screen ? self->screen->Steps() : std::vector<DataCore::LeaderboardData>{};
        ShowSlider(self->topSlider, 0);
        self->DelayShowTopSlide(Track::UpperShare(userHeart, index, steps, 0.45f));
        self->DelayPlayCoinVfx();
      }
      if (self->heartVfx) self->heartVfx->Play();
      self->DelayStopCoinVfx(1.5f);
    });
}

// Runs `then` once the screen's presentation is over, plus `extra` seconds. It also continues if
// the screen is gone, so it cannot wait for ever on a flag that no longer exists. `then` is taken
// by value because the coroutine outlives the caller's argument.
engine::Task LeaderboardItem::WaitPresentation(float extra, std::function<void()> then) {
  engine::Ref<LeaderboardProgress> s = screen;
  // Named, not a temporary of the co_await: GCC destroys such temporaries twice.
  auto presented = engine::WaitUntil([s] { return !s || s->isShowUnlockEffectCompleted; });
  co_await presented;
  if (extra > 0) co_await engine::WaitSeconds(extra);
  if (then) then();
}

void LeaderboardItem::DelayShowTopSlide(float targetValue) {
  engine::Ref<LeaderboardItem> self(this);
  routines_.push_back(StartCoroutine(WaitPresentation(0.5f, [self, targetValue] {
    if (self && self->topSlider) engine::DoValue(*self->topSlider, targetValue, 0.75f, false);
  })));
}

void LeaderboardItem::DelayPlayCoinVfx() {
  engine::Ref<LeaderboardItem> self(this);
  routines_.push_back(StartCoroutine(WaitPresentation(0, [self] {
    // The look is tested after the wait, not before: the cell may have been locked or claimed
    // meanwhile.
    if (self && self->coinVfx && self->look == Look::CanClaim) {
      self->coinVfx->looping = true;
      self->coinVfx->Play();
    }
  })));
}

// Completes what UnlockEffect's fill began: until now only the heart has changed, and here the
// slot, character and coin button change too.
void LeaderboardItem::DelayStopCoinVfx(float time) {
  engine::Ref<LeaderboardItem> self(this);
  engine::DelayedCall(world(), time, [self] {
    if (!self) return;
    self->SetCanClaimUI();
    if (self->coinVfx) self->coinVfx->Stop();
  }).SetTarget(static_cast<const engine::Object*>(this));
}

void LeaderboardItem::DelayReloadUI() {
  engine::Ref<LeaderboardItem> self(this);
  engine::DelayedCall(world(), 2.0f, [self] {
    if (self) self->SetClaimedUI();
  }).SetTarget(static_cast<const engine::Object*>(this));
}

void LeaderboardItem::OnClickCoinBtn() {
  try {
    auto* db = LeaderboardItemDb();
    if (!db || !screen || look != Look::CanClaim) return;
    if (db->GetUnlockedLeaderboard(myData.id)) return;  // never twice
    // The claimed flag and the money in one write, before any coin flies: a claim that cannot
    // be stored pays nothing and the button stays for another try.
    const int id = myData.id;
    engine::Ref<LeaderboardItem> self(this);
    // Switched off before the claim starts, so a second tap cannot begin another while the coins
    // fly. It comes back only if RewardCoin reports that nothing was paid.
    if (coinBtn) coinBtn->interactable = false;
    const bool paid = screen->RewardCoin(
        myData.coin, lightGO ? lightGO.Get() : &node(),
        [self] {
          if (self) self->SetClaimedUI();
        },
        [db, id] { return db->SetUnlockedLeaderboard(id); });
    if (!paid && coinBtn) coinBtn->interactable = true;
  } catch (const std::exception& e) {
    engine::log::Warn("LeaderboardItem: the claim failed: {}", e.what());
  }
}

void LeaderboardItem::OnClickTryBtn() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  if (tryBtn) tryBtn->interactable = false;
  // Copied out of the cell, because the callback releases the screens and the cell may not survive
  // to be read.
  const std::string outfit = myData.fullItems;
  engine::Ref<LeaderboardProgress> s = screen;
  ui->ShowTransition(
      [outfit] {
        UIManager* u = UIManager::Instance();
        if (!u) return;
        // The old screens are released before the game screen is spawned, so the release cannot
        // take the new one with it.
        if (auto* am = AssetsManager::Instance()) am->ReleaseAllScreen();
        u->SetDefaultDropGift();
        u->SpawnGameScreen(outfit);
      },
      [] {
        if (UIManager* u = UIManager::Instance()) u->SetSecondBG(0);
      },
      0.75f);
}

}  // namespace CoreUI
