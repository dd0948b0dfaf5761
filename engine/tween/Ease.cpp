#include "engine/tween/Ease.h"

#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {
namespace {

// Curve parameters (the customary values):
//   back:    overshoot s = 1.70158 pulls ~10% past the ends; InOut scales it by 1.525 so each
//            half overshoots by the same amount.
//   elastic: amplitude 1, period 0.3 of the duration (0.45 for InOut, spread over two halves);
//            the exponential 2^(10(t-1)) envelope makes the wobble die out at the end.
//   bounce:  four parabolic arcs of a ball dropped from height 1, restitution giving arcs that
//            end at 1/2.75, 2/2.75, 2.5/2.75 and 1; 7.5625 = 2.75^2 makes the first arc reach 1.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPeriodInOut = 0.45f;
constexpr float kBounceK = 7.5625f;
constexpr float kBounceD = 2.75f;

float OutBounceF(float t) {
  if (t < 1 / kBounceD) return kBounceK * t * t;
  if (t < 2 / kBounceD) {
    t -= 1.5f / kBounceD;
    return kBounceK * t * t + 0.75f;
  }
  if (t < 2.5f / kBounceD) {
    t -= 2.25f / kBounceD;
    return kBounceK * t * t + 0.9375f;
  }
  t -= 2.625f / kBounceD;
  return kBounceK * t * t + 0.984375f;
}

float Pow(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

// The polynomial families differ only in their power.
float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
float InOutPow(float t, int n) {
  return t < 0.5f ? std::ldexp(1.0f, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

const char* const kNames[kEaseCount] = {
    "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",     "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart",  "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",      "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack",    "InElastic", "OutElastic",  "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};

}  // namespace

float Evaluate(Ease ease, float t) {
  // Also catches NaN: a broken duration must not send a value to infinity.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return InPow(t, 2);
    case Ease::OutQuad: return OutPow(t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return InPow(t, 3);
    case Ease::OutCubic: return OutPow(t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return InPow(t, 4);
    case Ease::OutQuart: return OutPow(t, 4);
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return InPow(t, 5);
    case Ease::OutQuint: return OutPow(t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      const float s = kBackInOut;
      if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((s + 1) * u - s) / 2;
      }
      const float u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::InElastic: {
      const float w = 2 * kPi / kElasticPeriod;
      return -std::exp2(10 * t - 10) * std::sin((t - 1 - kElasticPeriod / 4) * w);
    }
    case Ease::OutElastic: {
      const float w = 2 * kPi / kElasticPeriod;
      return std::exp2(-10 * t) * std::sin((t - kElasticPeriod / 4) * w) + 1;
    }
    case Ease::InOutElastic: {
      const float w = 2 * kPi / kElasticPeriodInOut;
      const float u = 2 * t - 1;  // -1..1 across the whole curve, 0 at the middle
      const float phase = (u - kElasticPeriodInOut / 4) * w;
      return t < 0.5f ? -std::exp2(10 * u) * std::sin(phase) / 2
                      : std::exp2(-10 * u) * std::sin(phase) / 2 + 1;
    }
    case Ease::InBounce: return 1 - OutBounceF(1 - t);
    case Ease::OutBounce: return OutBounceF(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounceF(1 - 2 * t)) / 2 : (1 + OutBounceF(2 * t - 1)) / 2;
  }
  return t;
}

const char* EaseName(Ease ease) {
  const int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[i] : "?";
}

Ease ParseEase(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i) {
    std::string_view candidate = kNames[i];
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < name.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(name[k])) == std::tolower(static_cast<unsigned char>(candidate[k]));
    if (same) return static_cast<Ease>(i);
  }
  log::Warn("unknown ease '{}', using OutQuad", name);
  return Ease::OutQuad;
}

}  // namespace engine
