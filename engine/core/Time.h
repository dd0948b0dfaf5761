#pragma once
// Per-frame time, read by everything that animates. One Time per World.

namespace engine {

struct Time {
  // Longest step one frame may take: a stall (a debugger, a slow load) must not teleport animations.
  static constexpr float kMaxDelta = 1.0f / 3.0f;

  float deltaTime = 0;          // unscaledDeltaTime * timeScale
  float unscaledDeltaTime = 0;  // real step, clamped to kMaxDelta
  float timeScale = 1;          // 0 freezes game time; real-time waits and tweens ignore it
  double time = 0;              // game seconds since start (sum of deltaTime)
  double unscaledTime = 0;      // sum of unscaledDeltaTime
  double realtimeSinceStartup = 0;  // clock seconds since start, unclamped
  long long frameCount = 0;     // frames begun so far

  // Called once at the start of a frame with the clock's reading.
  void BeginFrame(double clockNow) {
    if (!started_) {
      started_ = true;
      start_ = clockNow;
      last_ = clockNow;
    }
    float raw = static_cast<float>(clockNow - last_);
    if (raw < 0) raw = 0;
    last_ = clockNow;
    unscaledDeltaTime = raw > kMaxDelta ? kMaxDelta : raw;
    deltaTime = unscaledDeltaTime * timeScale;
    time += deltaTime;
    unscaledTime += unscaledDeltaTime;
    realtimeSinceStartup = clockNow - start_;
    ++frameCount;
  }

 private:
  bool started_ = false;
  double start_ = 0;
  double last_ = 0;
};

}  // namespace engine
