/*
 * Formats a countdown, hands out one shared random stream, and runs a callback after a delay or at
 * the frame's end.
 */
#include "game/extensions/Extensions.h"

#include <cmath>

#include "engine/core/Log.h"

namespace Extensions {

engine::Random& rng() {
  static engine::Random r;
  return r;
}

std::string ConvertFloatToTimeString(float floatValue) {
  if (!std::isfinite(floatValue)) return "00:00";
  // 59.9 truncates to 59, becomes 60 and prints as "01:00"; minutes get a leading zero below 600
  // seconds.
  const long long s = static_cast<long long>(std::trunc(floatValue)) + 1;
  if (s <= 0) return "00:00";
  const long long m = s / 60, r = s % 60;
  std::string minutes = (s < 600 ? "0" : "") + std::to_string(m);
  std::string seconds = (r <= 9 ? "0" : "") + std::to_string(r);
  return minutes + ":" + seconds;
}

engine::Task DelayCallBackByTime(std::function<void()> callback, float time) {
  auto wait = engine::WaitSeconds(time);
  co_await wait;
  if (callback) callback();
}

engine::Task DelayCallBackByFrame(std::function<void()> callback) {
  auto wait = engine::EndOfFrame();
  co_await wait;
  if (callback) callback();
}

}  // namespace Extensions
