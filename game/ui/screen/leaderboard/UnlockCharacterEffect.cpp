/*
 * Plays the full-screen presentation of one character as a chain of shots. Show dims the screen,
 * then ShowCharBottom, ShowCharTop and ShowCharFinal follow one another, each started from the
 * completion of a white flash so that the change of picture happens under full white. ShowCharName
 * brings in the banners and finally the close button and the auto-close timer. The button and the
 * timer both end in HideCorou, which reports back to the track through `screen`, so that has to be
 * set before the effect closes.
 */
#include "game/ui/screen/leaderboard/UnlockCharacterEffect.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/general/UIHooks.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/leaderboard/LeaderboardProgress.h"

namespace CoreUI {

namespace {
using engine::Ease;
void Hide(const engine::Ref<engine::Node>& n) {
  if (n) n->SetActive(false);
}
void Place(engine::Node* n, engine::Vec2 pos, float scale) {
  if (!n) return;
  n->SetAnchoredPosition(pos);
  n->SetLocalScale(scale);
}
}  // namespace

void UnlockCharacterEffect::Awake() {
  if (closeBtn)
    closeBtn->AddListener([this] {
      if (closeBtn) closeBtn->node().SetActive(false);
      autoCloseCorou.Kill();
      HideCorou();
    });
}

float UnlockCharacterEffect::CanvasWidth() const {
  UIManager* ui = UIManager::Instance();
  return ui && ui->UI_Width > 0 ? ui->UI_Width : 1080.0f;
}

// The tweens are stopped first because a charRect move left running would start the next shot from
// its completion. whiteBg itself stays as it is: HideCorou calls this while the white covers
// everything and then fades it out.
void UnlockCharacterEffect::HideAllUI() {
  for (engine::Object* o : {static_cast<engine::Object*>(whiteBg.Get()), static_cast<engine::Object*>(blackBg.Get()),
                            static_cast<engine::Object*>(charRect.Get())})
    if (o) engine::KillTweensOf(world(), o);
  for (auto* v : {transitionVfx.Get(), unlockVFX.Get(), polygonVfx.Get(), bigStarVfx.Get()})
    if (v) v->Stop();
  if (bg) bg->node().SetActive(false);
  if (charName) charName->node().SetActive(false);
  Hide(charRect);
  Hide(bannerRect);
  Hide(topBannerRect);
  Hide(starRect);
  Hide(newRect);
  if (blackBg) blackBg->node().SetActive(false);
  Hide(mirrorRect);
  if (closeBtn) closeBtn->node().SetActive(false);
}

// Fades whiteBg from its current alpha, so a caller that needs a full flash has to start it at 0.
// A fade already running is killed first, otherwise two would drive the same alpha. Without
// whiteBg, `then` runs at once and the caller's sequence goes on.
void UnlockCharacterEffect::Flash(float alpha, float seconds, std::function<void()> then) {
  if (!whiteBg) {
    if (then) then();
    return;
  }
  whiteBg->node().SetActive(true);
  engine::KillTweensOf(world(), static_cast<engine::Object*>(whiteBg.Get()));
  auto t = engine::DoFade(*whiteBg, alpha, seconds).SetEase(Ease::Linear);
  if (then) t.OnComplete(std::move(then));
}

void UnlockCharacterEffect::Show(int id) {
  // The flag is still true from the last closing, and HideCorou would return at once if it were
  // not reset.
  closing_ = false;
  if (whiteBg) whiteBg->node().SetActive(false);
  UIManager* ui = UIManager::Instance();
  const float H = ui && ui->UI_Height > 0 ? ui->UI_Height : 1920.0f;
  if (bg) {
    bg->node().SetSizeDelta({3000, H + 5});
    bg->node().SetAnchoredPosition({0, 0});
  }
  HideAllUI();
  if (ui) {
    if (charRect)
      if (auto* img = charRect->GetComponent<engine::Image>())
        ui->LoadImagePackaged(img, "CharsZoom/" + std::to_string(id) + ".png", {});
    if (charName) ui->LoadImagePackaged(charName.Get(), "CharsName/" + std::to_string(id) + ".png", {});
  }
  node().SetActive(true);
  if (blackBg) {
    blackBg->color = engine::Color{0, 0, 0, 0};
    blackBg->node().SetActive(true);
    engine::DoFade(*blackBg, 0.4f, 1.0f).SetEase(Ease::Linear);
  }
  if (transitionVfx) transitionVfx->Play(nullptr, false);
  UIHooks::PlaySound(world(), "Heart_Progress");
  engine::Ref<UnlockCharacterEffect> self(this);
  // Starts as the dimming reaches its end. The white is full at 1.0 + 0.5 = 1.5 s, and only then
  // is blackBg removed and the first shot set up.
  engine::DelayedCall(world(), 1.0f, [self] {
    if (!self || !self->whiteBg) return;
    self->whiteBg->color = engine::Color{1, 1, 1, 0};
    self->Flash(1, 0.5f, [self] {
      if (!self) return;
      if (self->blackBg) self->blackBg->node().SetActive(false);
      self->ShowCharBottom();
    });
  }).SetTarget(static_cast<const engine::Object*>(this));
}

void UnlockCharacterEffect::HideWhiteBg() { Flash(0, 0.35f, nullptr); }

void UnlockCharacterEffect::ShowCharBottom() {
  if (bg) {
    bg->node().SetActive(true);
    Place(&bg->node(), {0, 0}, 1.5f);
  }
  // The character slides in from half a canvas to the right at 6 ms per unit: a width of 1080
  // gives x = 540 and 3.24 s. The white fades out during the first 0.35 s of that move, and the
  // next flash waits for its end.
  const float x = CanvasWidth() * 0.5f;
  engine::Ref<UnlockCharacterEffect> self(this);
  if (charRect) {
    charRect->SetActive(true);
    Place(charRect.Get(), {x, 864}, 1.8f);
    engine::AnchorMove(charRect.Get(), {0, 864}, std::fabs(x) * 6 / 1000).SetEase(Ease::InOutSine).OnComplete([self] {
      if (self) self->Flash(1, 0.5f, [self] {
        if (self) self->ShowCharTop();
      });
    });
  }
  HideWhiteBg();
  UIHooks::PlaySound(world(), "Camera_Lower_Half");
  if (polygonVfx) polygonVfx->Play(nullptr, true);
}

void UnlockCharacterEffect::ShowCharTop() {
  if (polygonVfx) polygonVfx->Stop();
  if (bg) Place(&bg->node(), {0, -1100}, 2.0f);
  // Starts a quarter canvas to the left, so a width of 1080 gives -270 and 270 * 6 / 1000 = 1.62
  // s.
  const float x = -CanvasWidth() * 0.25f;
  engine::Ref<UnlockCharacterEffect> self(this);
  if (charRect) {
    Place(charRect.Get(), {x, -550}, 1.8f);
    engine::AnchorMove(charRect.Get(), {0, -550}, std::fabs(x) * 6 / 1000).SetEase(Ease::InOutSine).OnComplete([self] {
      if (!self) return;
      self->Flash(1, 0.5f, [self] {
        if (self) self->ShowCharFinal();
      });
      if (self->mirrorRect) {
        self->mirrorRect->SetAnchoredPosition({1700, 0});
        self->mirrorRect->SetActive(true);
        engine::AnchorMove(self->mirrorRect.Get(), {-1700, 0}, 0.4f).SetDelay(0.3f).SetEase(Ease::InQuart);
      }
    });
  }
  HideWhiteBg();
  UIHooks::PlaySound(world(), "Camera_Upper_Half");
}

void UnlockCharacterEffect::ShowCharFinal() {
  Hide(mirrorRect);
  if (bg) Place(&bg->node(), {0, 0}, 1.0f);
  const float a = CanvasWidth() * 0.25f;
  const float d = std::fabs(a) * 6 / 1000;
  if (charRect) {
    Place(charRect.Get(), {a, 150}, 0.8f);
    engine::AnchorMove(charRect.Get(), {0, 150}, d).SetEase(Ease::OutQuart);
  }
  HideWhiteBg();
  // The name comes in while the character is still sliding: for d = 1.62 s the delay is about 0.49
  // s.
  DelayShowCharName(0.3f * d);
  if (unlockVFX) unlockVFX->Play(nullptr, true);
  if (bigStarVfx) bigStarVfx->Play(nullptr, false);
}

void UnlockCharacterEffect::DelayShowCharName(float time) {
  engine::Ref<UnlockCharacterEffect> self(this);
  engine::DelayedCall(world(), time, [self] {
    if (!self) return;
    self->RandomVoice();
    self->ShowCharName();
  }).SetTarget(static_cast<const engine::Object*>(this));
}

void UnlockCharacterEffect::RandomVoice() {
  auto* db = DataCore::DataBaseManager::Instance();
  if (!db || db->GetSoundStatus() != 1) return;
  RunAction([this] {
    // currentVoicce remembers the last line played, so a new one cuts it off instead of talking
    // over it.
    if (!currentVoicce.empty()) UIHooks::StopSound(world(), currentVoicce);
    currentVoicce = "Voice" + std::to_string(world().visualRandom.Range(1, 12));
    UIHooks::PlaySound(world(), currentVoicce);
  }, "voice line");
}

void UnlockCharacterEffect::ShowCharName() {
  engine::Ref<UnlockCharacterEffect> self(this);
  if (bannerRect) {
    Place(bannerRect.Get(), {0, -600}, 0.15f);
    bannerRect->SetActive(true);
    if (auto* img = bannerRect->GetComponent<engine::Image>()) {
      img->color = engine::Color{1, 1, 1, 0};
      engine::DoFade(*img, 1, 0.25f);
    }
    // The name waits for the banner to reach full size, then slides in from beyond the left side
    // and overshoots slightly.
    engine::Scale(bannerRect.Get(), 1.0f, 0.25f).OnComplete([self] {
      if (!self || !self->charName) return;
      engine::Node* n = &self->charName->node();
      n->SetAnchoredPosition({-1164, -657});
      n->SetActive(true);
      engine::AnchorMove(n, {0, -573}, 0.45f).SetEase(Ease::OutBack);
    });
  }
  if (topBannerRect) {
    Place(topBannerRect.Get(), {0, -545}, 1);
    topBannerRect->SetActive(true);
    if (auto* img = topBannerRect->GetComponent<engine::Image>()) {
      img->color = engine::Color{1, 1, 1, 0};
      engine::DoFade(*img, 1, 0.6f).SetDelay(0.2f);
    }
    engine::AnchorMove(topBannerRect.Get(), {-338, -462}, 0.6f).SetDelay(0.2f).SetEase(Ease::OutBack);
  }
  if (starRect) {
    starRect->SetLocalEulerAngles({0, 0, -120});
    starRect->SetLocalScale(0.0f);
    starRect->SetActive(true);
    engine::Scale(starRect.Get(), 1.0f, 0.6f).SetDelay(0.2f).SetEase(Ease::OutBack);
    engine::Rotate(starRect.Get(), {0, 0, 0}, 0.6f).SetDelay(0.2f).SetEase(Ease::OutBack);
  }
  if (newRect) {
    newRect->SetLocalScale(0.0f);
    newRect->SetActive(true);
    // The last part to settle: 0.5 s delay, 0.3 s up to double size and 0.3 s back make 1.1 s,
    // while the banners, name and star are done by 0.8 s. The close button and the auto-close hang
    // on the end of this pop, so a change to its chain also changes when the effect can be closed.
    engine::Scale(newRect.Get(), 2.0f, 0.3f).SetDelay(0.5f).OnComplete([self] {
      if (!self || !self->newRect) return;
      engine::Scale(self->newRect.Get(), 1.0f, 0.3f).OnComplete([self] {
        if (!self) return;
        if (self->closeBtn) self->closeBtn->node().SetActive(true);
        self->StartAutoClose();
      });
    });
  }
}

void UnlockCharacterEffect::StartAutoClose() {
  // Only one timer may be pending. The handle is kept so that the close button can cancel it.
  autoCloseCorou.Kill();
  engine::Ref<UnlockCharacterEffect> self(this);
  autoCloseCorou = engine::DelayedCall(world(), 5.0f, [self] {
    if (self) self->AutoClose();
  });
  autoCloseCorou.SetTarget(static_cast<const engine::Object*>(this));
}

void UnlockCharacterEffect::AutoClose() { HideCorou(); }

void UnlockCharacterEffect::HideCorou() {
  // The button and the timer can both lead here; the flag lets the closing run once per Show.
  if (closing_) return;
  closing_ = true;
  engine::Ref<UnlockCharacterEffect> self(this);
  Flash(1, 0.25f, [self] {
    if (!self) return;
    self->HideAllUI();
    self->Flash(0, 0.35f, nullptr);
  });
  // 0.6 s is the sum of the two fades above, 0.25 s to white and 0.35 s back, so a change to
  // either belongs here too. Until then the track keeps isShowUnlockEffectCompleted false, and
  // this node stays active to show the fade.
  engine::DelayedCall(world(), 0.6f, [self] {
    if (!self) return;
    RunAction([self] {
      if (self->screen) {
        self->screen->InactiveCover();
        self->screen->isShowUnlockEffectCompleted = true;
      }
    }, "back to the track");
    if (self->whiteBg) self->whiteBg->node().SetActive(false);
    self->node().SetActive(false);
  });
}

}  // namespace CoreUI
