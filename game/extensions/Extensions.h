#pragma once
// Small shared helpers: the countdown text, an unbiased in-place shuffle, and delayed callbacks
// as routines.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Random.h"

namespace Extensions {

// Its own clock-seeded stream, as the game expects; tests reseed it.
engine::Random& rng();

// "MM:SS" of a countdown: whole seconds truncated toward zero, plus one; "00:00" at or below 0.
std::string ConvertFloatToTimeString(float floatValue);

// Fisher-Yates from the end; 0 or 1 elements draw nothing.
template <typename T>
void Shuffle(std::vector<T>& list, engine::Random& random = rng()) {
  int n = static_cast<int>(list.size());
  while (n > 1) {
    const int k = random.Range(0, n);
    --n;
    std::swap(list[k], list[n]);
  }
}

engine::Task DelayCallBackByTime(std::function<void()> callback, float time);
engine::Task DelayCallBackByFrame(std::function<void()> callback);

}  // namespace Extensions
