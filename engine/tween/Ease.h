#pragma once
// Easing curves: pure functions mapping normalised time t (0..1) to progress. Every curve
// gives exactly 0 at t <= 0 and exactly 1 at t >= 1, so tweens land on their end values.
// Back and elastic curves overshoot inside the range.
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

float Evaluate(Ease ease, float t);

// "OutQuad", case-insensitive. Unknown names log a warning and give OutQuad, the tween default.
Ease ParseEase(std::string_view name);
const char* EaseName(Ease ease);

}  // namespace engine
