#pragma once
// The burst fly-out of the result screen: icons spring out of the gift box in a ring (inner
// and outer radii alternating), pause, and fly into a counter, which counts while they arrive.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/ui/general/reward_effect/RewardEffectItem.h"

namespace CoreUI {

class RewardEffectController : public engine::Component {
 public:
  using Action = std::function<void()>;
  // A counter's operation: (duration, from, to).
  using CountAction = std::function<void(float, int, int)>;

  static constexpr float MIN_DIS = 100, MAX_DIS = 350, R_DIS = 120;
  static constexpr float END_HOLD = 0.4f;
  // The gift box's height above the centre when the large ad rectangle is shown.
  static constexpr float MREC_BOX_OFFSET = 506;

  engine::Ref<engine::Node> tempRect;  // work rectangle, a child of the effect
  std::vector<engine::Ref<RewardEffectItem>> lstItem;
  CountAction myAct;
  Action completedAct;
  float lastRValue = -1;
  bool isInf = true;
  int currentValue = 0, targetValue = 0;

  void StartEffect(int currentValue, int targetValue, engine::Node* startTrans, engine::Node* finishTrans,
                   int amountItem, CountAction act, Action completedAct);
  void RandomItemPos(engine::Vec2 startPos, engine::Vec2 targetPos, int amountItem);
  void StartDelayAction(float time, Action act);
  void StartDelayAction(int frame, Action act);

  // The radius after `last` (negative: the first icon), by the alternating ring rule.
  float NextRadius(float last);

 private:
  engine::Vec2 InEffectRect(engine::Node* trans);
  engine::Task DelayFrames(int frame, Action act);
  uint64_t burstSerial_ = 0;
};

}  // namespace CoreUI
