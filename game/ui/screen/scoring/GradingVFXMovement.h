#pragma once
// One judge's sparkle: it rises at the judge, then flies and turns to a score plate, and hides.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

namespace CoreUI {

class GradingVFXMovement : public engine::Component {
 public:
  engine::Ref<engine::Node> myRect;
  std::vector<engine::Ref<engine::ParticleSystem>> myVfx;

  // From `start` (raised 125) to `end` (raised 125) over `duration`, after bonusDelay + 1.5 s,
  // turning to `angle`; `act` runs 0.15 s before it lands.
  void Init(engine::Vec2 start, engine::Vec2 end, float duration, float angle, float bonusDelay,
            std::function<void()> act);
  void DelayToHide();
  void Hide();
};

}  // namespace CoreUI
