#pragma once
// The first-steps pointing hand: dims the screen, lifts one target button above the dimming
// and moves a hand back and forth over it. The button goes back to its own place (parent,
// sibling index, position) whenever the guide ends: cancelled, ended, or hidden with its screen.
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
  // Fades the dimming out; the button is back in its place at once.
  void Cancel();
  // Ends the guide now, without a fade.
  void End();
  // The button lifted above the dimming, if any.
  engine::Node* LiftedTarget() const { return lifted_.Get(); }

 protected:
  void OnDisable() override;

 private:
  void StopRuns();
  void PutTargetBack();
  void LoopHand();

  engine::Ref<engine::Node> lifted_, liftedFrom_;
  int liftedIndex_ = 0;
  engine::Vec2 liftedPos_{0, 0};
};

}  // namespace CoreUI
