#pragma once
// One flying reward icon: it springs from the start to its burst position, pauses, flies into
// the counter and hides. Its timings follow the distances so every icon moves at one speed.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace CoreUI {

class RewardEffectItem : public engine::Component {
 public:
  static constexpr float PAUSE = 0.35f;
  static constexpr float MIN_DELAY = 0.05f, MAX_DELAY = 0.12f;

  engine::Ref<engine::Node> myRect;  // the icon (its own node when empty)
  float pos1_x = 0, pos1_y = 0;
  float pos2_x = 0, pos2_y = 0;
  float delayTime = 0;
  float time1 = 0, time2 = 0;
  float size1_x = 1, size1_y = 1, size1_z = 1;
  float size2_x = 1, size2_y = 1, size2_z = 1;

  // Positions are anchored positions in the effect's rectangle.
  void SetData(engine::Vec2 startPos, engine::Vec2 pos1, engine::Vec2 pos2);
  void StartMoving();
  float GetDelayTime() const { return delayTime; }
  float GetTime1() const { return time1; }
  float GetTime2() const { return time2; }

 private:
  engine::Node* Icon() const { return myRect ? myRect.Get() : &node(); }
};

}  // namespace CoreUI
