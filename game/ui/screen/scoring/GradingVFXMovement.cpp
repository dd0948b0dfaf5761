/*
 * Flies one particle-trailed node between two points and hides it shortly after arrival. Init
 * restarts the whole effect; the end of the move leads through DelayToHide to Hide.
 */
#include "game/ui/screen/scoring/GradingVFXMovement.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"

namespace CoreUI {

void GradingVFXMovement::Init(engine::Vec2 start, engine::Vec2 end, float duration, float angle, float bonusDelay,
                              std::function<void()> act) {
  engine::Node* n = myRect ? myRect.Get() : &node();
  engine::World& w = world();
  engine::KillTweensOf(w, n);
  // act and the delayed hide are timed with this component as their target, so this cancels what
  // an earlier Init left pending.
  engine::KillTweensOf(w, this);
  n->SetAnchoredPosition({start.x, start.y - 125});
  n->SetLocalEulerAngles({0, 0, 0});
  node().SetActive(true);
  for (auto& ps : myVfx) {
    if (!ps) continue;
    ps->looping = true;
    ps->Stop();
    ps->Play();
  }
  engine::Ref<GradingVFXMovement> self(this);
  // With bonusDelay 1 and duration 1 the flight starts at 2.5 s, act runs at 3.35 s, landing is at
  // 3.5 s and hiding at 3.6 s.
  const float delay = bonusDelay + 1.5f;
  engine::Rotate(n, {0, 0, angle}, duration).SetDelay(delay);
  engine::AnchorMove(n, {end.x, end.y + 125}, duration).SetDelay(delay).OnComplete([self] {
    if (self) self->DelayToHide();
  });
  if (act) engine::DelayedCall(w, delay + duration - 0.15f, std::move(act)).SetTarget(this);
}

void GradingVFXMovement::DelayToHide() {
  engine::Ref<GradingVFXMovement> self(this);
  engine::DelayedCall(world(), 0.1f, [self] {
    if (self) self->Hide();
  }).SetTarget(this);
}

void GradingVFXMovement::Hide() {
  for (auto& ps : myVfx)
    if (ps) ps->Stop();
  node().SetActive(false);
}

}  // namespace CoreUI
