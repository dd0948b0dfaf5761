/*
 * Borrows a button by making it a child of the guide, then fades in the dimming and loops a hand
 * tween between startPos and endPos. StartGuiding records the button's parent, index and position,
 * and PutTargetBack, shared by End, Cancel and OnDisable, restores them. Tweens are found again by
 * their target, which is how End and Cancel stop them.
 */
#include "game/ui/general/guide/UIGuideController.h"

#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/UiTweens.h"

namespace CoreUI {

void UIGuideController::StopRuns() {
  if (handRect) engine::KillTweensOf(world(), handRect.Get());
  if (darkImg) engine::KillTweensOf(world(), darkImg.Get());
}

void UIGuideController::StartGuiding(engine::Node* _target, engine::Vec2 _start, engine::Vec2 _end, float _angle,
                                     float _duration, bool isShowDark) {
  engine::Node& self = node();
  self.SetAsLastSibling();
  // Guiding the same target again leaves it lifted, and the parent check below keeps the guide
  // from being recorded as its home. A node that contains the guide cannot become its child, so it
  // stays in place.
  if (lifted_.Get() != _target) PutTargetBack();
  if (_target && _target != &self && !self.IsDescendantOf(_target) && _target->parent() != &self) {
    lifted_ = engine::Ref<engine::Node>(_target);
    liftedFrom_ = engine::Ref<engine::Node>(_target->parent());
    liftedIndex_ = _target->SiblingIndex();
    liftedPos_ = _target->anchoredPosition();
    _target->SetParent(&self, true);
  }
  if (handRect) handRect->SetAsLastSibling();

  StopRuns();
  if (handRect) {
    // _start and _end are anchored positions, so the hand takes the target's anchors and pivot to
    // measure from the same point.
    if (_target) {
      handRect->SetAnchors(_target->anchorMin(), _target->anchorMax());
      handRect->SetPivot(_target->pivot());
    }
    handRect->SetLocalEulerAngles({0, 0, _angle});
    handRect->SetActive(false);
  }
  startPos = _start;
  endPos = _end;
  duration = _duration;

  if (darkImg) {
    darkImg->color = engine::Color::Black().WithAlpha(0);
    darkImg->SetEnabled(isShowDark);
  }
  self.SetActive(true);

  engine::Ref<UIGuideController> ref(this);
  auto showHand = [ref] {
    if (ref) ref->LoopHand();
  };
  if (darkImg) engine::DoFade(*darkImg, DARK_ALPHA, FADE_DURATION).OnComplete(showHand);
  else engine::DelayedCall(world(), FADE_DURATION, showHand).SetTarget(static_cast<const engine::Object*>(this));
}

void UIGuideController::LoopHand() {
  if (!handRect) return;
  engine::Node* hand = handRect.Get();
  engine::Ref<engine::Node> ref(hand);
  const engine::Vec2 a = startPos, b = endPos;
  hand->SetAnchoredPosition(a);
  hand->SetActive(true);
  // One loop is there and back, 0.6 s at the default duration; it repeats until the hand's tweens
  // are killed.
  engine::NewSequence(world())
      .AppendCallback([ref, a] {
        if (ref) ref->SetAnchoredPosition(a);
      })
      .Append(engine::AnchorMove(hand, b, duration))
      .AppendCallback([ref, b] {
        if (ref) ref->SetAnchoredPosition(b);
      })
      .Append(engine::AnchorMove(hand, a, duration))
      .SetLoops(-1)
      .SetTarget(static_cast<const engine::Object*>(hand));
}

void UIGuideController::PutTargetBack() {
  engine::Node* target = lifted_.Get();
  engine::Node* home = liftedFrom_.Get();
  // Cleared first, so the OnDisable that follows End finds nothing left to restore.
  lifted_.Reset();
  liftedFrom_.Reset();
  if (!target || !home || target->parent() != &node()) return;
  target->SetParent(home, true);
  // The index counts among the home's children, so it is set after the parent.
  target->SetSiblingIndex(liftedIndex_);
  target->SetAnchoredPosition(liftedPos_);
}

// Hidden with its screen (the screen changes): the button must not stay inside the guide.
void UIGuideController::OnDisable() { PutTargetBack(); }

void UIGuideController::End() {
  StopRuns();
  // Covers the delayed start used without a dimming image, which is tied to this component and not
  // to the hand.
  engine::KillTweensOf(world(), this);
  PutTargetBack();
  if (handRect) handRect->SetActive(false);
  node().SetActive(false);
}

void UIGuideController::Cancel() {
  StopRuns();
  engine::KillTweensOf(world(), this);
  PutTargetBack();
  if (handRect) handRect->SetActive(false);
  engine::Ref<UIGuideController> ref(this);
  auto hide = [ref] {
    if (ref) ref->node().SetActive(false);
  };
  if (!darkImg) return hide();
  engine::DoFade(*darkImg, 0, FADE_DURATION).OnComplete(hide);
}

}  // namespace CoreUI
