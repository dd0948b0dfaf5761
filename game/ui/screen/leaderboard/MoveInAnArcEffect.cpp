/*
 * Flies a row of reusable coin items from a source to a target and drives a counter alongside.
 * StartEffect converts both ends into the effect's own space, derives the timings from their
 * distance and the coin count, and starts each item through Init with a growing delay. Two delayed
 * calls then run the counter and the completion.
 */
#include "game/ui/screen/leaderboard/MoveInAnArcEffect.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Tween.h"
#include "game/ui/general/UIHooks.h"

namespace CoreUI {

void MoveInAnArcItem::Init(engine::Vec2 start, engine::Vec2 end, float duration, float angle, float delayTime) {
  engine::Node* n = myRect ? myRect.Get() : &node();
  engine::KillTweensOf(world(), n);
  // The 110 offsets work with the half turn. A coin picture resting 110 above its node starts
  // exactly at `start`; turned by 180 degrees it hangs 110 below, which cancels the +110 at the
  // end. In between it swings out sideways, which bends the path.
  n->SetLocalPosition({start.x, start.y - 110, 0});
  n->SetLocalEulerAngles({0, 0, 0});
  engine::Node* coin = n->ChildCount() > 0 ? n->Child(0) : nullptr;
  if (coin) coin->SetActive(false);
  n->SetActive(true);
  engine::Ref<engine::Node> self(n), pic(coin);
  engine::Rotate(n, {0, 0, angle}, duration).SetDelay(delayTime).SetEase(engine::Ease::InExpo);
  engine::LocalMove(n, {end.x, end.y + 110, 0}, duration)
      .SetDelay(delayTime)
      .SetEase(engine::Ease::InExpo)
      .OnComplete([self] {
        if (self) self->SetActive(false);
      });
  // The picture stays hidden for the first half of the flight. The node is set as target so that
  // the KillTweensOf above also cancels this call when the item is reused.
  engine::DelayedCall(world(), delayTime + 0.5f * duration, [pic] {
    if (pic) pic->SetActive(true);
  }).SetTarget(static_cast<const engine::Object*>(n));
}

engine::Vec2 MoveInAnArcEffect::PositionInEffect(engine::Node* n) const {
  if (!n) return {0, 0};
  const engine::Vec3 w = n->WorldPosition();
  engine::Vec2 local{w.x, w.y};
  node().WorldMatrix().InverseTransformPoint2({w.x, w.y}, &local);
  return local;
}

void MoveInAnArcEffect::StartEffect(int currentValue, int targetValue, engine::Node* sourceTrans, engine::Node* targetTrans,
                                    int amount, CounterAct act, std::function<void()> completed) {
  myAct = std::move(act);
  completedAct = std::move(completed);
  for (auto& item : lstItem)
    if (item) (item->myRect ? item->myRect.Get() : &item->node())->SetActive(false);
  node().SetActive(true);
  const int n = std::max(0, std::min(static_cast<int>(lstItem.size()), amount));
  const engine::Vec2 start = PositionInEffect(sourceTrans), end = PositionInEffect(targetTrans);
  // 800 units give d = 0.8 s, and 15 coins give T = 1.4 s. The counter starts at 0.8 s with the
  // first landing and ends at 2.2 s with the last; the completion runs at 1.4 + 0.56 = 1.96 s.
  const float d = FlightSeconds(start, end);
  for (int i = 0; i < n; ++i)
    if (lstItem[static_cast<size_t>(i)])
      lstItem[static_cast<size_t>(i)]->Init(start, end, d, i % 2 == 1 ? 180.0f : -180.0f, 0.1f * i);
  const float T = CountSeconds(n);
  engine::World* w = &world();
  engine::Ref<MoveInAnArcEffect> self(this);
  // Drops the counter and completion calls of an earlier run, which would otherwise fire with the
  // new callbacks.
  engine::KillTweensOf(world(), static_cast<const engine::Object*>(this));
  engine::DelayedCall(world(), d, [self, w, T, currentValue, targetValue] {
    if (!self) return;
    if (self->myAct) RunAction([&] { self->myAct(T, currentValue, targetValue); }, "fly-out counter");
    UIHooks::PlaySound(*w, "Collect");
  }).SetTarget(static_cast<const engine::Object*>(this));
  engine::DelayedCall(world(), T + 0.7f * d, [self] {
    if (self && self->completedAct) {
      // Runs a copy, so a completion that starts another fly-out can replace completedAct while it
      // is still executing.
      auto done = self->completedAct;
      RunAction(done, "fly-out completion");
    }
  }).SetTarget(static_cast<const engine::Object*>(this));
}

}  // namespace CoreUI
