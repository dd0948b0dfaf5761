#pragma once
// A highlight that turns clockwise by `speed` degrees every physics step while `isRotating`.
#include "engine/scene/Component.h"

namespace CoreUI {

class RotatingHighlight : public engine::Component {
 public:
  // Physics steps run at a fixed 50 a second of game time, so the turn is the same at any
  // frame rate and stops with the time scale.
  static constexpr float PHYSICS_STEP = 0.02f;

  float speed = 1;
  bool isRotating = true;

 protected:
  void OnEnable() override { carry_ = 0; }
  void Update() override;

 private:
  float carry_ = 0;
};

}  // namespace CoreUI
