/*
 * Plays the key reward as one chain of tweens: the counter slides in while the big key fades in,
 * grows and wiggles, then the key flies to the counter's icon, the count is read again and the
 * counter slides out. SetDefault comes first, as it parks the counter and activates the node;
 * ShowEffect then starts the chain and passes the caller's callback on to Moving, which runs it at
 * the landing. The number of keys is only read from the database here, not changed.
 */
#include "game/ui/screen/pk_completed/RewardKeyController.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/ombrel_sdk/OB_Data.h"
#include "game/system/DataBaseManager.h"
#include "game/ui/manager/UIManager.h"

namespace CoreUI {

namespace {
// Offsets from the top right corner, where the layout anchors the counter, so a positive x lies
// towards or past the right edge.
constexpr engine::Vec2 kCounterOut{140, -165}, kCounterIn{-105, -165};
}

void RewardKeyController::ShowKeys() {
  auto* db = DataCore::DataBaseManager::Instance();
  if (keyTxt && db) keyTxt->SetText(std::to_string(db->GetFurnitureKeys()));
}

void RewardKeyController::SetDefault() {
  ShowKeys();
  if (keyEff) keyEff->node().SetLocalScale(0.0f);
  if (keyRect) {
    // A slide still running from an earlier showing would pull the counter away from its parked
    // place.
    engine::KillTweensOf(world(), keyRect.Get());
    keyRect->SetAnchoredPosition(kCounterOut);
  }
  node().SetActive(true);
}

void RewardKeyController::MovingIn() {
  if (keyRect) engine::AnchorMove(keyRect.Get(), kCounterIn, 0.5f);
}

void RewardKeyController::ShowEffect(std::function<void()> completedAct) {
  // With no key picture there is nothing to play, but the callback still runs so the caller's
  // sequence goes on.
  if (!keyEff) {
    if (completedAct) completedAct();
    return;
  }
  engine::Node* key = &keyEff->node();
  engine::World& w = world();
  // The move, scale and turn tweens belong to the node and the fade to the image, so both targets
  // are cleared.
  engine::KillTweensOf(w, key);
  engine::KillTweensOf(w, keyEff.Get());
  UIManager* ui = UIManager::Instance();
  const bool mrec = OmbrelSDK::OB_Data::GetBoolData("show_mrec_MAX");
  // For a UI_Height of 1920 the flag puts the key at y = 960 - 456 = 504 instead of 60.
  key->SetAnchoredPosition(mrec && ui ? engine::Vec2{0, ui->UI_Height * 0.5f - 456} : engine::Vec2{0, 60});
  key->SetLocalScale(0.0f);
  key->SetLocalEulerAngles({0, 0, 0});
  key->SetActive(true);
  MovingIn();
  keyEff->color = engine::Color::White().WithAlpha(0);
  engine::DoFade(*keyEff, 1, 0.5f);
  engine::Ref<RewardKeyController> self(this);
  engine::Ref<engine::Node> k(key);
  engine::Scale(key, 2.35f, 0.5f).OnComplete([k] {
    if (k) engine::Scale(k.Get(), 2.0f, 0.3f);
  });
  // The wiggle waits out the 0.5 s growth and takes 0.1 + 0.15 + 0.08 s, so Moving starts at about
  // 0.83 s, just after the settling to scale 2 ends at 0.8 s; the two scale tweens don't overlap.
  engine::Rotate(key, {0, 0, 15}, 0.1f).SetDelay(0.5f).OnComplete([self, k, completedAct] {
    if (!k) return;
    engine::Rotate(k.Get(), {0, 0, -15}, 0.15f).OnComplete([self, k, completedAct] {
      if (!k) return;
      engine::Rotate(k.Get(), {0, 0, 0}, 0.08f).OnComplete([self, completedAct] {
        if (self) self->Moving(completedAct);
      });
    });
  });
}

void RewardKeyController::Moving(std::function<void()> completedAct) {
  if (!keyEff) return;
  engine::Node* key = &keyEff->node();
  engine::Vec2 target{0, 0};
  // Finds the icon's place in the key's own coordinates: tempRect is put on the icon, then handed
  // to the key's parent with its world place kept, and its anchored position is the target.
  if (tempRect && fakeRect) {
    engine::Node* t = tempRect.Get();
    t->SetParent(fakeRect.Get(), false);
    t->SetAnchoredPosition({0, 0});
    t->SetParent(key->parent(), true);
    target = t->anchoredPosition();
  }
  engine::Ref<RewardKeyController> self(this);
  engine::Scale(key, 1.0f, 0.75f);
  engine::AnchorMove(key, target, 0.75f).OnComplete([self, completedAct] {
    if (!self) return;
    if (self->keyEff) self->keyEff->node().SetActive(false);
    self->ShowKeys();
    if (self->fakeRect) {
      engine::Ref<engine::Node> icon = self->fakeRect;
      engine::Scale(icon.Get(), 1.25f, 0.5f).OnComplete([icon] {
        if (icon) engine::Scale(icon.Get(), 1.0f, 0.3f);
      });
    }
    if (self->keyRect) engine::AnchorMove(self->keyRect.Get(), kCounterOut, 0.35f);
    // Runs as the key lands, without waiting for the counter's 0.35 s slide out.
    if (completedAct) completedAct();
  });
}

}  // namespace CoreUI
