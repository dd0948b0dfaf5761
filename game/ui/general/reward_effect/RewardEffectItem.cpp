/*
 * Flies one icon in two legs: SetData resets it and derives the timings, then StartMoving turns
 * those fields into a tween sequence, so it must come second.
 */
#include "game/ui/general/reward_effect/RewardEffectItem.h"

#include "engine/scene/World.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Sequence.h"

namespace CoreUI {

void RewardEffectItem::SetData(engine::Vec2 startPos, engine::Vec2 pos1, engine::Vec2 pos2) {
  engine::Node* icon = Icon();
  // An earlier flight would keep moving the icon, and its last step would hide it during the new
  // one.
  engine::KillTweensOf(world(), icon);
  icon->SetAnchoredPosition(startPos);
  icon->SetLocalScale(0.0f);
  pos1_x = pos1.x;
  pos1_y = pos1.y;
  pos2_x = pos2.x;
  pos2_y = pos2.y;
  delayTime = world().visualRandom.Range(MIN_DELAY, MAX_DELAY);
  // Time grows with distance: 300 units take 0.75 s here, while 1000 units take 0.45 s on the
  // second leg.
  time1 = (startPos - pos1).Length() * 2.5f / 1000.0f;
  time2 = (pos2 - pos1).Length() * 0.45f / 1000.0f;
  size1_x = size1_y = size1_z = 1;
  size2_x = size2_y = size2_z = 1;
  icon->SetActive(true);
}

void RewardEffectItem::StartMoving() {
  engine::Node* icon = Icon();
  engine::Ref<engine::Node> ref(icon);
  engine::NewSequence(world())
      .AppendInterval(delayTime)
      .Append(engine::Scale(icon, engine::Vec3{size1_x, size1_y, size1_z}, time1))
      .Join(engine::AnchorMove(icon, {pos1_x, pos1_y}, time1))
      .AppendInterval(PAUSE)
      .Append(engine::AnchorMove(icon, {pos2_x, pos2_y}, time2))
      .Join(engine::Scale(icon, engine::Vec3{size2_x, size2_y, size2_z}, time2))
      .AppendCallback([ref] {
        if (ref) ref->SetActive(false);
      })
      .SetTarget(static_cast<const engine::Object*>(icon));
}

}  // namespace CoreUI
