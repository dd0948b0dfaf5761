/*
 * Both handlers kill tweens by node, the target the sequence is given, so a restart never leaves
 * two loops moving one rect.
 */
#include "game/ui/general/AutoMovingAnchorPosEffect.h"

#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Sequence.h"

namespace GamePlay {

void AutoMovingAnchorPosEffect::OnEnable() {
  if (!myRect) return;
  engine::Node* r = myRect.Get();
  engine::KillTweensOf(world(), r);
  r->SetAnchoredPosition(beginPos);
  // With duration 1 a loop takes 1.65 s; it ends at beginPos, where the next begins.
  engine::NewSequence(world())
      .Append(engine::AnchorMove(r, endPos, duration))
      .Append(engine::AnchorMove(r, beginPos, duration * 0.65f))
      .SetLoops(-1)
      .SetTarget(static_cast<const engine::Object*>(r));
}

void AutoMovingAnchorPosEffect::OnDisable() {
  if (myRect) engine::KillTweensOf(world(), myRect.Get());
}

}  // namespace GamePlay
