/*
 * Draws whole numbers and floats from the 64-bit engine and makes clock seeds; both ranges return
 * the lower bound, without advancing the stream, when the upper one is not above it.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, since the distance between two ints can overflow int. Range(-2, 3) has span 5,
  // and v % 5 then gives -2 to 2.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  do v = engine_(); while (v >= limit);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(v % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // 24 random bits over [0, 2^24] so both ends can come up.
  const uint64_t bits = engine_() % ((1ull << 24) + 1);
  const float t = static_cast<float>(bits) / static_cast<float>(1u << 24);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

uint64_t Random::ClockSeed() {
  return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
         0x9E3779B97F4A7C15ull;
}

}  // namespace engine
