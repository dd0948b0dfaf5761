#pragma once
// The frame-rate meter behind --show-fps: counts frames against the real clock and shows
// "FPS: N" in a kit label, refreshed every `interval` real seconds. Real time, so a slowed or
// paused game still reports how fast it actually draws.
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace engine {
class Node;
}

namespace game::debug {

class FpsMeter : public engine::Component {
 public:
  static constexpr double kDefaultInterval = 0.5;

  engine::Ref<engine::Text> label;
  double interval = kDefaultInterval;

  // Frames per second over a measured span, rounded to the nearest integer with ties to
  // even; 0 for an empty or negative span.
  static int Rate(long long frames, double seconds);
  static std::string Format(int fps);

  // The meter in the top right corner of `canvas` (150 x 50 units, 250 from the right edge,
  // 10 from the top), with its label.
  static FpsMeter* Create(engine::Node* canvas);

  // The last figure shown (0 before the first one).
  int Shown() const { return shown_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Mark();
  long long markFrame_ = 0;
  double markTime_ = 0;
  int shown_ = 0;
};

}  // namespace game::debug
