#pragma once
// A World stepped by hand through the app's frame order, and a log capture.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine::testing_tween {

struct Frames {
  World world;
  double clock = 0;
  // A World's first frame has zero length (time starts on it); tests begin after it, so
  // frame k after setup ends k/60 s later.
  Frames() { Step(); }
  void Step(double dt = 1.0 / 60) {
    clock += dt;
    world.StepFrame(clock);
  }
  void Run(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) Step(dt);
  }
};

struct CapturedLog {
  std::vector<std::string> lines;
  CapturedLog() {
    log::SetCaptureSink(
        [](log::Level, std::string_view m, void* u) { static_cast<CapturedLog*>(u)->lines.emplace_back(m); }, this);
  }
  ~CapturedLog() { log::SetCaptureSink(nullptr, nullptr); }
  int Count(std::string_view s) const {
    int n = 0;
    for (auto& l : lines)
      if (l.find(s) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace engine::testing_tween
