#pragma once
// One seedable generator per stream. Range conventions follow the usual engine habit:
//   Range(int min, int max)     -> min inclusive, max EXCLUSIVE (max <= min returns min)
//   Range(float min, float max) -> both ends INCLUSIVE
//   Value()                     -> [0, 1] inclusive
// Gameplay draws and visual effects use separate streams so particles never change a score.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  Random() : Random(ClockSeed()) {}
  explicit Random(uint64_t seed) { Seed(seed); }

  void Seed(uint64_t seed) {
    seed_ = seed;
    engine_.seed(seed);
  }
  uint64_t GetSeed() const { return seed_; }

  int Range(int minInclusive, int maxExclusive);
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }
  bool Chance(float probability) { return Value() < probability; }
  uint32_t NextU32() { return static_cast<uint32_t>(engine_()); }

  static uint64_t ClockSeed();

 private:
  uint64_t seed_ = 0;
  std::mt19937_64 engine_;
};

}  // namespace engine
