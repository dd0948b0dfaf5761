#pragma once
// The first-steps pointing hand: dims the screen, lifts one target button above the dimming
// (it stays lifted after the guide ends; the screen that uses the guide is rebuilt after every
// exit) and moves a hand back and forth over it.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiEvent.h"

namespace CoreUI {

class UIGuideController : public engine::Component {
 public:
  static constexpr float DARK_ALPHA = 0.75f;
  static constexpr float FADE_DURATION = 0.25f;

  // Raised to cancel the guide; the layout ties it to its trigger (a tap on the dimming) and
  // the screen binds what cancelling does (at least Cancel).
  engine::UiEvent<> cancelEvent;
  engine::Ref<engine::Node> handRect;
  engine::Ref<engine::Image> darkImg;
  engine::Vec2 startPos{0, 0}, endPos{0, 0};
  float duration = 0.3f;

  void StartGuiding(engine::Node* _target, engine::Vec2 _start, engine::Vec2 _end, float _angle,
                    float _duration = 0.3f, bool isShowDark = true);
  void Cancel();

 private:
  void StopRuns();
  void LoopHand();
};

}  // namespace CoreUI
