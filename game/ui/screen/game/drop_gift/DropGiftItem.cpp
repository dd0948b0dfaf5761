/*
 * Runs one gift box through its fall, opening and removal. Drop resets the box and starts the
 * fall; a tap or the landing then leads to OnClickMyBtn, where the first of the two wins. The lid
 * flies off, the popup is requested, and the box shrinks until Hide switches it off. Kill is the
 * other way out and shrinks the box without opening it.
 */
#include "game/ui/screen/game/drop_gift/DropGiftItem.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/screen/game/GameServices.h"

namespace CoreUI {

void DropGiftItem::Awake() {
  if (myBtn) myBtn->AddListener([this] { OnClickMyBtn(); });
}

// Cancels the wait after landing as well as the tweens, so no leftover callback can open or hide a
// box that has since been dropped again.
void DropGiftItem::StopAll() {
  StopCoroutine(landing_);
  landing_ = {};
  engine::KillTweensOf(world(), &node());
  if (myRect) engine::KillTweensOf(world(), myRect.Get());
  if (topRect) engine::KillTweensOf(world(), topRect.Get());
}

void DropGiftItem::Drop() {
  StopAll();
  opened_ = false;
  killed_ = false;
  engine::Node* box = myRect ? myRect.Get() : &node();
  // Opening and Kill both leave the box at scale zero, so a reused box has to be restored here.
  box->SetLocalScale(1.0f);
  if (topRect) topRect->SetAnchoredPosition({0, 54});
  if (myBtn) myBtn->interactable = true;
  engine::Vec2 area{1080, 1920};
  if (box->parent()) area = box->parent()->Size();
  const float x = world().visualRandom.Range(-area.x / 2, area.x / 2);
  // In a 1080 by 1920 area the box starts at y 1060, above the top edge, and lands at y -920.
  beginPos = {x, area.y / 2 + 100};
  endPos = {x, -area.y / 2 + 40};
  // Six thousandths per unit keeps the speed equal in any area: a fall of 1980 units takes 11.88.
  duration = (beginPos - endPos).Length() * 6 / 1000;
  box->SetAnchoredPosition(beginPos);
  node().SetActive(true);
  engine::Ref<DropGiftItem> self(this);
  engine::AnchorMove(box, endPos, duration).SetEase(engine::Ease::Linear).OnComplete([self] {
    if (self) self->landing_ = self->StartCoroutine(self->WaitForPopupThenOpen());
  });
}

engine::Task DropGiftItem::WaitForPopupThenOpen() {
  while (GameServices::IsDropGiftPopupShowing(world())) co_await engine::EndOfFrame();
  OnClickMyBtn();
}

void DropGiftItem::OnClickMyBtn() {
  // A tap during the wait sets opened_, so the landing routine returns here when it resumes.
  if (opened_ || killed_) return;
  opened_ = true;
  if (myBtn) myBtn->interactable = false;
  engine::Node* box = myRect ? myRect.Get() : &node();
  engine::KillTweensOf(world(), box);
  engine::Ref<DropGiftItem> self(this);
  auto open = [self] {
    if (!self) return;
    if (UIManager* ui = UIManager::Instance()) ui->SpawnDropGiftPopup(GIFT_VALUE);
    engine::Node* b = self->myRect ? self->myRect.Get() : &self->node();
    engine::Scale(b, 0.0f, 0.25f).SetDelay(0.25f).OnComplete([self] {
      if (self) self->Hide();
    });
  };
  if (topRect) engine::AnchorMove(topRect.Get(), {0, 150}, 0.35f).OnComplete(open);
  else open();
}

void DropGiftItem::Kill() {
  if (myBtn) myBtn->interactable = false;
  // This must come before the shrink tween starts, since it would cancel that one too.
  StopAll();
  killed_ = true;
  engine::Node* box = myRect ? myRect.Get() : &node();
  engine::Ref<DropGiftItem> self(this);
  engine::Scale(box, 0.0f, 0.5f).OnComplete([self] {
    if (self) self->node().SetActive(false);
  });
}

void DropGiftItem::Hide() {
  if (myBtn) myBtn->interactable = false;
  StopAll();
  node().SetActive(false);
}

}  // namespace CoreUI
