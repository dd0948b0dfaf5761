#pragma once
// The full-screen slide that covers a change of screen: a wide strip slides in from the right,
// waits over the screen while the old screen goes and the new one is made, and slides out to
// the left once the new screen is ready. The coordinator owns the single instance.
#include <functional>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace CoreUI {

class TransitionUI : public engine::Component {
 public:
  using Action = std::function<void()>;

  // The strip's overhang past the left edge while it covers the screen, and its extra width.
  static constexpr float MID_OVERHANG = 918;
  static constexpr float EXTRA_WIDTH = 918 + 1183;
  static constexpr float SLIDE_OUT_DURATION = 1.0f;

  engine::Ref<engine::Node> contentRect;  // the sliding strip
  engine::Vec2 mySize{0, 0};
  engine::Vec2 startPos{0, 0}, midPos{0, 0}, finishPos{0, 0};

  // Sizes the strip for a canvas of totalWid x totalHei layout units and hides the transition.
  void MultiScreen(float totalWid, float totalHei);
  bool IsLoading() const { return isLoading; }
  bool IsGoingMid() const { return isGoingMid; }

  void StartLoading(float duration, Action act);
  void FinishLoading(float duration, Action act);
  // act1 runs at once; act2 once the strip covers the screen (after the ad rectangle is hidden).
  void ShowTransition(Action act1, Action act2, float timeWait);
  // Slides out; asked before the strip covers the screen, it waits for that first.
  void HideTransition(Action act);

 protected:
  void OnDisable() override;

 private:
  engine::Task WaitMidThenHide(Action act);
  void SlideOutAndHide();

  bool isLoading = false;
  bool isGoingMid = false;
};

}  // namespace CoreUI
