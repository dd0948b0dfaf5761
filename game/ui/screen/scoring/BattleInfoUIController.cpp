/*
 * Runs the opening of the scoring screen and then passes score changes to the two plates. Init
 * parks the panels out of view, clears names and points and ends in MoveUI, which slides the
 * panels in, reveals the light and the emblem and starts the countdown; its end calls
 * onCountdownEnd. The emblem, flash and countdown are moved to another parent for the opening, so
 * they have to be brought back under this node afterwards. Names are typed by coroutines, with one
 * handle for each side.
 */
#include "game/ui/screen/scoring/BattleInfoUIController.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ui/general/vfx/VFXPlayer.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/scoring/BattlePointUIController.h"
#include "game/ui/screen/scoring/CountdownOpponent.h"

namespace CoreUI {

namespace {
float UiHeight() {
  UIManager* ui = UIManager::Instance();
  return ui ? ui->UI_Height : 1920;
}
}  // namespace

void BattleInfoUIController::Init() {
  const float h = UiHeight();
  if (leftRect) {
    engine::KillTweensOf(world(), leftRect.Get());
    // With a height of 1920 this panel starts at 960 + 1000 = 1960 and the other at -2920; MoveUI
    // brings them to 887 and -553 in the same half second.
    leftRect->SetAnchoredPosition({0, h * 0.5f + 1000});
  }
  if (rightRect) {
    engine::KillTweensOf(world(), rightRect.Get());
    rightRect->SetAnchoredPosition({0, -1000 - h});
  }
  if (lightImg) {
    engine::KillTweensOf(world(), lightImg.Get());
    lightImg->color = engine::Color::White().WithAlpha(0);
    lightImg->node().SetActive(true);
  }
  for (engine::Text* t : {playerNameTxt.Get(), opponentNameTxt.Get()})
    if (t) t->SetText("");
  for (auto* plate : {playerPoint.Get(), opponentPoint.Get()}) {
    if (!plate) continue;
    plate->SetPoint(0);
    // Must follow SetPoint, which sets the text's scale back to 1. The zero stays hidden until a
    // later tween scales it up.
    plate->SetPointScaleZero();
  }
  // The plates wait 640 units to the side; BattlePointUIController::InitEffect is what slides a
  // plate to its place.
  if (playerPoint) playerPoint->node().SetAnchoredPosition({640, 0});
  if (opponentPoint) opponentPoint->node().SetAnchoredPosition({-640, 0});
  if (countdown) countdown->node().SetActive(false);
  UIManager* ui = UIManager::Instance();
  if (ui && vsBG) ui->SetHighestParent(&vsBG->node());
  if (ui && vsFlash) ui->SetHighestParent(&vsFlash->node());
  if (vsBG) {
    engine::KillTweensOf(world(), &vsBG->node());
    vsBG->node().SetLocalScale(0.0f);
    vsBG->node().SetActive(true);
  }
  if (emergeVfx) emergeVfx->Stop();
  if (vsFlash) vsFlash->Stop();
  node().SetActive(true);
  MoveUI();
}

void BattleInfoUIController::MoveUI() {
  engine::Ref<BattleInfoUIController> self(this);
  // This panel's landing drives the rest of the opening, so leftRect has to be set for the
  // countdown to begin. Light, emblem and countdown start together, and the flash waits until the
  // emblem is at full size.
  if (leftRect)
    engine::AnchorMove(leftRect.Get(), {0, 887}, 0.5f).SetEase(engine::Ease::OutQuart).OnComplete([self] {
      if (!self) return;
      if (self->lightImg) engine::DoFade(*self->lightImg, 1, 0.35f);
      if (self->vsBG)
        engine::Scale(&self->vsBG->node(), 1.0f, 0.35f).OnComplete([self] {
          if (self && self->vsFlash && self->vsBG) self->vsFlash->Play(&self->vsBG->node(), false);
        });
      self->Countdown(3, [self] {
        if (self) self->AfterCountdown();
      });
    });
  if (rightRect) engine::AnchorMove(rightRect.Get(), {0, -553}, 0.5f).SetEase(engine::Ease::OutQuart);
}

void BattleInfoUIController::Countdown(float time, std::function<void()> completedAct) {
  // Without a countdown the callback runs at once, so the scoring still starts.
  if (!countdown) {
    if (completedAct) completedAct();
    return;
  }
  UIManager* ui = UIManager::Instance();
  if (ui) ui->SetHighestParent(&countdown->node());
  engine::Ref<BattleInfoUIController> self(this);
  countdown->Countdown(time, [self, completedAct = std::move(completedAct)] {
    // The callback comes first and may destroy this controller, hence the check of self before the
    // countdown is taken back under this node.
    if (completedAct) completedAct();
    if (self && self->countdown) self->countdown->node().SetParent(&self->node(), true);
  });
}

void BattleInfoUIController::AfterCountdown() {
  // A standard exception from the scoring's start is logged and stops here, so it doesn't pass up
  // into the countdown's callback and the countdown node is still returned.
  try {
    if (onCountdownEnd) onCountdownEnd();
  } catch (const std::exception& e) {
    engine::log::Warn("BattleInfoUIController: the scoring did not start: {}", e.what());
  }
}

void BattleInfoUIController::ReturnDecorations() {
  // Missing pieces become null entries and are skipped; the others keep their place on screen
  // while the parent changes.
  for (engine::Node* n : {vsBG ? &vsBG->node() : nullptr, vsFlash ? &vsFlash->node() : nullptr,
                          emergeVfx ? &emergeVfx->node() : nullptr})
    if (n) n->SetParent(&node(), true);
}

void BattleInfoUIController::ScaleUpPointText() {
  if (playerPoint) playerPoint->ScaleUpText();
  if (opponentPoint) opponentPoint->ScaleUpText();
}

void BattleInfoUIController::StartChangingPlayerPoint(float time, int currentValue, int endValue) {
  if (playerPoint) playerPoint->StartChangingPoint(true, time, currentValue, endValue);
}

void BattleInfoUIController::StartChangingOpponentPoint(float time, int currentValue, int endValue) {
  // The emerge effect ends when the rival's points begin to count; the player's count leaves it
  // alone.
  if (emergeVfx) {
    emergeVfx->Stop();
    emergeVfx->node().SetParent(&node(), true);
  }
  if (opponentPoint) opponentPoint->StartChangingPoint(false, time, currentValue, endValue);
}

void BattleInfoUIController::ShowPlayerName(const std::string& name) {
  // Ends a name still being typed, or two coroutines would write to the same label in turn.
  if (playerName_.Valid()) StopCoroutine(playerName_);
  playerName_ = StartCoroutine(TypeName(playerNameTxt, name));
}

void BattleInfoUIController::ShowOpponentName(const std::string& name) {
  if (opponentName_.Valid()) StopCoroutine(opponentName_);
  opponentName_ = StartCoroutine(TypeName(opponentNameTxt, name));
}

// The name is taken by value because the coroutine goes on after the caller's string may be gone.
// An empty name just clears the label after the first wait.
engine::Task BattleInfoUIController::TypeName(engine::Ref<engine::Text> text, std::string name) {
  auto before = engine::WaitSeconds(0.66f);
  co_await before;
  if (text) text->SetText("");
  // One character a step; a multi-byte character goes in whole.
  size_t shown = 0;
  while (shown < name.size()) {
    auto step = engine::WaitSeconds(0.15f);
    co_await step;
    // Bytes of the form 10xxxxxx continue a UTF-8 character: for the two bytes C3 A9, next moves
    // from 1 to 2 before the cut.
    size_t next = shown + 1;
    while (next < name.size() && (static_cast<unsigned char>(name[next]) & 0xC0) == 0x80) ++next;
    shown = next;
    if (text) text->SetText(name.substr(0, shown));
  }
}

}  // namespace CoreUI
