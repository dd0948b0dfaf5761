#pragma once
// The coin fly-out: coins leave a source one after another and swing on an arc into a counter,
// which starts counting when the first one lands.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Node;
}

namespace CoreUI {

class MoveInAnArcItem : public engine::Component {
 public:
  engine::Ref<engine::Node> myRect;  // its first child is the coin picture
  void Init(engine::Vec2 start, engine::Vec2 end, float duration, float angle, float delayTime);
};

class MoveInAnArcEffect : public engine::Component {
 public:
  using CounterAct = std::function<void(float time, int currentValue, int targetValue)>;
  engine::Ref<engine::Node> tempRect;
  std::vector<engine::Ref<MoveInAnArcItem>> lstItem;
  CounterAct myAct;
  std::function<void()> completedAct;

  void StartEffect(int currentValue, int targetValue, engine::Node* sourceTrans, engine::Node* targetTrans, int amount,
                   CounterAct act, std::function<void()> completed);
  // Where `n` sits in this effect's own rectangle.
  engine::Vec2 PositionInEffect(engine::Node* n) const;

  // The timings of one fly-out: the flight of each coin, and when the last one has landed.
  static float FlightSeconds(engine::Vec2 start, engine::Vec2 end) { return (start - end).Length() / 1000.0f; }
  static float CountSeconds(int coins) { return coins > 1 ? (coins - 1) * 0.1f : 0.0f; }
};

}  // namespace CoreUI
