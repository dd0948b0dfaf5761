#pragma once
// One score plate of the scoring screen: a frame that widens open and a number that counts up.
#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace CoreUI {

class BattlePointUIController : public engine::Component {
 public:
  engine::Ref<engine::Node> frameRect;
  engine::Ref<engine::Text> pointTxt;
  int point = 0;  // what the number shows when counting ends
  bool isPlayer = false;

  void SetPoint(int p);
  void SetPointScaleZero();
  void Show();
  // The plate slides to (x, y), its frame opens, then the number grows in.
  void InitEffect(float x, float y);
  void ScaleUpText();
  void StartChangingPoint(bool player, float time, int currentValue, int endValue);

 private:
  engine::Task PointChanging(float time, int currentValue, int endValue);
  engine::RoutineHandle counting_;
};

}  // namespace CoreUI
