#pragma once
// A bobbing move: myRect starts at beginPos, then forever goes to endPos over `duration` and
// back over duration x 0.65. Restarts on every enable; stops when disabled.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace GamePlay {

class AutoMovingAnchorPosEffect : public engine::Component {
 public:
  engine::Ref<engine::Node> myRect;
  engine::Vec2 beginPos{0, 0}, endPos{0, 0};
  float duration = 1;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace GamePlay
